#pragma once

#include "framework/core/CommonOrvanePlugin.h"

namespace orvane
{
struct MorphConvolution;
struct MorphGain;
} // namespace orvane

namespace fremble
{
/** The lo-fi reverb on the chain engine: everything the product does, owned by the processor.

    The chain "fremble.mmp" runs all 14 effects in list order inside the dry/wet mix, whose wet
    share is "Blend" (0 while "Bypass" is on). Switches 1 to 5 are "Bypass", "Spring", "LoFiOn",
    "CompressorOn", "Plate"; macros 1 to 7 are "Blend", "InGain", "OutGain", "ReverbAmount",
    "LoFiAmount", "CompressorAmount", "Width".

    The reverb section (the spring and plate convolutions at positions 3 and 4 and their make-up
    gain at 5) also follows "ReverbOn" through each effect's own processing switch: turning it on
    resets both convolutions (no old tail comes back) and fades the section in over 0.1 s; turning
    it off fades the section out and then stops the three effects. The automatic gain links
    "InGain" and "OutGain" (Out Gain never mirrored below 0.1); "RevType" and the "Spring"/"Plate"
    pair follow each other. RMS input and output meters; no latency; the tail is the length of the
    responses that are switched on. */
class ReverbCore final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "fremble";
    static constexpr int numEffects = 14;

    enum EffectIndex
    {
        springReverb = 3,
        plateReverb = 4,
        reverbGain = 5
    };

    /** The fade of the reverb section when "ReverbOn" moves. */
    static constexpr double sectionFadeSeconds = 0.1;

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit ReverbCore (juce::AudioProcessor& processor);
    ~ReverbCore() override;

    void parameterChanged (const juce::String&, float) override {}
    void bindParameters() override;
    int computeLatencySamples() override { return 0; }
    /** Prepares the chain (which builds the convolutions' responses) and the section fade, and has
        the convolutions take their values. Not on the audio thread. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** Input meter, the reverb section's switches, the chain under its try-lock inside the dry/wet
        mix, output meter. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** Names the embedded responses and stops the convolutions until "ReverbOn" first turns them
        on. Message thread. */
    void connectParameters() override;
    /** The summed length of the responses switched on (0 while "ReverbOn" is off). Any thread. */
    double getTailLengthSeconds() const override;

    /** The chain's convolution at that position, or null. */
    orvane::MorphConvolution* getConvolution (int index) const noexcept;
    /** The make-up gain after the convolutions, or null. */
    orvane::MorphGain* getReverbGain() const noexcept;

    /** How far the reverb section is faded in (0 out, 1 in). Audio thread, or a stopped one. */
    float getSectionLevel() const noexcept { return sectionLevel; }

    juce::AudioParameterBool* reverbOn = nullptr;

private:
    /** Follows "ReverbOn" with the section's processing switches (before the chain runs). */
    void updateReverbSection() noexcept;
    /** Runs the three section effects; while the section fades, mixes them with what came in. */
    void processReverbSection (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    juce::AudioBuffer<float> sectionInput;
    bool sectionOn = true;
    float sectionLevel = 1.0f;
    float sectionStep = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (ReverbCore)
};
} // namespace fremble
