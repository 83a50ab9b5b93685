#include "framework/effects/convolution/BackgroundAudioLoader.h"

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
/** The one thread that decodes for every loader of the process; it lives while any loader does. */
struct BackgroundAudioLoader::LoadingThread : public juce::TimeSliceThread
{
    LoadingThread() : juce::TimeSliceThread ("Audio file loader") { startThread(); }
    ~LoadingThread() override { stopThread (10000); }
};

class BackgroundAudioLoader::Worker : private juce::TimeSliceClient
{
public:
    explicit Worker (BackgroundAudioLoader& ownerIn) : owner (ownerIn) { thread->addTimeSliceClient (this); }

    /** Waits until a decode in progress for this loader has finished. */
    ~Worker() override { thread->removeTimeSliceClient (this); }

    /** Has the thread call this loader at once instead of at its next poll. */
    void wake() { thread->moveToFrontOfQueue (this); }

private:
    int useTimeSlice() override
    {
        owner.freeRetired();
        owner.serviceRequests();
        return idlePollMilliseconds;
    }

    static constexpr int idlePollMilliseconds = 10;

    BackgroundAudioLoader& owner;
    juce::SharedResourcePointer<LoadingThread> thread;
};

struct BackgroundAudioLoader::Outcome
{
    std::unique_ptr<LoadedAudio> audio;
    juce::String fault;
};

//==============================================================================
BackgroundAudioLoader::BackgroundAudioLoader (int numSlots, Purpose purposeIn) : purpose (purposeIn)
{
    for (int i = 0; i < juce::jmax (1, numSlots); ++i)
        slots.push_back (std::make_unique<Slot>());

    formatManager.registerBasicFormats();
    immediateFormats.registerBasicFormats();
    worker = std::make_unique<Worker> (*this);
}

BackgroundAudioLoader::~BackgroundAudioLoader()
{
    shuttingDown = true;
    worker.reset();

    for (auto& slot : slots)
        delete slot->ready.exchange (nullptr);

    freeRetired();
}

void BackgroundAudioLoader::setResourceLookup (EmbeddedResourceLookup lookup)
{
    const juce::ScopedLock lock (callbackLock);
    resourceLookup = std::move (lookup);
}

void BackgroundAudioLoader::setFaultCallback (std::function<void (int, const juce::String&)> callback)
{
    const juce::ScopedLock lock (callbackLock);
    faultCallback = std::move (callback);
}

//==============================================================================
bool BackgroundAudioLoader::requestLoad (int slotIndex, const FixedName& name, AudioSource source) noexcept
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return true;

    auto& slot = *slots[static_cast<size_t> (slotIndex)];
    const juce::SpinLock::ScopedTryLockType lock (slot.requestLock);

    if (! lock.isLocked())
        return false;

    slot.requestedName = name;
    slot.requestedSource = source;
    slot.requestedGeneration = ++slot.latestGeneration;
    slot.state = State::loading;
    slot.requestPending.store (true, std::memory_order_release);
    return true;
}

LoadedAudio* BackgroundAudioLoader::takeLoaded (int slotIndex) noexcept
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return nullptr;

    auto& slot = *slots[static_cast<size_t> (slotIndex)];
    auto* audio = slot.ready.exchange (nullptr, std::memory_order_acq_rel);

    if (audio != nullptr && audio->generation != slot.latestGeneration)
    {
        retire (audio); // decoded for a name that has been replaced since
        return nullptr;
    }

    return audio;
}

void BackgroundAudioLoader::retire (LoadedAudio* audio) noexcept
{
    if (audio == nullptr)
        return;

    audio->nextRetired = retired.load (std::memory_order_relaxed);
    while (! retired.compare_exchange_weak (audio->nextRetired, audio, std::memory_order_release,
                                            std::memory_order_relaxed))
    {
    }
}

std::unique_ptr<LoadedAudio> BackgroundAudioLoader::loadNow (int slotIndex, const FixedName& name, AudioSource source)
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return {};

    auto& slot = *slots[static_cast<size_t> (slotIndex)];
    std::uint32_t generation;
    {
        // From here on a result of an earlier request is out of date.
        const juce::SpinLock::ScopedLockType lock (slot.requestLock);
        slot.requestPending = false;
        generation = slot.requestedGeneration = ++slot.latestGeneration;
        slot.state = State::loading;
    }
    delete slot.ready.exchange (nullptr, std::memory_order_acq_rel);

    auto outcome = name.isTruncated() ? Outcome { nullptr, "a name longer than " + juce::String (FixedName::capacity - 1)
                                                               + " bytes can't be loaded" }
                                      : decode (name.toString(), source, immediateFormats);

    if (outcome.audio == nullptr)
    {
        fail (slotIndex, outcome.fault, true);
        return {};
    }

    outcome.audio->generation = generation;
    slot.state = State::loaded;
    return std::move (outcome.audio);
}

