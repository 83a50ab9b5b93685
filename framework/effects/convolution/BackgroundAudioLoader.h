#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace orvane
{
/** The bytes of one embedded resource; null data and size 0 when there is no such resource. */
struct EmbeddedResource
{
    const void* data = nullptr;
    int size = 0;
};

/** Finds an embedded resource by the name of the file it was made from. Called on the loading thread.
    With ignoreCase false the name must match exactly (case and extension included). */
using EmbeddedResourceLookup = std::function<EmbeddedResource (const juce::String& originalFileName, bool ignoreCase)>;

/** Where a name given to the loader points. */
enum class AudioSource
{
    file,                        ///< an absolute path of an audio file on disk
    embedded,                    ///< the exact original file name of an embedded resource
    embeddedFileNameIgnoringCase ///< the last component of a path, matched against embedded file names ignoring case
};

/** A text kept inline (UTF-8, up to 4095 bytes), so that the audio thread can hold, compare and copy it
    without allocating or freeing. A longer text keeps its first bytes and a hash of the whole. */
class FixedName
{
public:
    static constexpr int capacity = 4096;

    /** Copies the text. Allocation-free; any thread. */
    void assign (const juce::String& text) noexcept;

    /** True when the text equals the one held. Allocation-free; any thread. */
    bool equals (const juce::String& text) const noexcept;

    bool isEmpty() const noexcept { return length == 0; }
    bool isTruncated() const noexcept { return truncated; }

    /** The text as a juce::String. Allocates: not for the audio thread. */
    juce::String toString() const;

private:
    std::array<char, capacity> bytes {};
    int length = 0;
    bool truncated = false;
    juce::int64 fullHash = 0;
};

/** Decoded audio that the loading thread hands to the audio thread. It is freed on the loading
    thread again (BackgroundAudioLoader::retire), never on the audio thread. */
struct LoadedAudio
{
    juce::AudioBuffer<float> samples; ///< one or two channels, at least one sample
    double sampleRate = 0.0;          ///< the file's own rate
    std::uint32_t generation = 0;
    LoadedAudio* nextRetired = nullptr;
};

/** Opens and decodes audio files and embedded resources off the audio thread for the effects that
    play or convolve them (impulse responses, noise loops).

    The audio thread posts the wanted name into a slot with requestLoad; the loader's own thread
    ("Audio file loader") resolves it, decodes it with JUCE's basic audio formats, checks it and leaves
    the result in the slot, where the audio thread picks it up with takeLoaded. Files are opened only
    as absolute paths. A name that can't be resolved, read or decoded, or that holds no audio, yields
    nothing and is reported: the slot's state becomes failed, getLastFault gives the reason, onFault is
    called on the loading thread and the message is written to JUCE's logger. Only the latest request
    of a slot is reported: one replaced before its decode ended is dropped, whatever it yielded.

    The hand-over has no gap: each request has a generation, and isLoading is true from requestLoad
    until the thread has finished that generation and, when it yielded audio, the audio thread has
    taken it. Only the loading thread publishes what it finished.

    The thread and what it works on are shared with the loader and outlive it while a decode is
    still running: a file that never finishes opening (a mount that doesn't answer) holds only that
    thread, and the loader's destructor waits a moment for it and then leaves it to end on its own.

    Every call the audio thread makes is wait-free and allocation-free. */
class BackgroundAudioLoader
{
public:
    enum class Purpose
    {
        impulseResponse, ///< a response whose every sample is below -80 dB counts as empty
        noiseLoop
    };

    enum class State
    {
        idle,    ///< nothing requested yet
        loading, ///< the latest request is waiting or being decoded
        loaded,  ///< the latest request was decoded and handed over
        failed   ///< the latest request yielded nothing; see getLastFault
    };

    /** Message thread. numSlots independent names (one per convolution engine, say). */
    BackgroundAudioLoader (int numSlots, Purpose purpose);
    /** Stops the loading thread: waits for it at most closeWaitMilliseconds (a decode in progress
        stops at its next chunk), then leaves a thread still stuck in a file's opening to end when
        the file opens, with nothing of the owner left to call; the plug-in's module then stays
        loaded for the rest of the process (keepThisModuleLoaded), so the thread's code outlives a
        host's unloading of the plug-in. */
    ~BackgroundAudioLoader();

    BackgroundAudioLoader (const BackgroundAudioLoader&) = delete;
    BackgroundAudioLoader& operator= (const BackgroundAudioLoader&) = delete;

    /** Message thread, before audio runs: how embedded resources are found. Without one, every
        embedded name is reported as missing. */
    void setResourceLookup (EmbeddedResourceLookup lookup);

    /** Message thread, before audio runs: called on the loading thread with the slot and the reason
        whenever the slot's latest request yields nothing. */
    void setFaultCallback (std::function<void (int slot, const juce::String& message)> callback);

    /** Audio thread (or, while audio is stopped, its prepare). Asks for the name to be loaded into
        the slot; returns false when the slot is busy for a moment, in which case the caller asks
        again at its next block. A newer request replaces an older one that hasn't been picked up. */
    bool requestLoad (int slot, const FixedName& name, AudioSource source) noexcept;

    /** Audio thread (or its prepare). The decoded audio of the slot's latest request, once, or
        null. The caller owns it until it gives it back with retire. */
    LoadedAudio* takeLoaded (int slot) noexcept;

    /** Audio thread (or its prepare): true while the slot's latest request has not been handed
        over: waiting, being decoded, or decoded and not yet taken with takeLoaded. False when
        nothing was requested or the request failed. */
    bool isLoading (int slot) const noexcept;

    /** Audio thread (or any thread). Gives decoded audio back to be freed on the loading thread. */
    void retire (LoadedAudio* audio) noexcept;

    /** Audio thread, only while rendering offline, or a prepare: has the loading thread look at its
        requests now rather than at its next poll. */
    void wake() noexcept;

    /** Any thread. */
    State getState (int slot) const noexcept;

    /** Any thread but the audio thread: the reason of the slot's last failure, or empty. */
    juce::String getLastFault (int slot) const;

    int getNumSlots() const noexcept;

    /** Decodes audio file bytes (WAV, AIFF, FLAC, Ogg) with the same checks a request gets: null,
        with fault set to the reason, for bytes that hold no usable audio. Not for the audio thread;
        one caller at a time. */
    std::unique_ptr<LoadedAudio> decodeBytes (const void* data, size_t size, juce::String& fault);

    /** The points of the hand-over where checks of it hold one side: the loading thread after a
        decode and before storing its result (decoded), a consumer after taking what was ready and
        before asking whether more is on its way (taken; offline waits and prepares only). */
    enum class HandOverStep
    {
        decoded,
        taken
    };

    /** Checks of the hand-over only, before audio runs: called at each HandOverStep with the slot.
        Returns once no call of the hook it replaces is still running, so the hook's owner may go
        then; never called from inside a hook. */
    void setHandOverPause (std::function<void (HandOverStep, int slot)> pause);

    /** Called by a consumer at HandOverStep::taken (an offline wait's step, a prepare). Nothing
        unless a check has set a pause. */
    void pauseAfterTake (int slot) const noexcept;

    /** The last path component of a name, cut at '/' or '\\' (names written on another system
        may use either separator). */
    static juce::String lastPathComponent (const juce::String& name);

    /** The longest audio accepted, in samples per channel. */
    static constexpr juce::int64 maximumLengthInSamples = juce::int64 (1) << 25;

    /** How long the destructor waits for the loading thread to stop. */
    static constexpr int closeWaitMilliseconds = 1000;

private:
    struct Core;

    std::shared_ptr<Core> core;            // shared with the loading thread
    std::thread thread;
    juce::AudioFormatManager immediateFormats; // decodeBytes (message thread)
};
} // namespace orvane
