#pragma once

#include "framework/core/AmplifierPlugin.h"

namespace brelofx
{
/** The Brelo amplifier's effect section on the chain engine, without amplifier or cabinets.

    Chain effects by index: 0 input gain ("Input"); 1 fixed presence equaliser; 2 reverb response
    (mix on "Reverb"); 3 tremolo ("Speed", "Intensity"); 4 the reverb's make-up gain ("Reverb");
    5 output gain ("Output"). Switches 1 to 3 are "Bypass", "Oversampling", "AutoGain"; macros 1 to
    6 are "Blend", "Reverb", "Input", "Output", "Speed", "Intensity". Every effect names the
    always-on "Bypass" switch, so "Bypass" acts through the dry/wet mix alone. The chain holds no
    drive stage: "Oversampling" changes nothing and the latency is always 0. */
class OrvanePlugin final : public orvane::AmplifierPlugin
{
public:
    static constexpr const char* chainName = "BRELO FX - 050125 V3";
    static constexpr int numEffects = 6;

    enum EffectIndex
    {
        inputGain = 0,
        presenceEqualiser = 1,
        reverb = 2,
        tremolo = 3,
        reverbMakeUp = 4,
        outputGain = 5
    };

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    void bindParameters() override;
    /** Always 0: nothing in the chain delays the signal. */
    int computeLatencySamples() override { return 0; }
    /** The chain in the product's order inside the dry/wet mix, with the level taps. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace brelofx
