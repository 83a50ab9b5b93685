#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/effects/Oversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace tirvan
{
/** The three-band equaliser with a drive in every band, on the chain engine.

    Chain effects by index: 0, 2, 4 the low, mid and high equalisers ("Eq"), 1, 3, 5 their drives
    ("Distortion"), run in series on the whole signal, each only while its switch is on (and
    fading in and out as it moves). Switches 1 to 6 are "mid", "high", "low", "midDriveOn",
    "highDriveOn", "lowDriveOn"; macros 1 to 9 are "lowFreq", "midFreq", "highFreq", "lowDrive",
    "midDrive", "highDrive", "lowGain", "midGain", "highGain". The chain is built, at the
    oversampled rate, whenever the processor is prepared.

    Around the chain: the whole chain runs inside one of two oversamplers (a pass-through, or 4x
    through two half-band equiripple stages), chosen by "Oversampling"; a stereo block goes
    through the chain as mid and side, where "MidSide" takes the side (below 0.5) or the mid
    (above 0.5) partly around the chain; then the output gain "OutGain" (a 0.05 s ramp). "Bypass"
    is a hard bypass: the block passes untouched and the latency is 0. The latency is the active
    oversampler's, truncated to whole samples. */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "TirvanEQ";
    static constexpr int numEffects = 6;
    static constexpr int oversamplingFactor = 4;

    /** The sixteen effect types of the chain's factory table, in registration order. */
    static const std::vector<juce::Identifier>& factoryTypes();

    /** Opens the log file and runs the whole construction protocol; the instance ends in the
        "Default Tirvan" preset, with the chain's effects built at the first prepare. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** Nothing: every setting is read per block. */
    void parameterChanged (const juce::String&, float) override {}
    /** Initialises both oversamplers for the block size, builds the chain at the active
        oversampler's rate (its buffers sized for 4x, so a later switch needs no new memory),
        sizes the mid/side buffers and starts the output gain at its target. Not on the audio thread. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** The chain's reset, both oversamplers' filter states (the one not in use as well, so a
        later switch starts from silence) and the output gain at its target. */
    void forgetPastAudio() noexcept override;
    void bindParameters() override;
    /** 0 while "Bypass" is on, else the active oversampler's latency truncated to whole samples. */
    int computeLatencySamples() override;
    /** The block through oversampling, the mid/side stage, the chain and the output gain, with
        the level taps. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;

    /** The factor of the active oversampler (1 or 4). */
    int getActiveFactor() const noexcept { return activeOversampler == 1 ? oversamplingFactor : 1; }
    /** The latency of an oversampler (0 pass-through, 1 the 4x one) in samples at the host rate. */
    float getOversamplerLatency (int index) const noexcept;

    juce::AudioParameterFloat* midSideParameter = nullptr;
    juce::AudioParameterFloat* outGainParameter = nullptr;

    /** index 0: factor 1, no latency; index 1: 4x. Made at construction, initialised at prepare. */
    std::array<std::unique_ptr<orvane::Oversampler>, 2> oversamplers;
    juce::dsp::Gain<float> outputGain;
    juce::AudioBuffer<float> midSideBuffer, blendRemainder;
    /** The host's rate and block size, two channels. */
    juce::dsp::ProcessSpec hostSpec{};
    /** The oversampler the chain is prepared for (audio thread after prepare). */
    int activeOversampler = 0;
    /** How often the chain was prepared again for a new oversampling state (audio thread). */
    int ratePreparations = 0;

private:
    juce::dsp::ProcessSpec chainSpecFor (int oversamplerIndex) const noexcept;
    void followOversampling() noexcept;
    void processMidSide (juce::dsp::AudioBlock<float> block) noexcept;
    float targetOutputGain() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace tirvan
