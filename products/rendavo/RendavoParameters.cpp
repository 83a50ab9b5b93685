/*
 * Defines the host parameters and the helpers that turn their values into text and gain factors.
 * The processor builds its value tree from createParameterLayout and then finds each parameter by
 * its id. Three orders exist side by side: all() for the processor, stateOrder() for the saved
 * state and the order of the add calls for the host. A new parameter therefore has to be entered
 * in each of them.
 */
#include "RendavoParameters.h"

#include "framework/core/Parameters.h"

#include <cmath>

namespace rendavo
{
juce::StringArray ParameterIds::all()
{
    return {Bypass, AutoGain, InGain, OutGain, CompressorMix, DecadeSelection, BlendAmount, NoiseAmount};
}

juce::StringArray ParameterIds::stateOrder()
{
    return {Bypass, AutoGain, InGain, CompressorMix, OutGain, DecadeSelection, BlendAmount, NoiseAmount};
}

juce::String DecadesTextConverter::operator() (int value, int) const
{
    switch (value)
    {
    case 1:
        return "60's";
    case 2:
        return "70's";
    case 3:
        return "80's";
    default:
        return "50's";
    }
}

float decibelsToLinear (float decibels) noexcept
{
    // -6 dB gives 10^(-0.3), about 0.501. NaN fails the comparison as well and gives 0.
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // One range object per distinct range, set again by every instance as it builds its layout.
    static juce::NormalisableRange<float> gainRange, mixRange, noiseRange;
    gainRange = {-18.0f, 18.0f, 0.1f};
    mixRange = {0.0f, 1.0f, 0.01f};
    // The lowest setting, -96 dB, lies above the -100 dB cut-off of decibelsToLinear, so it gives
    // a factor of about 0.000016 and not silence.
    noiseRange = {-96.0f, -24.0f, 0.1f};

    const auto id = [] (const juce::String& text) { return juce::ParameterID{text, 0}; };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<orvane::Parameters::SwitchParameter> (id (ParameterIds::Bypass), ParameterIds::Bypass, false));
    layout.add (std::make_unique<orvane::Parameters::MetaAudioParameterBool> (id (ParameterIds::AutoGain),
                                                                              ParameterIds::AutoGain, false));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ParameterIds::InGain), ParameterIds::InGain, gainRange, 0.0f));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ParameterIds::OutGain), ParameterIds::OutGain, gainRange, 0.0f));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ParameterIds::CompressorMix), ParameterIds::CompressorMix, mixRange, 0.5f));
    layout.add (std::make_unique<orvane::Parameters::IntParameter> (
        id (ParameterIds::DecadeSelection), ParameterIds::DecadeSelection, 0, 3, 0,
        juce::AudioParameterIntAttributes().withStringFromValueFunction (DecadesTextConverter{})));
    // The add order sets the parameter indices a host sees, so swapping these last two would
    // change what an index refers to.
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ParameterIds::NoiseAmount), ParameterIds::NoiseAmount, noiseRange, -48.0f));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ParameterIds::BlendAmount), ParameterIds::BlendAmount, mixRange, 1.0f));
    return layout;
}
} // namespace rendavo
