#include "framework/effects/convolution/BackgroundAudioLoader.h"

#include "framework/core/ModuleLifetime.h"

#include <cmath>
#include <cstring>

namespace orvane
{
namespace
{
/** True when a RIFF/WAVE stream holds a chunk (other than its audio data) that claims more bytes
    than the stream has left. JUCE's WAV reader allocates such a chunk at its claimed size, so a
    damaged header of a few bytes asks for gigabytes. Leaves the stream at its start. */
bool wavChunkClaimsMoreThanTheStreamHolds (juce::InputStream& stream)
{
    const auto total = stream.getTotalLength();
    char header[12] = {};
    const auto isWave = total >= 12 && stream.read (header, 12) == 12
                        && (std::memcmp (header, "RIFF", 4) == 0 || std::memcmp (header, "RF64", 4) == 0)
                        && std::memcmp (header + 8, "WAVE", 4) == 0;
    auto claimsTooMuch = false;
    for (auto position = (juce::int64) 12; isWave && position + 8 <= total;)
    {
        char id[4] = {};
        stream.setPosition (position);
        if (stream.read (id, 4) != 4)
            break;
        const auto length = (juce::int64) (juce::uint32) stream.readInt();
        const auto remaining = total - (position + 8);
        if (std::memcmp (id, "data", 4) != 0 && length > remaining)
        {
            claimsTooMuch = true;
            break;
        }
        position += 8 + length + (length & 1);
    }
    stream.setPosition (0);
    return claimsTooMuch;
}
} // namespace

//==============================================================================
void FixedName::assign (const juce::String& text) noexcept
{
    const auto numBytes = static_cast<int> (text.getNumBytesAsUTF8());
    truncated = numBytes > capacity - 1;
    length = juce::jmin (numBytes, capacity - 1);
    std::memcpy (bytes.data(), text.toRawUTF8(), static_cast<size_t> (length));
    bytes[static_cast<size_t> (length)] = 0;
    fullHash = truncated ? text.hashCode64() : 0;
}

bool FixedName::equals (const juce::String& text) const noexcept
{
    const auto numBytes = static_cast<int> (text.getNumBytesAsUTF8());

    if (numBytes > capacity - 1)
        return truncated && std::memcmp (bytes.data(), text.toRawUTF8(), static_cast<size_t> (length)) == 0
               && fullHash == text.hashCode64();

    return ! truncated && numBytes == length
           && std::memcmp (bytes.data(), text.toRawUTF8(), static_cast<size_t> (length)) == 0;
}

juce::String FixedName::toString() const
{
    return juce::String::fromUTF8 (bytes.data(), length);
}

//==============================================================================
/** What the loading thread works on; the loader and its thread share it, so it lives until both
    have let go (a thread stuck in a file's opening keeps it after the loader has gone). */
struct BackgroundAudioLoader::Core
{
    struct Slot
    {
        juce::SpinLock requestLock;
        FixedName requestedName; // guarded by requestLock
        AudioSource requestedSource = AudioSource::file;
        std::uint32_t requestedGeneration = 0;
        std::atomic<bool> requestPending { false };

        std::atomic<std::uint32_t> latestGeneration { 0 }; // written by the requesting thread only
        std::uint32_t takenGeneration = 0;                  // the requesting thread only
        std::atomic<LoadedAudio*> ready { nullptr };
        // The loading thread only: the last request it finished, as (generation << 1) | failed.
        std::atomic<std::uint64_t> finished { 0 };

        juce::CriticalSection faultLock;
        juce::String lastFault;
    };

    struct Outcome
    {
        std::unique_ptr<LoadedAudio> audio;
        juce::String fault;
    };

    Core (int numSlots, Purpose purposeIn) : purpose (purposeIn)
    {
        for (int i = 0; i < juce::jmax (1, numSlots); ++i)
            slots.push_back (std::make_unique<Slot>());
        formatManager.registerBasicFormats();
    }

    ~Core()
    {
        for (auto& slot : slots)
            delete slot->ready.exchange (nullptr);
        freeRetired();
    }

    static void run (std::shared_ptr<Core> core)
    {
        juce::Thread::setCurrentThreadName ("Audio file loader");
        while (! core->shuttingDown)
        {
            core->freeRetired();
            core->serviceRequests();
            core->wakeUp.wait (idlePollMilliseconds);
        }
        core->stopped.signal();
    }

    int numSlots() const noexcept { return static_cast<int> (slots.size()); }
    Slot& slot (int index) const noexcept { return *slots[static_cast<size_t> (index)]; }

    void freeRetired() noexcept
    {
        auto* audio = retired.exchange (nullptr, std::memory_order_acquire);
        while (audio != nullptr)
        {
            auto* next = audio->nextRetired;
            delete audio;
            audio = next;
        }
    }

