#pragma once

#include "framework/core/CommonOrvanePlugin.h"

namespace tobrin
{
/** The sub-bass enhancer on the chain engine.

    Chain effects by index: 0 input gain; 1 equaliser, 2 light distortion and 3 gain (the "Punch"
    section); 4 ladder low-pass; 5 make-up gain; 6 drive distortion (the "DriveOn" section);
    7 output gain. Switches 1 to 4 are "Bypass", "DriveOn", "Oversampling", "Punch"; macros 1 to 6
    are "Blend", "Frequency", "Drive", "Input", "Output", "Resonance". Effect switches: 0 "Punch"
    over {1, 2, 3} (run as alternative branches: nothing runs while it is off), 1 "DriveOn" over
    {6} (run in parallel with the unprocessed block, cross-faded both ways).

    The latency is 0 without "Oversampling", otherwise the oversampler's latency L once for each
    of the two distortions that is switched in ("Punch" and "DriveOn"). */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "Tobrin - 191224 v2";
    static constexpr int numEffects = 8;

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** "Oversampling", "Punch" and "DriveOn". Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void releaseResources() override {}
    void bindParameters() override;
    int computeLatencySamples() override;
    /** The chain in the product's order inside the dry/wet mix, with the two level taps. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    void connectParameters() override;

    juce::AudioParameterBool* punchParameter = nullptr;
    juce::AudioParameterBool* driveOnParameter = nullptr;

private:
    bool punchGuard = false, driveOnGuard = false;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace tobrin
