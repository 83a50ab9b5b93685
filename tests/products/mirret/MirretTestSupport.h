#pragma once

#include "MirretProcessor.h"

#include "tests/support/Signals.h"

namespace mirret::test
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** A processor of the product with its parameters reachable by id. */
struct Instance
{
    Instance() { processor.setRateAndBufferSizeDetails (rate, block); }

    OrvanePlugin& plugin() { return processor.getPlugin(); }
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
        auto buffer = orvane::test::signals::make (2, static_cast<int> (seconds * rate));
        run (buffer);
    }

    AudioPluginAudioProcessor processor;
};
} // namespace mirret::test