    void pause (HandOverStep step, int index) const
    {
        if (! pauseSet.load (std::memory_order_acquire))
            return;
        std::function<void (HandOverStep, int)> hook;
        {
            const juce::ScopedLock lock (callbackLock);
            hook = handOverPause;
            if (! hook)
                return;
            ++pausesRunning;
        }
        hook (step, index);
        --pausesRunning;
    }

    void serviceRequests()
    {
        for (int index = 0; index < numSlots() && ! shuttingDown; ++index)
        {
            auto& s = slot (index);

            if (! s.requestPending.load (std::memory_order_acquire))
                continue;

            juce::String name;
            AudioSource source;
            std::uint32_t generation;
            bool truncated;

            {
                const juce::SpinLock::ScopedLockType lock (s.requestLock);
                name = s.requestedName.toString();
                truncated = s.requestedName.isTruncated();
                source = s.requestedSource;
                generation = s.requestedGeneration;
                s.requestPending = false;
            }

            auto outcome = truncated ? Outcome { nullptr, "a name longer than " + juce::String (FixedName::capacity - 1)
                                                              + " bytes can't be loaded" }
                                     : decode (name, source);

            if (shuttingDown)
                return;

            pause (HandOverStep::decoded, index);

            // A request replaced meanwhile is neither published nor reported: the slot stays loading
            // for the newer one, and its fault stays that of the latest request that failed.
            if (generation != s.latestGeneration.load (std::memory_order_acquire))
                continue;

            if (outcome.audio == nullptr)
            {
                // The fault is stored first, then published: whoever sees the request failed finds it.
                fail (index, outcome.fault);
                s.finished.store ((std::uint64_t (generation) << 1) | 1u, std::memory_order_release);
                continue;
            }

            // Stored first, then published: whoever sees the generation finished finds its audio
            // in the slot or has taken it.
            outcome.audio->generation = generation;
            delete s.ready.exchange (outcome.audio.release(), std::memory_order_acq_rel);
            s.finished.store (std::uint64_t (generation) << 1, std::memory_order_release);
        }
    }

    void fail (int index, const juce::String& message)
    {
        {
            const juce::ScopedLock lock (slot (index).faultLock);
            slot (index).lastFault = message;
        }

        juce::Logger::writeToLog ((purpose == Purpose::impulseResponse ? "Impulse response: " : "Noise file: ")
                                  + message);

        const juce::ScopedLock lock (callbackLock);
        if (faultCallback)
            faultCallback (index, message);
    }

    Outcome decode (const juce::String& name, AudioSource source);
    Outcome decodeReader (std::unique_ptr<juce::AudioFormatReader> reader, const juce::String& what);

    static constexpr int idlePollMilliseconds = 10;

    const Purpose purpose;
    std::vector<std::unique_ptr<Slot>> slots;
    std::atomic<LoadedAudio*> retired { nullptr };
    std::atomic<bool> shuttingDown { false };
    juce::WaitableEvent wakeUp, stopped { true };

    juce::AudioFormatManager formatManager; // loading thread only, after construction
    juce::CriticalSection callbackLock;
    EmbeddedResourceLookup resourceLookup;                        // guarded by callbackLock
    std::function<void (int, const juce::String&)> faultCallback; // guarded by callbackLock
    std::function<void (HandOverStep, int)> handOverPause;        // guarded by callbackLock
    std::atomic<bool> pauseSet { false };
    mutable std::atomic<int> pausesRunning { 0 }; // calls of a hook under way
};

//==============================================================================
BackgroundAudioLoader::BackgroundAudioLoader (int numSlots, Purpose purpose)
    : core (std::make_shared<Core> (numSlots, purpose))
{
    immediateFormats.registerBasicFormats();
    thread = std::thread (&Core::run, core);
}

BackgroundAudioLoader::~BackgroundAudioLoader()
{
    core->shuttingDown = true;
    core->wakeUp.signal();
    {
        // Nothing of the owner is called from here on, even by a thread left behind.
        const juce::ScopedLock lock (core->callbackLock);
        core->resourceLookup = nullptr;
        core->faultCallback = nullptr;
        core->handOverPause = nullptr;
        core->pauseSet = false;
    }

    if (core->stopped.wait (closeWaitMilliseconds))
    {
        thread.join();
    }
    else
    {
        // Stuck in a file's opening: it ends, and frees the core, once that returns, which may be
        // after the host has unloaded the plug-in; its code must still be there then.
        keepThisModuleLoaded();
        thread.detach();
    }
}

void BackgroundAudioLoader::setResourceLookup (EmbeddedResourceLookup lookup)
{
    const juce::ScopedLock lock (core->callbackLock);
    core->resourceLookup = std::move (lookup);
}

void BackgroundAudioLoader::setFaultCallback (std::function<void (int, const juce::String&)> callback)
{
    const juce::ScopedLock lock (core->callbackLock);
    core->faultCallback = std::move (callback);
}

void BackgroundAudioLoader::setHandOverPause (std::function<void (HandOverStep, int)> pause)
{
    {
        const juce::ScopedLock lock (core->callbackLock);
        core->pauseSet = pause != nullptr;
        core->handOverPause = std::move (pause);
    }
    // A call of the hook replaced may still run (a copy, outside the lock): its owner may go only
    // once it has returned.
    while (core->pausesRunning.load() > 0)
        juce::Thread::sleep (1);
}

void BackgroundAudioLoader::pauseAfterTake (int slotIndex) const noexcept
{
    core->pause (HandOverStep::taken, slotIndex);
}

int BackgroundAudioLoader::getNumSlots() const noexcept
{
    return core->numSlots();
}

//==============================================================================
bool BackgroundAudioLoader::requestLoad (int slotIndex, const FixedName& name, AudioSource source) noexcept
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return true;

