#pragma once

#include "framework/core/OfflineWait.h"
#include "framework/effects/convolution/BackgroundAudioLoader.h"
#include "framework/effects/convolution/LoadWait.h"

#include "framework/effects/convolution/PartitionedConvolver.h"

#include <juce_dsp/juce_dsp.h>

#include <mutex>
#include <vector>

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

class ImpulseResponseEngine;

/** The thread that turns decoded responses into ready convolutions for the engines that share it
    ("Convolution background loader"), and frees the ones they have retired. Message thread for
    construction and destruction; it must outlive its engines. */
class ConvolutionLoaderThread : private juce::Thread
{
public:
    ConvolutionLoaderThread();
    ~ConvolutionLoaderThread() override;

private:
    friend class ImpulseResponseEngine;
    void add (ImpulseResponseEngine& engine);
    void remove (ImpulseResponseEngine& engine);
    /** Has the thread look at its engines at once rather than at its next poll. */
    void wake() noexcept { notify(); }
    void run() override;

    std::mutex enginesLock;
    std::vector<ImpulseResponseEngine*> engines; // guarded by enginesLock
};

/** One zero-latency convolution (a PartitionedConvolver: a head partitioned at the host's block size,
    larger partitions further on) whose impulse response is named by text.

    Names are decoded off the audio thread by a BackgroundAudioLoader slot; the decoded audio is
    handed to the loader thread, which makes it a stereo, trimmed (-80 dB), whole-length response,
    normalised at its own rate and resampled to the prepared rate (resampledAndNormalised), and builds
    the convolution, which the engine cross-fades in
    (50 ms) at a later block. Prepare waits for a response on its way and builds it itself, so the
    convolution runs from the first block; offline (see serviceLoads) a block waits for it instead,
    so an offline render is the same on every run. Both waits are bounded (WaitBudget, LoadWait):
    what they gave up on arrives later and is cross-faded in, and a response a prepare gave up on is
    not waited for by a prepare again, nor one an offline block or a prepare of an offline render
    gave up on by an offline block (LoadWait; a new name is). A name that yields nothing leaves the
    response the engine had; until an engine has a response for its name, its output (the wet
    signal) is silence. An empty name clears the convolution's history only. A newer response
    replaces one not yet installed; none is taken during a cross-fade.

    Every method but the constructor, prepare, installResponse and the destructor runs on the audio
    thread and is allocation-free and lock-free (serviceLoads waits only when asked to, offline). At
    most two channels are convolved. */
class ImpulseResponseEngine
{
public:
    /** The thread and the loader must outlive the engine. */
    ImpulseResponseEngine (ConvolutionLoaderThread& thread, BackgroundAudioLoader& loader, int loaderSlot);
    ~ImpulseResponseEngine();

    /** Prepares the convolution for at most two of the set-up's channels and builds it from the
        response for the current name: one held already (rebuilt for the new rate and block size),
        or one the loader has decoded or is decoding, waited for with the budget (shared with the
        owner's other engines and loops: one longest wait for all; WaitBudget::forPrepare), unless
        an earlier prepare gave up on the same name; null waits for nothing and takes only what has
        arrived. The budget says whether the prepare belongs to an offline render, whose blocks then
        don't wait again for what it gave up on (LoadWait). A response that comes later is built by
        the loader thread and cross-faded in. Blocks and allocates; audio must not run meanwhile. */
    void prepare (const juce::dsp::ProcessSpec& spec, WaitBudget* wait);

    /** Makes decoded audio the response for the current name at once, as prepare does with one it
        loads itself (trimmed, resampled, normalised, built; history cleared, no cross-fade), for a
        response the owner has decoded itself. Message thread, on a prepared engine with no load
        pending (isResponsePending), while audio is stopped. */
    void installResponse (const LoadedAudio& decoded);

    /** Clears the convolution's history and ends a cross-fade; the response stays. */
    void reset() noexcept;

    /** Acts on the name when it differs from the one last acted on: an empty name resets the history,
        any other asks the loader for it. */
    void setName (const juce::String& name, const ImpulseResponseNaming& naming) noexcept;

    /** Posts a request the loader was too busy to take, and hands newly decoded audio to the
        loader thread. Call once per block before process. With a budget (an offline render, where
        blocking is allowed) it then waits until the response for the current name is built or has
        failed, until the budget's deadline, so the response is heard from this very block as it
        would be in real time had it been ready; not when an earlier offline block, or a prepare of
        an offline render, gave up on the current name. A wait that gave up is logged, and no later
        block waits for that name again (a new name is waited for once more). */
    void serviceLoads (WaitBudget* offline = nullptr) noexcept;

