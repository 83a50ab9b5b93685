#pragma once

#include "tests/support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace orvane::test
{
/** The rate and block size every product instance of the tests runs at. */
struct ProductTiming
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
};

/** One processor of a chain product (any class with getPlugin() returning its plug-in object),
    set to 48 kHz and 512-sample blocks, with its parameters reachable by id. */
template <typename Processor> struct ProductInstance : ProductTiming
{

    ProductInstance() { processor.setRateAndBufferSizeDetails (rate, block); }

    auto& plugin() { return processor.getPlugin(); }
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *plugin().state->getParameter (id); }
    /** Sets a parameter's normalised value with host notification, as automation does. */
    void set (const juce::String& id, float normalised) { parameter (id).setValueNotifyingHost (normalised); }
    float value (const juce::String& id) { return parameter (id).getValue(); }
    bool isOn (const juce::String& id) { return value (id) >= 0.5f; }

    void prepare (int maximumBlock = block) { processor.prepareToPlay (rate, maximumBlock); }

    /** Runs the buffer through the processor in blocks of the given size. */
    void run (juce::AudioBuffer<float>& buffer, int blockSize = block)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto n = std::min (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            processor.processBlock (piece, midi);
        }
    }

    /** Runs silence for about the given time (lets the switches' 0.1 s fades finish). */
    void runSilence (double seconds)
    {
        auto buffer = signals::make (2, static_cast<int> (seconds * rate));
        run (buffer);
    }

    /** Runs 10 ms of silence through the prepared instance, then waits 10 ms, until the condition
        holds (a background job such as decoding an impulse response has finished) or about 5 s
        have passed; then runs 0.2 s more silence (past a cross-fade) and returns the condition. */
    bool runSilenceUntil (const std::function<bool()>& ready)
    {
        for (int i = 0; i < 500 && !ready(); ++i)
        {
            runSilence (0.01);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        runSilence (0.2);
        return ready();
    }

    /** The current value of one parameter of a chain effect: its element's attribute, once the
        values of the last changes are written into it (as the chain's timer does). Message thread. */
    float effectValue (int effectIndex, const char* attribute)
    {
        auto* effect = plugin().chain->getEffect (effectIndex);
        if (effect == nullptr)
            return 0.0f;
        auto expected = true;
        if (effect->refreshNeeded.compare_exchange_strong (expected, false))
            effect->refreshAllParameterValues();
        return static_cast<float> (effect->effectTree.getProperty (attribute));
    }

    Processor processor;
};
} // namespace orvane::test