void BackgroundAudioLoader::wake() noexcept
{
    if (worker != nullptr)
        worker->wake();
}

bool BackgroundAudioLoader::isLatestRequest (Slot& slot, std::uint32_t generation) const noexcept
{
    const juce::SpinLock::ScopedLockType lock (slot.requestLock);
    return generation == slot.requestedGeneration;
}

BackgroundAudioLoader::State BackgroundAudioLoader::getState (int slotIndex) const noexcept
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return State::idle;

    return slots[static_cast<size_t> (slotIndex)]->state.load();
}

juce::String BackgroundAudioLoader::getLastFault (int slotIndex) const
{
    if (! juce::isPositiveAndBelow (slotIndex, getNumSlots()))
        return {};

    auto& slot = *slots[static_cast<size_t> (slotIndex)];
    const juce::ScopedLock lock (slot.faultLock);
    return slot.lastFault;
}

juce::String BackgroundAudioLoader::lastPathComponent (const juce::String& name)
{
    const auto cut = juce::jmax (name.lastIndexOfChar ('/'), name.lastIndexOfChar ('\\'));
    return name.substring (cut + 1);
}

//==============================================================================
void BackgroundAudioLoader::freeRetired() noexcept
{
    auto* audio = retired.exchange (nullptr, std::memory_order_acquire);

    while (audio != nullptr)
    {
        auto* next = audio->nextRetired;
        delete audio;
        audio = next;
    }
}

void BackgroundAudioLoader::serviceRequests()
{
    for (int index = 0; index < getNumSlots() && ! shuttingDown; ++index)
    {
        auto& slot = *slots[static_cast<size_t> (index)];

        if (! slot.requestPending.load (std::memory_order_acquire))
            continue;

        juce::String name;
        AudioSource source;
        std::uint32_t generation;
        bool truncated;

        {
            const juce::SpinLock::ScopedLockType lock (slot.requestLock);
            name = slot.requestedName.toString();
            truncated = slot.requestedName.isTruncated();
            source = slot.requestedSource;
            generation = slot.requestedGeneration;
            slot.requestPending = false;
        }

        auto outcome = truncated ? Outcome { nullptr, "a name longer than " + juce::String (FixedName::capacity - 1)
                                                          + " bytes can't be loaded" }
                                 : decode (name, source, formatManager);

        if (shuttingDown)
            return;

        // A request superseded meanwhile (by a load made at once) leaves the slot's state alone.
        const auto latest = isLatestRequest (slot, generation);

        if (outcome.audio == nullptr)
        {
            fail (index, outcome.fault, latest);
            continue;
        }

        if (! latest)
            continue;

        outcome.audio->generation = generation;
        delete slot.ready.exchange (outcome.audio.release(), std::memory_order_acq_rel);

        if (! slot.requestPending.load())
            slot.state = State::loaded;
    }
}

void BackgroundAudioLoader::fail (int index, const juce::String& message, bool latest)
{
    auto& slot = *slots[static_cast<size_t> (index)];

    {
        const juce::ScopedLock lock (slot.faultLock);
        slot.lastFault = message;
    }

    if (latest && ! slot.requestPending.load())
        slot.state = State::failed;

    juce::Logger::writeToLog ((purpose == Purpose::impulseResponse ? "Impulse response: " : "Noise file: ") + message);

    const juce::ScopedLock lock (callbackLock);
    if (faultCallback)
        faultCallback (index, message);
}

BackgroundAudioLoader::Outcome BackgroundAudioLoader::decode (const juce::String& name, AudioSource source,
                                                              juce::AudioFormatManager& formats)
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
        reader.reset (formats.createReaderFor (std::move (stream)));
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

        reader.reset (formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (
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
    auto outcome = decodeReader (std::move (reader), "the audio data");
    fault = outcome.fault;
    return std::move (outcome.audio);
}

BackgroundAudioLoader::Outcome BackgroundAudioLoader::decodeReader (std::unique_ptr<juce::AudioFormatReader> reader,
                                                                    const juce::String& what)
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
