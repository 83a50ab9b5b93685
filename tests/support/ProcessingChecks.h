#pragma once

#include "tests/support/AllocationGuard.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace orvane::test
{
/** Stereo noise of whole product blocks (ProductTiming::block samples each) from the seed. */
inline juce::AudioBuffer<float> noiseBlocks (int blocks, juce::int64 seed, float amplitude = 0.5f)
{
    auto buffer = signals::make (2, blocks * ProductTiming::block);
    signals::noise (buffer, seed, amplitude);
    return buffer;
}

/** A stereo sine of whole product blocks at the product rate (ProductTiming). */
inline juce::AudioBuffer<float> toneBlocks (int blocks, double frequency, float amplitude)
{
    auto buffer = signals::make (2, blocks * ProductTiming::block);
    signals::sine (buffer, frequency, ProductTiming::rate, amplitude);
    return buffer;
}

/** The RMS of one channel (0 unless given) over the samples [from, to), summed in double. */
inline double rmsOver (const juce::AudioBuffer<float>& buffer, int from, int to, int channel = 0)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double> (buffer.getSample (channel, i)) * buffer.getSample (channel, i);
    return std::sqrt (sum / std::max (1, to - from));
}

/** A buses layout of one input bus and one output bus of the given channel sets. */
inline juce::AudioProcessor::BusesLayout busesLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

/** Sets a parameter of the instance to a plain value (in its own units), with host notification. */
template <typename Instance> void setPlain (Instance& instance, const juce::String& id, float plain)
{
    auto& parameter = instance.parameter (id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
}

/** A parameter's current value in its own units. */
template <typename Instance> float plainOf (Instance& instance, const juce::String& id)
{
    auto& parameter = instance.parameter (id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

/** One parameter change: its id and the normalised value it is set to. */
using ParameterChange = std::pair<const char*, float>;

/** For each change in turn: sets the parameter as automation does (then calls `afterEachChange`
    when given), then processes `blocksPerChange` blocks of fresh noise at 0.7 (seeds 9, 10, ...)
    through the buffer, expecting no block to allocate and the last output to be finite. The
    instance must be prepared for the buffer's size. */
template <typename Instance, typename Changes>
void expectChangesProcessWithoutAllocating (Instance& instance, juce::AudioBuffer<float>& buffer,
                                            const Changes& changes, int blocksPerChange,
                                            const std::function<void()>& afterEachChange = {})
{
    juce::MidiBuffer midi;
    for (const auto& [id, value] : changes)
    {
        instance.set (id, value);
        if (afterEachChange)
            afterEachChange();
        for (int i = 0; i < blocksPerChange; ++i)
        {
            signals::noise (buffer, 9 + i, 0.7f);
            AllocationGuard guard;
            instance.processor.processBlock (buffer, midi);
            EXPECT_EQ (guard.allocations(), 0u) << id;
        }
        EXPECT_TRUE (signals::allFinite (buffer)) << id;
    }
}

/** One macro position and a chain value it gives: the macro parameter at a normalised value, and
    the attribute of the chain effect at that index that is then expected. */
struct MacroRow
{
    const char* macro;
    float value;
    int effect;
    const char* attribute;
    float expected;
};

/** Sets each row's macro to its value, in order, and expects the chain effect's attribute within
    the tolerance of the row's expected value. */
template <typename Instance, typename Rows> void expectMacroRows (Instance& instance, const Rows& rows, float tolerance)
{
    for (const auto& row : rows)
    {
        instance.set (row.macro, row.value);
        EXPECT_NEAR (instance.effectValue (row.effect, row.attribute), row.expected, tolerance)
            << row.macro << " " << row.value << ": effect " << row.effect << " " << row.attribute;
    }
}
} // namespace orvane::test
