#pragma once

#include "framework/core/OfflineWait.h"
#include "framework/effects/convolution/BackgroundAudioLoader.h"
#include "framework/effects/convolution/LoadWait.h"

#include <juce_dsp/juce_dsp.h>

namespace orvane
{
/** Adds an audio file, played in an endless loop, to the signal: the signal path of the "NoisePlayer"
    effect. The result is input + mix x noise (a juce::dsp::DryWetMixer, linear rule).

    The file is opened and decoded off the audio thread (BackgroundAudioLoader, absolute paths only)
    and held in memory whole; the audio thread only reads it. A file at another sample rate is played
    at its own speed through 4-point Lagrange interpolation that reads across the loop's end, so the
    loop wraps without a gap or a step. A mono file feeds both channels; a mono block takes the file's
    first channel; channels beyond the first two get no noise.

    A file that is missing, unreadable or empty loads nothing and is reported by the loader; the loop
    playing before (if any) carries on. An empty name stops adding noise and keeps the loop loaded.
    The playback position survives reset and prepare and only advances while noise is added.

    The names are absolute file paths, or (constructed with AudioSource::embedded) the original file
    names of the product's embedded recordings, found through the resource index.
    Construction, prepare and destruction on the message thread; everything else on the audio thread,
    allocation-free. */
class NoisePlayerLoop
{
public:
    /** Plays files given by absolute path. */
    NoisePlayerLoop();
    /** Plays what names point to: files (AudioSource::file) or embedded recordings. */
    explicit NoisePlayerLoop (AudioSource source);
    ~NoisePlayerLoop();

    /** Prepares the mixer and takes the loop for the current name: one decoded already, or one
        still being decoded, waited for with the budget (WaitBudget::forPrepare; null waits for
        nothing) unless an earlier prepare gave up on the same name (LoadWait); one that comes later
        starts at a later block. The budget says whether the prepare belongs to an offline render.
        Blocks and allocates; audio must not run meanwhile. */
    void prepare (const juce::dsp::ProcessSpec& spec, WaitBudget* wait);

    /** Resets the mixer; the loop and its position stay. */
    void reset() noexcept;

    /** The wet proportion (the noise level), clamped to 0..1. */
    void setMix (float mix) noexcept;

    /** The file to loop (an absolute path, or an embedded file name); acted on only when it differs
        from the last one. */
    void setFileName (const juce::String& name) noexcept;

    /** Posts a request the loader was too busy to take and installs a newly decoded loop (which then
        starts from its beginning). Run once per block, whether or not the effect is on. With a
        budget (an offline render) it then waits for a loop still being decoded, until the budget's
        deadline, unless an earlier offline block (or a prepare of an offline render) gave up on the
        name; a wait that gave up is logged, and no later block waits for that name again. */
    void serviceLoads (WaitBudget* offline = nullptr) noexcept;

    /** True while the loop for the current name is on its way: not yet asked for, being decoded,
        or decoded and not yet taken. Audio thread. */
    bool isLoopPending() const noexcept;

    void process (juce::dsp::AudioBlock<float> block) noexcept;

    bool hasLoop() const noexcept { return loop != nullptr; }
    int getLoopLength() const noexcept { return loop != nullptr ? loop->samples.getNumSamples() : 0; }
    double getPlaybackPosition() const noexcept { return position; }
    BackgroundAudioLoader& getLoader() noexcept { return loader; }

private:
    void addNoise (juce::dsp::AudioBlock<float> part) noexcept;
    void collect() noexcept;

    BackgroundAudioLoader loader { 1, BackgroundAudioLoader::Purpose::noiseLoop };
    AudioSource source = AudioSource::file;
    LoadedAudio* loop = nullptr; // owned; handed back to the loader to be freed
    double position = 0.0;       // in samples of the loop
    double sampleRate = 44100.0;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    FixedName currentName;
    bool requestOutstanding = false;
    LoadWait loadWait { loader, 0, "the noise file", currentName };
    size_t mixerChannels = 2, maximumBlockSize = 512;
};
} // namespace orvane
