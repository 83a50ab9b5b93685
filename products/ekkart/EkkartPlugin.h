#pragma once

#include "framework/core/CommonOrvanePlugin.h"

namespace orvane
{
struct MorphConvolution;
}

namespace ekkart
{
/** The convolution reverb on the chain engine.

    Chain effects by index: 0 the convolution (its "mix" is "Reverb"), 1 the six-band equaliser
    ("Filter"), 2 the stereo width ("Width"), 3 the output gain ("Out"). Switches 1 to 3 are
    "FilterOn", "WidthOn", "On"; macros 1 to 4 are "Reverb", "Filter", "Width", "Out". The whole
    chain runs in list order inside the dry/wet mix, whose wet proportion is "Blend" while "On"
    is on and 0 otherwise (faded over 0.05 s). The impulse response is the embedded file the
    convolution's "ConvoFile" ends with, matched ignoring case; the width effect blends its
    widened signal at 2.25 x width. The output meter shows each channel's RMS. No latency; the
    tail is the impulse response's length. */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "EkkartVerb";
    static constexpr int numEffects = 4;

    enum EffectIndex
    {
        convolution = 0,
        equaliser = 1,
        stereoWidth = 2,
        outputGain = 3
    };

    /** Weight of the width effect's widened signal per unit of width. */
    static constexpr float widthBlendScale = 2.25f;

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    void parameterChanged (const juce::String&, float) override {}
    void bindParameters() override;
    int computeLatencySamples() override { return 0; }
    /** Prepares the chain, which builds the convolution's impulse response, so that the first
        block is convolved. Not on the audio thread. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** The chain under its try-lock inside the dry/wet mix, then the RMS output meter. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** Selects the product's convolution lookup and width law on the built chain. Message thread. */
    void connectParameters() override;
    /** The length of the impulse response in use. Any thread. */
    double getTailLengthSeconds() const override;

    /** "Blend" limited to 0..1 while "On" is on, else 0. Any thread. */
    float getEkkartWetProportion() const noexcept;

    /** The chain's convolution effect, or null when the chain lacks it. */
    orvane::MorphConvolution* getConvolution() const noexcept;

    juce::AudioParameterBool* onParameter = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace ekkart
