#pragma once

#include "tests/support/AllocationGuard.h"
#include "tests/support/LockWatch.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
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

/** For any product: an audio thread runs blocks of noise through a prepared instance while the
    message thread moves every host parameter continuously (each round takes every parameter to a
    new value), loads the factory presets in turn and runs its timers. Before each block the audio
    thread sets parameters itself, as the VST3 wrapper does inside its process callback for the
    host's automation: the parameter the message thread is moving at that moment (so both threads
    meet in the same parameter's listener lock) and one more, each in turn.

    JUCE holds a parameter's listener lock while its listeners run, so the audio thread waits for
    whatever a listener called on the message thread does: every listener call made there (each
    setValueNotifyingHost of the message thread) must do constant work, taking no chain-engine lock
    that may wait (an element write) and allocating nothing. The audio thread never waits on a
    chain-engine lock (not one acquisition that may wait, so none contended either), posts no
    message (MessageThreadUpdater), never allocates, and its output stays finite. For a chain
    product, once the message thread has run its timers, every effect's element holds the morphed
    values of the last moves, those made on the audio thread included. */
template <typename Instance> void expectParameterChangesNeverStallTheAudio (int rounds = 40)
{
    Instance instance;
    instance.prepare();
    { // first blocks: effects switch on, responses start loading
        auto silence = signals::make (2, static_cast<int> (0.2 * Instance::rate));
        instance.run (silence);
    }
    auto& plugin = instance.plugin();

    const auto parameters = instance.processor.getParameters();
    const auto numParameters = std::max (1, parameters.size());
    const auto presets = plugin.presetManager->getFactoryPresetNames();

    LockWatch watch;
    std::atomic<bool> movesDone{false};
    std::atomic<int> moving{0}; // the parameter the message thread is moving
    std::size_t allocations = 0, waits = 0, contended = 0, posts = 0;
    int blocks = 0;
    bool finite = true;

    std::thread audio (
        [&]
        {
            auto buffer = signals::make (2, Instance::block);
            juce::MidiBuffer midi;
            while (! movesDone.load() || blocks < 50)
            {
                signals::noise (buffer, ++blocks, 0.5f);
                AllocationGuard guard;
                const auto value = static_cast<float> (blocks % 17) / 16.0f;
                for (const auto index : {moving.load(), blocks % numParameters})
                    if (auto* automated = parameters[index])
                        automated->setValueNotifyingHost (value);
                instance.processor.processBlock (buffer, midi);
                allocations += guard.allocations();
                finite = finite && signals::allFinite (buffer);
            }
            waits = LockWatch::waitingAcquisitionsOnThisThread();
            contended = LockWatch::contendedAcquisitionsOnThisThread();
            posts = LockWatch::postedMessagesOnThisThread();
        });

    juce::StringArray heavyListeners; // parameters whose listeners did more than constant work
    for (int round = 0; round < rounds; ++round)
    {
        for (int k = 0; k < parameters.size(); ++k)
        {
            moving.store (k);
            const auto waitsBefore = LockWatch::waitingAcquisitionsOnThisThread();
            AllocationGuard guard;
            parameters[k]->setValueNotifyingHost (
                std::fmod (0.37f * static_cast<float> (round) + 0.13f * static_cast<float> (k), 1.0f));
            const auto lockWaits = LockWatch::waitingAcquisitionsOnThisThread() - waitsBefore;
            const auto listenerAllocations = guard.allocations();
            if (lockWaits != 0 || listenerAllocations != 0)
                heavyListeners.addIfNotAlreadyThere (parameters[k]->getName (64) + " (" + juce::String (lockWaits) +
                                                     " engine-lock acquisitions, " +
                                                     juce::String (listenerAllocations) + " allocations)");
        }
        if (! presets.isEmpty() && round % 4 == 3)
            plugin.presetManager->loadPreset (presets[(round / 4) % presets.size()]);
        pumpMessages (5);
    }
    movesDone.store (true);
    audio.join();

    EXPECT_TRUE (heavyListeners.isEmpty())
        << "listener work inside a parameter's listener lock: " << heavyListeners.joinIntoString (", ");
    EXPECT_EQ (waits, 0u) << "acquisitions that may wait on the audio thread (" << contended << " of them waited)";
    EXPECT_EQ (posts, 0u) << "messages posted from the audio thread";
    EXPECT_EQ (allocations, 0u) << "over " << blocks << " blocks";
    EXPECT_TRUE (finite);

    if constexpr (requires { plugin.chain->getEffect (0)->effectTree; })
    {
        if (plugin.chain == nullptr)
            return; // a product of the core without the chain engine

        // Changes made on either thread reach the elements through the message thread.
        pumpMessages (100);
        for (auto* effect : plugin.chain->effects)
        {
            const auto& element = effect->effectTree;
            for (int i = 0; i < element.getNumChildren(); ++i)
            {
                const auto id = element.getChild (i).getType();
                const auto name = id.toString();
                if (name.startsWith ("bypass") || name.startsWith ("type") || ! element.hasProperty (id))
                    continue;
                const auto morphed = effect->getMorphedValue (name);
                EXPECT_NEAR (static_cast<float> (static_cast<double> (element.getProperty (id))), morphed,
                             1.0e-5f * (1.0f + std::abs (morphed)))
                    << effect->effectType << " " << name;
            }
        }
    }
}
} // namespace orvane::test
