#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace rendavo
{
/** The ids of Rendavo's eight host parameters, in the order the processor keeps and stores them.
    The host order (createParameterLayout) puts NoiseAmount before BlendAmount. */
struct ParameterIds
{
    static inline const juce::String Bypass{"Bypass"};
    static inline const juce::String AutoGain{"AutoGain"};
    static inline const juce::String InGain{"InGain"};
    static inline const juce::String OutGain{"OutGain"};
    static inline const juce::String CompressorMix{"CompressorMix"};
    static inline const juce::String DecadeSelection{"DecadeSelection"};
    static inline const juce::String BlendAmount{"BlendAmount"};
    static inline const juce::String NoiseAmount{"NoiseAmount"};

    /** All eight in the processor's order. */
    static juce::StringArray all();
    /** All eight in the order the state blob stores them (CompressorMix before OutGain). */
    static juce::StringArray stateOrder();
};

/** The text of a DecadeSelection value: 1 "60's", 2 "70's", 3 "80's", anything else "50's". The
    maximum length is ignored. */
struct DecadesTextConverter
{
    juce::String operator() (int value, int maximumLength) const;
};

/** The host parameters in host order: Bypass, AutoGain (not automatable), InGain, OutGain,
    CompressorMix, DecadeSelection, NoiseAmount, BlendAmount; every name equals its id, every
    version hint is 0. Message thread, in the processor constructor. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** A gain in dB as a linear factor: 10^(dB / 20), 0 at -100 dB and below. */
float decibelsToLinear (float decibels) noexcept;
} // namespace rendavo
