#pragma once

// Builds one chain effect from the registry on an element with chosen attributes, and runs audio through it.
// Shared by the dynamics, filter and stereo suites.

#include "tests/framework/engine/EngineFixture.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace orvane::test
{
using Attributes = std::vector<std::pair<juce::Identifier, juce::var>>;

/** The attributes of base with those of extra added (or replacing base's). */
inline Attributes with (Attributes base, const Attributes& extra)
{
    for (const auto& e : extra)
        base.push_back (e);
    return base;
}

/** One effect of a type, switched by switch 1 ("Bypass", so always on) unless told otherwise. Effects
    built earlier in the same harness (for a decoder's encoder) are kept in `built`. */
struct EffectHarness
{
    EffectHarness() = default;
    EffectHarness (const juce::Identifier& type, const Attributes& attributes, int onMacro = 1)
    {
        add (type, attributes, onMacro);
    }

    /** Builds one more effect after the ones already built; returns it (null when the creator refused). */
    MorphableEffect* add (const juce::Identifier& type, const Attributes& attributes, int onMacro = 1)
    {
        elements.emplace_back (ChainIds::Effect);
        auto& element = elements.back();
        element.setProperty (ChainIds::Type, type.toString(), nullptr);
        element.setProperty (ChainIds::OnMacro, onMacro, nullptr);
        for (const auto& [name, value] : attributes)
            element.setProperty (name, value, nullptr);

        const auto* row = findEffectRegistration (type);
        if (row == nullptr)
            return nullptr;
        EffectBuildContext context{parameters.essentials, element, built};
        auto effect = row->create (context);
        if (effect == nullptr)
            return nullptr;
        effect->setDeferred (false);
        return built.add (effect.release());
    }

    MorphableEffect& effect (int index = -1) { return *built[index < 0 ? built.size() - 1 : index]; }

    template <typename EffectClass> EffectClass& as (int index = -1)
    {
        auto* typed = dynamic_cast<EffectClass*> (&effect (index));
        if (typed == nullptr)
            throw std::runtime_error ("effect has another class");
        return *typed;
    }

    /** Changes an attribute as a morph refresh would, and flags it for the next block. */
    void set (const juce::Identifier& name, const juce::var& value, int index = -1)
    {
        auto& e = effect (index);
        e.effectTree.setProperty (name, value, nullptr);
        MorphableEffect::raiseFlag (e.parametersPending);
    }

    void prepare (double sampleRate, int maximumBlockSize, int numChannels)
    {
        for (auto* e : built)
            e->prepare ({sampleRate, (juce::uint32)maximumBlockSize, (juce::uint32)numChannels});
    }

    /** Runs the buffer through every built effect in order, in blocks of blockSize samples; counts allocations. */
    void run (juce::AudioBuffer<float>& buffer, int blockSize)
    {
        AllocationGuard guard;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock ((size_t)start, (size_t)length);
            for (auto* e : built)
                e->process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        allocations += guard.allocations();
    }

    ChainParameters parameters;
    std::vector<juce::ValueTree> elements;
    juce::OwnedArray<MorphableEffect> built;
    size_t allocations = 0;
};

/** A buffer holding a sine on every channel. */
inline juce::AudioBuffer<float> sineBuffer (int channels, int samples, double frequency, double sampleRate,
                                            float amplitude)
{
    auto buffer = signals::make (channels, samples);
    signals::sine (buffer, frequency, sampleRate, amplitude);
    return buffer;
}

/** RMS of the last `samples` samples of a channel. */
inline double tailRms (const juce::AudioBuffer<float>& buffer, int channel, int samples)
{
    const auto start = buffer.getNumSamples() - samples;
    double sum = 0.0;
    for (int i = start; i < buffer.getNumSamples(); ++i)
        sum += (double)buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / samples);
}

inline double toDb (double linear)
{
    return 20.0 * std::log10 (linear);
}

/** The robustness pass every effect of these families gets: at 44.1 and 96 kHz and block sizes 1, 64 and 4096
    (prepared for 4096), silence and full-scale noise come out finite, and nothing is allocated while
    processing; a four-channel block on a two-channel preparation and a four-channel preparation run too. */
inline void checkRobustness (const juce::Identifier& type, const Attributes& attributes)
{
    SCOPED_TRACE (type.toString().toStdString());
    for (const auto rate : {44100.0, 96000.0})
    {
        for (const auto blockSize : {1, 64, 4096})
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (blockSize));
            EffectHarness harness (type, attributes);
            ASSERT_EQ (harness.built.size(), 1);
            harness.prepare (rate, 4096, 2);

            auto silent = signals::make (2, blockSize == 1 ? 512 : 8192);
            signals::silence (silent);
            harness.run (silent, blockSize);
            EXPECT_TRUE (signals::allFinite (silent));

            auto noisy = signals::make (2, blockSize == 1 ? 512 : 8192);
            signals::noise (noisy, 7, 1.0f);
            harness.run (noisy, blockSize);
            EXPECT_TRUE (signals::allFinite (noisy));
            EXPECT_LT (signals::peak (noisy), 100.0f);
            EXPECT_EQ (harness.allocations, 0u);
        }

        // More channels than prepared, and more than two prepared: never past the state arrays.
        for (const auto preparedChannels : {2, 4})
        {
            EffectHarness harness (type, attributes);
            harness.prepare (rate, 512, preparedChannels);
            auto wide = signals::make (4, 2048);
            signals::noise (wide, 3, 1.0f);
            harness.run (wide, 512);
            EXPECT_TRUE (signals::allFinite (wide));
            EXPECT_EQ (harness.allocations, 0u);
        }
    }
}

/** After a block holding NaN and infinity, the effect returns to finite output within a few blocks. */
inline void checkRecoversAfterNaN (const juce::Identifier& type, const Attributes& attributes)
{
    SCOPED_TRACE (type.toString().toStdString());
    EffectHarness harness (type, attributes);
    harness.prepare (48000.0, 256, 2);

    auto poisoned = signals::make (2, 256);
    signals::noise (poisoned, 5, 0.5f);
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 20, std::numeric_limits<float>::infinity());
    harness.run (poisoned, 256);

    // Two seconds may pass through a delay line before it is clean; after that every block is finite.
    auto settle = signals::make (2, 96000);
    signals::noise (settle, 6, 0.5f);
    harness.run (settle, 256);

    auto after = signals::make (2, 4096);
    signals::noise (after, 8, 0.5f);
    harness.run (after, 256);
    EXPECT_TRUE (signals::allFinite (after));
}
} // namespace orvane::test
