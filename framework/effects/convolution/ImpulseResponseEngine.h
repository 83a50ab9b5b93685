#pragma once

#include "framework/effects/convolution/BackgroundAudioLoader.h"

#include <juce_dsp/juce_dsp.h>

namespace orvane
{
/** How a convolution effect turns its impulse-response names into audio. */
struct ImpulseResponseNaming
{
    /** True: a name is the original file name of an embedded resource. False: an absolute file path. */
    bool loadFromBinaryData = false;

    /** With loadFromBinaryData: match only the last component of the name, ignoring case (names
        written as full paths of the original file). Otherwise the whole name must match exactly. */
    bool matchFileNameIgnoringCase = false;

    AudioSource source() const noexcept
    {
        if (! loadFromBinaryData)
            return AudioSource::file;
        return matchFileNameIgnoringCase ? AudioSource::embeddedFileNameIgnoringCase : AudioSource::embedded;
    }
};

/** One zero-latency convolution (juce::dsp::Convolution, non-uniformly partitioned: the first
    headSizeSamples of the response in blocks of the host's size, the rest in blocks of headSizeSamples)
    whose impulse response is named by text.

    A new name is decoded off the audio thread by a BackgroundAudioLoader slot; the decoded audio is
    handed to the convolution as a stereo, trimmed, whole-length, normalised response, which JUCE's
    "Convolution background loader" thread then prepares, and which the convolution cross-fades in at a
    later block. A name that yields nothing leaves the response the engine had (an engine that never
    had one passes the signal unchanged: see hasResponse). An empty name clears the convolution's
    history only.

    Every method but the constructor, prepare and the destructor runs on the audio thread and is
    allocation-free. At most two channels are convolved. */
class ImpulseResponseEngine
{
public:
    /** The head that makes a reverb-length response cheapest: for a 2.4 s response at 48 kHz in
        512-sample blocks, a little over half the cost of a 512-sample head, most of the rest being
        JUCE's FFT. The tail's work comes in one block of every sixteen, and that block costs about what
        every block did with a 512-sample head, so the dearest block is no dearer than before. */
    static constexpr int defaultHeadSizeSamples = 8192;

    /** The queue (whose thread prepares responses) and the loader must outlive the engine. headSizeSamples
        (a power of two) is the part of the response convolved in blocks of the host's size; the rest
        runs in blocks of that size, delayed by it, so the engine adds no latency. */
    ImpulseResponseEngine (juce::dsp::ConvolutionMessageQueue& queue, BackgroundAudioLoader& loader, int loaderSlot,
                           int headSizeSamples = defaultHeadSizeSamples);

    /** Prepares the convolution for at most two of the process spec's channels. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the convolution's history (JUCE's reset); the response stays. */
    void reset() noexcept;

    /** Acts on the name when it differs from the one last acted on: an empty name resets the history,
        any other asks the loader for it. */
    void setName (const juce::String& name, const ImpulseResponseNaming& naming) noexcept;

    /** Posts a request the loader was too busy to take, and hands newly decoded audio to the
        convolution. Call once per block before process. */
    void serviceLoads() noexcept;

    /** Convolves the block in place (at most the prepared channels, in parts of at most the prepared
        block size); leaves it untouched while the engine is unprepared or has no response yet. */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    bool isPrepared() const noexcept { return prepared; }
    bool hasName() const noexcept { return ! currentName.isEmpty(); }

    /** True once a decoded response has been handed to the convolution. Until then the convolution
        holds JUCE's initial response, which isn't an exact identity at every rate, so callers leave
        the signal untouched instead of running it. */
    bool hasResponse() const noexcept { return responseGiven; }
    juce::dsp::Convolution& getConvolution() noexcept { return convolution; }

    /** The length in seconds of the last response handed to the convolution (0 before the first).
        Any thread. */
    double getResponseLengthSeconds() const noexcept { return responseSeconds.load(); }

private:
    juce::dsp::Convolution convolution;
    BackgroundAudioLoader& loader;
    const int slot;
    FixedName currentName;
    AudioSource requestSource = AudioSource::file;
    bool requestOutstanding = false;
    bool prepared = false;
    bool responseGiven = false;
    std::atomic<double> responseSeconds { 0.0 };
    size_t preparedChannels = 2, preparedBlockSize = 512;
};
} // namespace orvane
