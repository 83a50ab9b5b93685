#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <memory>

namespace orvane
{
/** A scrolling outline of audio for an editor: every channel's blocks are condensed into a ring of
    512 summary points ({min, max} of 512 samples each), and the editor paints the ring as a filled
    band (waveform mode) or as the excess over full scale (clip mode).

    The audio thread pushes blocks; the message thread renders. They share no lock and nothing that
    either side frees: each channel keeps three preallocated copies of its ring (a triple buffer),
    the writer fills one and hands it over by swapping an atomic index, and the reader takes the
    latest one by another swap. Storage for maxChannels channels is allocated once, at
    construction, so prepare (a new sample rate or channel count) only resets counters, through a
    request that the next push carries out, and never frees what a render is reading. */
class ScopeFeed
{
public:
    static constexpr int numLevels = 512;       ///< summary points per channel
    static constexpr int samplesPerLevel = 512; ///< samples condensed into one point
    static constexpr int maxChannels = 2;       ///< the products' buses are mono or stereo; further channels are not shown

    struct Level
    {
        float min = 0.0f, max = 0.0f;
    };

    /** clipMode: the outline of the excess over full scale instead of the waveform band. */
    ScopeFeed (bool clipMode, juce::Colour colour);

    /** Starts every channel of the prepared layout afresh (empty outline, not inverted). The reset happens at
        the next push, on the audio thread; until then the old outline stays visible. Not on the
        audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Makes a channel take every sample x as 1 - x. Call after prepare. Not on the audio thread. */
    void setInverted (int channel, bool shouldInvert);

    /** Feeds the channels below both the prepared and the buffer's channel count and publishes the
        outline. No allocation, no lock. Audio thread. */
    void push (const juce::AudioBuffer<float>& buffer) noexcept;
    void push (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Clears the image to transparent and fills the latest outline of every channel in the
        feed's colour, (0, -1) of the outline at (-0.7, top), (0, 1) at (-0.7, bottom) and
        (numLevels, -1) at (width, top): top 0 and bottom the image height in waveform mode,
        0.262 and -0.26 of the height in clip mode. Message thread. */
    void render (juce::Image& image);

    /** The latest outline of a channel as a path (empty before the first point), in outline
        coordinates: x from 0 to numLevels, y = -level. Message thread. */
    juce::Path latestOutline (int channel);

    bool isClipMode() const noexcept { return clipMode; }
    int getNumChannels() const noexcept { return activeChannels.load(); }

    std::atomic<juce::uint32> colour;

private:
    using Ring = std::array<Level, numLevels>;

    struct Channel
    {
        // Writer side (audio thread only).
        Ring ring {};
        int nextSample = 0;
        int subSampleCount = 0;
        Level current {};
        bool hasPoints = false;

        // Three copies of the ring in display order (the point written last first, then the
        // others from the oldest); the writer owns copies[writeSlot], the reader
        // copies[readSlot], the third is the hand-over.
        std::array<Ring, 3> copies {};
        std::array<bool, 3> copyHasPoints {};
        int writeSlot = 0;
        int readSlot = 1;
        std::atomic<int> handOver { 2 }; ///< slot index, plus freshFlag when not yet taken
        std::atomic<bool> inverted { false };
    };

    static constexpr int freshFlag = 4;

    void feed (Channel& channel, const float* samples, int numSamples, bool inverted) noexcept;
    void publish (Channel& channel) noexcept;
    void resetWriter (Channel& channel) noexcept;
    void takeLatest (Channel& channel) noexcept;
    juce::Path outlineOf (const Ring& levels) const;

    const bool clipMode;
    std::unique_ptr<std::array<Channel, maxChannels>> channels;
    std::atomic<int> activeChannels { 0 };
    std::atomic<bool> resetRequested { false };
};
} // namespace orvane
