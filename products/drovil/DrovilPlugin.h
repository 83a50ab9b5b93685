#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/core/ScopeFeed.h"

#include <atomic>

namespace orvane
{
struct MorphCompSC;
}

namespace drovil
{
/** The bus compressor on the chain engine.

    Chain effects by index: 0 input gain; 1 mid/side encoder; 2 the always-on drive stage; 3 the
    Glue drive stage; 4 the keyed compressor; 5 the Gravity equaliser; 6 and 7 the tape/tube
    saturation stages; 8 low shelf and 9 compressor (the Wild stage); 10 mid/side decoder; 11 hard
    clipper; 12 output gain. Switches 1 to 8 are "Bypass", "MidSideOn", "Gravity", "Glue",
    "CompOn", "AnimalOn", "ClipOn", "SaturationOn"; macros 1 to 10 are "Blend", "Input",
    "Output", "SCF", "MSMatrix", "Thresh", "Attack", "Ratio", "Release", "TapeTube".

    "DrovilType" chooses the style through two effect switches of one effect each (0 over effect
    3, 1 over effect 5) that always run their effect and cross-fade it against the unprocessed
    signal, touching no switch parameter: Glue fades effect 3 in and effect 5 out, Gravity the
    reverse.

    With "Oversampling" on the latency is L (one oversampled stage) per oversampled drive stage in
    series: effect 2 always, effect 3 with style Glue while "Glue" is on (only then does it run),
    effects 6 and 7 with "SaturationOn"; off, it is 0. The mid/side encoder delays the part it
    withholds by the same amount.

    After the compressor, its per-channel gain becomes the gain-reduction read-out (grLeftDb,
    grRightDb), the host meter "GrValue" (1 - the average gain) and a trace in grScope; the
    finished block feeds outputScope. */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "drovil - 240225";
    static constexpr int numEffects = 13;

    enum EffectIndex
    {
        inputGain = 0,
        midSideEncoder = 1,
        driveStage = 2,
        glueStage = 3,
        compressor = 4,
        gravityStage = 5,
        firstSaturation = 6,
        secondSaturation = 7,
        wildShelf = 8,
        wildCompressor = 9,
        midSideDecoder = 10,
        hardClipper = 11,
        outputGain = 12
    };

    enum SwitchIndex
    {
        glueSwitch = 0,
        gravitySwitch = 1
    };

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** "Oversampling" and "DrovilType". Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** Also prepares the three scope feeds and the trace buffer; with a mono input "MidSideOn"
        is switched off. Not on the audio thread. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void bindParameters() override;
    /** Also hands the result to the mid/side encoder as its compensation. Any thread. */
    int computeLatencySamples() override;
    /** The chain in the product's order inside the dry/wet mix, with the level taps, the
        gain-reduction read-out and the scope feeds. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    void connectParameters() override;

    /** The gain reduction of one channel in dB (0 or less) from the compressor's last gain: 0
        while the compressor is missing or switched off. Audio thread. */
    float compressorGainDb (int channel) const noexcept;

    /** The latency rule for given settings (L = one oversampled stage's latency). */
    static int latencyFor (int oversampledStageLatency, bool oversampling, int style, bool glueOn, bool saturation) noexcept;

    /** The gain reduction per channel in dB (0 or less), after every block; the third value stays
        0 (the meter takes three values). Read by the editor. */
    std::atomic<float> grLeftDb{0.0f}, grRightDb{0.0f}, grSpareDb{0.0f};

    orvane::ScopeFeed outputScope{false, juce::Colour (0xFF6F6F6F)};
    orvane::ScopeFeed clipScope{true, juce::Colour (0xFF6F6F6F)};
    orvane::ScopeFeed grScope{false, juce::Colour (0xFFFFFFFF)};

    orvane::MorphCompSC* compressorEffect = nullptr;
    juce::AudioParameterFloat* grValueParameter = nullptr;
    juce::AudioParameterChoice* styleParameter = nullptr;
    juce::AudioParameterBool* saturationParameter = nullptr;
    juce::AudioParameterBool* glueParameter = nullptr;
    juce::AudioParameterBool* midSideParameter = nullptr;
    int channelCount = 0;

private:
    void processStyleSwitch (int switchIndex, juce::AudioBuffer<float>& buffer);
    void publishGainReduction (int numSamples) noexcept;

    juce::AudioBuffer<float> grScratchBuffer;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace drovil