    auto& slot = core->slot (slotIndex);
    const juce::SpinLock::ScopedTryLockType lock (slot.requestLock);

    if (! lock.isLocked())
        return false;

    slot.requestedName = name;
    slot.requestedSource = source;
    slot.requestedGeneration = slot.latestGeneration.load (std::memory_order_relaxed) + 1;
    slot.latestGeneration.store (slot.requestedGeneration, std::memory_order_release);
    slot.requestPending.store (true, std::memory_order_release);
    return true;
}

LoadedAudio* BackgroundAudioLoader::takeLoaded (int slotIndex) noexcept
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return nullptr;

    auto& slot = core->slot (slotIndex);
    auto* audio = slot.ready.exchange (nullptr, std::memory_order_acq_rel);

    if (audio == nullptr)
        return nullptr;

    if (audio->generation != slot.latestGeneration.load (std::memory_order_relaxed))
    {
        retire (audio); // decoded for a name that has been replaced since
        return nullptr;
    }

    slot.takenGeneration = audio->generation;
    return audio;
}

bool BackgroundAudioLoader::isLoading (int slotIndex) const noexcept
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return false;

    const auto& slot = core->slot (slotIndex);
    const auto latest = slot.latestGeneration.load (std::memory_order_relaxed);
    if (latest == 0)
        return false;

    const auto finished = slot.finished.load (std::memory_order_acquire);
    if (static_cast<std::uint32_t> (finished >> 1) != latest)
        return true;
    return (finished & 1u) == 0 && slot.takenGeneration != latest;
}

void BackgroundAudioLoader::retire (LoadedAudio* audio) noexcept
{
    if (audio == nullptr)
        return;

    auto& retired = core->retired;
    audio->nextRetired = retired.load (std::memory_order_relaxed);
    while (! retired.compare_exchange_weak (audio->nextRetired, audio, std::memory_order_release,
                                            std::memory_order_relaxed))
    {
    }
}

void BackgroundAudioLoader::wake() noexcept
{
    core->wakeUp.signal();
}

BackgroundAudioLoader::State BackgroundAudioLoader::getState (int slotIndex) const noexcept
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return State::idle;

    const auto& slot = core->slot (slotIndex);
    const auto latest = slot.latestGeneration.load (std::memory_order_acquire);
    if (latest == 0)
        return State::idle;

    const auto finished = slot.finished.load (std::memory_order_acquire);
    if (static_cast<std::uint32_t> (finished >> 1) != latest)
        return State::loading;
    return (finished & 1u) != 0 ? State::failed : State::loaded;
}

juce::String BackgroundAudioLoader::getLastFault (int slotIndex) const
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return {};

    auto& slot = core->slot (slotIndex);
    const juce::ScopedLock lock (slot.faultLock);
    return slot.lastFault;
}

juce::String BackgroundAudioLoader::lastPathComponent (const juce::String& name)
{
    const auto cut = juce::jmax (name.lastIndexOfChar ('/'), name.lastIndexOfChar ('\\'));
    return name.substring (cut + 1);
}