    /** Convolves the block in place (at most the prepared channels, in parts of at most the prepared
        block size); leaves it untouched while the engine is unprepared or has never had a name.
        With a name but no convolution built yet, the block becomes silence. */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    bool isPrepared() const noexcept { return prepared; }
    bool hasName() const noexcept { return ! currentName.isEmpty(); }
    /** The name last acted on, and where it points. Allocates: not for the audio thread. */
    juce::String getName() const { return currentName.toString(); }
    AudioSource getSource() const noexcept { return requestSource; }

    /** True once a decoded response has been handed over for the convolution. */
    bool hasResponse() const noexcept { return responseGiven; }

    /** True while the response for the current name is on its way: not yet asked for, being
        decoded, decoded and not yet taken, or taken and not yet built. Audio thread. */
    bool isResponsePending() const noexcept;

    /** The length in samples (at the prepared rate, trimmed) of the response in use; 0 before one is
        installed. Any thread. */
    int getCurrentResponseSize() const noexcept { return currentResponseSize.load(); }

    /** Always 0: the head is processed at once. */
    static constexpr int getLatency() noexcept { return 0; }

    /** The length in seconds of the last response handed to the convolution (0 before the first).
        Any thread. */
    double getResponseLengthSeconds() const noexcept { return responseSeconds.load(); }

    /** The steps the loader thread applies to decoded audio before building: at most two channels,
        trimmed of what lies below -80 dB at either end, scaled at its own rate to 0.125 / sqrt (the
        largest channel energy), then resampled to the prepared rate keeping its in-band gain (a
        Kaiser-windowed sinc cut off at the lower rate's half rate, flat to 94 % of it: 20.7 kHz at
        44.1 kHz; scaled by the response's rate over the new one), so that it sounds the same at
        every rate. A response at the prepared rate is only scaled. Not for the audio thread. */
    static juce::AudioBuffer<float> trimmed (const juce::AudioBuffer<float>& decoded);
    static juce::AudioBuffer<float> resampledAndNormalised (const juce::AudioBuffer<float>& response,
                                                            double responseRate, double sampleRate);

private:
    friend class ConvolutionLoaderThread;

    /** Loader thread: builds what has arrived and frees what was retired. */
    void build();
    std::unique_ptr<PartitionedConvolver> makeConvolver() const; // needs buildLock
    void retire (PartitionedConvolver* convolver) noexcept;
    void freeRetired() noexcept;
    void installPending() noexcept;
    void runCrossFade (juce::dsp::AudioBlock<float> part) noexcept;
    void handOver (LoadedAudio* loaded) noexcept;
    void collect() noexcept;
    void takeResponse (const LoadedAudio& decoded); // needs buildLock
    void rebuildCurrent();                           // needs buildLock

    ConvolutionLoaderThread& thread;
    BackgroundAudioLoader& loader;
    const int slot;
    FixedName currentName;
    AudioSource requestSource = AudioSource::file;
    bool requestOutstanding = false;
    LoadWait loadWait { loader, slot, "the impulse response", currentName };
    bool prepared = false;
    bool responseGiven = false;
    std::atomic<double> responseSeconds { 0.0 };
    size_t preparedChannels = 2, preparedBlockSize = 512;

    // Between the threads: decoded audio in, built convolutions out, retired ones back.
    std::atomic<LoadedAudio*> incoming { nullptr };
    std::atomic<PartitionedConvolver*> pending { nullptr };
    std::atomic<PartitionedConvolver*> retired { nullptr };
    std::atomic<int> currentResponseSize { 0 };
    std::atomic<int> unbuilt { 0 }; // decoded responses handed over and not yet built

    // Loader thread and prepare, under buildLock.
    std::mutex buildLock;
    juce::AudioBuffer<float> response; // trimmed, at its own rate
    double responseRate = 0.0;
    double sampleRate = 44100.0;

    // Audio thread.
    std::unique_ptr<PartitionedConvolver> current, previous; // null: the input passes
    juce::LinearSmoothedValue<float> fade; // the previous convolution's share
    juce::AudioBuffer<float> fadeGains, previousOutput;
};
} // namespace orvane
