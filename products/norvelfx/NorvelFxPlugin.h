#pragma once

#include "framework/core/AmplifierPlugin.h"

namespace norvelfx
{
/** The Norvel amplifier's effect section on the chain engine, without amplifier or cabinets.

    Chain effects by index: 0 input gain ("Input"); 1 light drive with analog drift, the chain's
    only oversampled effect; 2 fixed compressor; 3 spring response and 4 its make-up gain
    ("Spring"); 5 slap echo and 6 its make-up gain ("Slap"); 7 output gain ("Output"). Switches 1
    and 2 are "Bypass" and "Oversampling"; macros 1 to 5 are "Blend", "Spring", "Slap", "Input",
    "Output". "AutoGain" acts through the automatic gain alone.

    The slap echo names no switch of this product: it is turned on once at construction and runs
    for the life of the plug-in, "Slap" alone deciding how much of it is heard; its repeats follow
    "Oversampling". The latency is one oversampling stage's while "Oversampling" is on, else 0. */
class OrvanePlugin final : public orvane::AmplifierPlugin
{
public:
    static constexpr const char* chainName = "norvel FX v3 - 060125";
    static constexpr int numEffects = 8;

    enum EffectIndex
    {
        inputGain = 0,
        drive = 1,
        compressor = 2,
        springReverb = 3,
        springMakeUp = 4,
        slapEcho = 5,
        slapMakeUp = 6,
        outputGain = 7
    };

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    void bindParameters() override;
    /** The shared connections, then the slap echo turned on for good. Message thread. */
    void connectParameters() override;
    /** One oversampling stage (the drive) while "Oversampling" is on, otherwise 0. */
    int computeLatencySamples() override;
    /** The chain in the product's order inside the dry/wet mix, with the level taps. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace norvelfx
