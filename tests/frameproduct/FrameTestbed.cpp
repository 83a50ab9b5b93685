/*
 * Fills the product frame with a minimal gain product for the tests. The constructor describes the
 * product in a definition and hands it to the frame. bindParameters fetches the parameters that
 * processBlock and the restore hooks then use without a null check, so it has to run before them.
 * The hooks log what they see, and the panel shows the gain alone.
 */
#include "FrameTestbed.h"

#include "OrvaneFrameTestbedBinaryData.h"

#include "framework/core/Parameters.h"

namespace frametestbed
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"Bypass", 0}, "Bypass", false));
    // Normalised values map linearly: 0.75 is -24 + 0.75 * 48 = 12 dB, and the default of 0 dB is
    // 0.5.
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID{"Gain", 0}, "Gain", juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID{"Width", 0}, "Width", juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f), 0.5f));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID{"Meter", 0}, "Meter", juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), 0.0f));
    return layout;
}

FrameTestbedPlugin::FrameTestbedPlugin (juce::AudioProcessor& owner, bool late) : FramePlugin (owner)
{
    orvane::FrameDefinition definition;
    definition.files = {FrameTestbedData::namedResourceList, FrameTestbedData::originalFilenames,
                        FrameTestbedData::namedResourceListSize, &FrameTestbedData::getNamedResource};
    definition.layout = createParameterLayout;
    definition.factoryPresetNames = {"Default", "Loud"};
    definition.listenedParameterIds = {"Gain", "Width"};
    definition.listenAfterDefaultPreset = late;
    definition.hostBypassParameterId = late ? "Bypass" : "";
    definition.readOutParameterIds = {"Meter"};
    // Called from this body and not from the base constructor, so virtual calls made by the frame
    // reach this class's hooks, and the members those write to already exist.
    runFrameConstruction (definition);
}

void FrameTestbedPlugin::parameterChanged (const juce::String& parameterID, float)
{
    // The list has no lock, so calls on other threads are left out of it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        changes.add (parameterID);
}

void FrameTestbedPlugin::bindParameters()
{
    bypass = dynamic_cast<juce::AudioParameterBool*> (state->getParameter ("Bypass"));
    gain = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter ("Gain"));
    meter = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter ("Meter"));
}

void FrameTestbedPlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    if (!bypass->get())
        buffer.applyGain (juce::Decibels::decibelsToGain (gain->get(), -100.0f));

    // Measured after the gain. An empty block counts as silence and reads -60 dB, a peak of 0.5
    // reads about -6 dB (0.9 normalised), and a peak above 1.0 stays at 0 dB.
    const auto peak = buffer.getNumSamples() > 0 ? buffer.getMagnitude (0, buffer.getNumSamples()) : 0.0f;
    const auto peakDb = juce::jlimit (-60.0f, 0.0f, juce::Decibels::gainToDecibels (peak, -60.0f));
    meter->setValueNotifyingHost (meter->convertTo0to1 (peakDb));
}

void FrameTestbedPlugin::stateAboutToRestore()
{
    gainBeforeRestore.push_back (gain->get());
}

void FrameTestbedPlugin::stateRestored()
{
    gainAfterRestore.push_back (gain->get());
}

// gainKnob is declared before attachment, so it exists when the attachment is built and outlives
// it.
Panel::Panel (FrameTestbedPlugin& plugin) : attachment (*plugin.state, "Gain", gainKnob)
{
    gainKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    addAndMakeVisible (gainKnob);
}

void Panel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
}

void Panel::resized()
{
    // Design coordinates, which stay fixed because the editor scales the whole panel.
    gainKnob.setBounds (200, 250, 100, 100);
}
} // namespace frametestbed
