#pragma once

#include "framework/core/MorphableEffect.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <functional>
#include <thread>

#include <unistd.h>

namespace orvane::test
{
/** A fresh temporary folder for the audio files a test writes; deleted with the object. */
class TemporaryAudioFolder
{
public:
    TemporaryAudioFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("orvane-audio-test-" + juce::String (static_cast<int> (::getpid())), {}, false))
    {
        folder.createDirectory();
    }

    ~TemporaryAudioFolder() { folder.deleteRecursively(); }

    /** Writes the buffer as a 32-bit float WAV file (exact samples) and returns its absolute path. */
    juce::String writeWav (const juce::String& name, const juce::AudioBuffer<float>& audio, double sampleRate) const
    {
        auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::FileOutputStream (file), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
        if (writer != nullptr && audio.getNumSamples() > 0)
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file.getFullPathName();
    }

    /** Writes arbitrary bytes (a file that is not audio). */
    juce::String writeText (const juce::String& name, const juce::String& text) const
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file.getFullPathName();
    }

    juce::File getFolder() const { return folder; }

private:
    juce::File folder;
};

/** The bytes of a 32-bit float WAV file of the given audio (for embedded-resource tests). */
inline juce::MemoryBlock wavBytes (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        new juce::MemoryOutputStream (block, false), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset();
    return block;
}

/** Sparse audio: every listed (channel, sample, value) set, zeros elsewhere. */
inline juce::AudioBuffer<float> sparseAudio (int numChannels, int numSamples,
                                             std::initializer_list<std::tuple<int, int, float>> values)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    audio.clear();
    for (auto [channel, sample, value] : values)
        audio.setSample (channel, sample, value);
    return audio;
}

/** Calls step (one audio block) until done() holds or the time runs out, pausing a millisecond
    between blocks so that the loader threads can work. Returns done()'s last value. */
inline bool runUntil (const std::function<void()>& step, const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        step();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

/** Sets an attribute of the effect's element and tells the effect to re-read it, as the chain does
    after a parameter refresh. */
inline void setAttribute (MorphableEffect& effect, const juce::Identifier& name, const juce::var& value)
{
    {
        const EngineLock::ScopedLockType sl (effect.effectLock);
        effect.effectTree.setProperty (name, value, nullptr);
    }
    MorphableEffect::raiseFlag (effect.parametersPending);
}
} // namespace orvane::test