//==============================================================================
BackgroundAudioLoader::Core::Outcome BackgroundAudioLoader::Core::decode (const juce::String& name, AudioSource source)
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String what;

    if (source == AudioSource::file)
    {
        what = "\"" + name + "\"";

        // A relative path would depend on the host's working folder.
        if (! juce::File::isAbsolutePath (name))
            return { nullptr, what + " is not an absolute path" };

        const juce::File file (name);

        if (! file.existsAsFile())
            return { nullptr, what + " does not exist" };

        auto stream = file.createInputStream();
        if (stream == nullptr)
            return { nullptr, what + " can't be read" };
        if (wavChunkClaimsMoreThanTheStreamHolds (*stream))
            return { nullptr, what + " has a damaged header" };
        reader.reset (formatManager.createReaderFor (std::move (stream)));
    }
    else
    {
        const auto ignoreCase = source == AudioSource::embeddedFileNameIgnoringCase;
        const auto wanted = ignoreCase ? lastPathComponent (name) : name;
        what = "the embedded \"" + wanted + "\"";

        EmbeddedResource resource;
        {
            const juce::ScopedLock lock (callbackLock);
            if (resourceLookup)
                resource = resourceLookup (wanted, ignoreCase);
        }

        if (resource.data == nullptr || resource.size <= 0)
            return { nullptr, "no embedded resource is named \"" + wanted + "\"" };

        reader.reset (formatManager.createReaderFor (std::make_unique<juce::MemoryInputStream> (
            resource.data, static_cast<size_t> (resource.size), false)));
    }

    return decodeReader (std::move (reader), what);
}

std::unique_ptr<LoadedAudio> BackgroundAudioLoader::decodeBytes (const void* data, size_t size, juce::String& fault)
{
    auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);
    if (wavChunkClaimsMoreThanTheStreamHolds (*stream))
    {
        fault = "the audio data has a damaged header";
        return {};
    }
    std::unique_ptr<juce::AudioFormatReader> reader (immediateFormats.createReaderFor (std::move (stream)));
    auto outcome = core->decodeReader (std::move (reader), "the audio data");
    fault = outcome.fault;
    return std::move (outcome.audio);
}

BackgroundAudioLoader::Core::Outcome
    BackgroundAudioLoader::Core::decodeReader (std::unique_ptr<juce::AudioFormatReader> reader, const juce::String& what)
{
    if (reader == nullptr)
        return { nullptr, what + " can't be opened as audio" };

    auto length = reader->lengthInSamples;

    // A damaged header can claim far more samples than the file holds (a few hundred bytes that
    // claim minutes of audio, which would be allocated, read as silence and convolved): WAV and
    // AIFF data are uncompressed, so their length is cut to what the file's bytes can hold (the
    // header counted in: at most a few frames of silence past the data).
    const auto formatName = reader->getFormatName();
    if (reader->input != nullptr && (formatName == "WAV file" || formatName == "AIFF file"))
    {
        const auto bytesPerFrame = static_cast<juce::int64> (reader->numChannels) * juce::jmax (1u, reader->bitsPerSample / 8);
        const auto totalBytes = reader->input->getTotalLength();
        if (totalBytes >= 0)
            length = juce::jmin (length, totalBytes / juce::jmax<juce::int64> (1, bytesPerFrame));
    }

    if (reader->numChannels == 0 || length <= 0)
        return { nullptr, what + " holds no audio" };

    // An uncompressed frame narrower than a byte, or wider than a reader's buffer, can't be read
    // (the reader would divide by its size of zero, or never move on).
    if (reader->input != nullptr && (formatName == "WAV file" || formatName == "AIFF file")
        && (reader->bitsPerSample < 8 || reader->bitsPerSample > 64
            || static_cast<juce::int64> (reader->numChannels) * (reader->bitsPerSample / 8) > 1024))
        return { nullptr, what + " has an unreadable sample format" };

    if (! (reader->sampleRate > 0.0) || ! std::isfinite (reader->sampleRate))
        return { nullptr, what + " has no valid sample rate" };

    if (length > maximumLengthInSamples)
        return { nullptr, what + " is longer than " + juce::String (maximumLengthInSamples) + " samples" };

    auto audio = std::make_unique<LoadedAudio>();
    const auto numChannels = juce::jmin (2, static_cast<int> (reader->numChannels));
    audio->samples.setSize (numChannels, static_cast<int> (length));
    audio->sampleRate = reader->sampleRate;

    constexpr int chunk = 1 << 16;
    for (int start = 0; start < static_cast<int> (length); start += chunk)
    {
        if (shuttingDown)
            return {};

        const auto count = juce::jmin (chunk, static_cast<int> (length) - start);
        float* destinations[2] = { audio->samples.getWritePointer (0, start),
                                   audio->samples.getWritePointer (numChannels - 1, start) };

        if (! reader->read (destinations, numChannels, start, count))
            return { nullptr, what + " could not be read to its end" };
    }

    float peak = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* data = audio->samples.getReadPointer (ch);
        for (int i = 0; i < audio->samples.getNumSamples(); ++i)
        {
            if (! std::isfinite (data[i]))
                return { nullptr, what + " holds samples that are not numbers" };
            peak = juce::jmax (peak, std::abs (data[i]));
        }
    }

    // The convolution trims everything below -80 dB: such a response would leave only silence.
    if (purpose == Purpose::impulseResponse && peak < juce::Decibels::decibelsToGain (-80.0f))
        return { nullptr, what + " is silent" };

    return { std::move (audio), {} };
}
} // namespace orvane
