#pragma once

#include "framework/core/CommonOrvanePlugin.h"

#include <atomic>

namespace quenby
{
/** The levelling amplifier: its whole signal path is the node graph of its chain definition.

    Switch 1 is "Bypass"; macros 1 to 4 are "Blend", "Tone", "Input", "Output"; choices 0 to 3 are
    "Mode", "Speed", "MarkType", "PrePostType". Every block runs four graph nodes, each fetched by
    its position in the graph: 61 (the tone equaliser before the mode section, heard with "Pre"),
    62 (the extra gain of "MK 2"), the input tap, 0 (the mode section: "Level", "BYP" or "Crunch",
    each with its three speeds) and 60 (the tone equaliser after it, heard with "Post"), all inside
    the dry/wet mix of "Blend" and "Bypass". A position the graph lacks is skipped.

    The latency is the oversampler's while "Oversampling" is on and "Mode" is "Level" or "Crunch",
    otherwise 0. Two loudness sub-meters measure the block before the graph and after the mix for
    the editor's film-strip meters. */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "QUENBY - 130325";
    static constexpr int numGraphElements = 63;

    /** Graph positions the product runs itself. */
    enum GraphPosition
    {
        modeSection = 0,
        postTone = 60,
        preTone = 61,
        markGain = 62
    };

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** "Oversampling": every distortion of the graph switches stage. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** The base preparation, then the sub-meters' settings (release 1800 ms from here on). */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void bindParameters() override;
    int computeLatencySamples() override;
    /** The graph nodes in the product's order inside the dry/wet mix, with the level taps and the
        two sub-meters. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    void connectParameters() override {}

    /** The sub-meters behind the editor's film-strip meters (audio thread only). */
    orvane::LoudnessMeterChannel& inputLoudness() noexcept { return loudnessMeter.channels[0]; }
    orvane::LoudnessMeterChannel& outputLoudness() noexcept { return loudnessMeter.channels[1]; }

    /** Their display levels in dB (the larger side's held level; minus infinity once a level fell
        below -60 dB), published after every block for the editor. */
    std::atomic<float> inputMeterDb{-100.0f}, outputMeterDb{-100.0f};

    /** The release time of the sub-meters between construction and the first prepare, and after it. */
    static constexpr float constructionReleaseMs = 1200.0f, preparedReleaseMs = 1800.0f;

    juce::AudioParameterChoice* modeParameter = nullptr;

private:
    void setMeterBallistics (float releaseMs) noexcept;
    static float displayLevelOf (orvane::LoudnessMeterChannel& meter, const juce::AudioBuffer<float>& buffer) noexcept;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace quenby
