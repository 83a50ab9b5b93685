#pragma once

#include "tests/framework/engine/EngineFixture.h"

#include "framework/identifiers/ChainIds.h"

#include <juce_dsp/juce_dsp.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace orvane::test
{
/** An "Effect" element of the given type with the given attributes. "OnMacro" 1 (the fixture's
    "Bypass" switch) keeps the effect on unless the attributes name another switch. */
inline juce::ValueTree effectElement (const juce::Identifier& type,
                                      std::initializer_list<std::pair<juce::Identifier, juce::var>> attributes)
{
    juce::ValueTree element (ChainIds::Effect);
    element.setProperty (ChainIds::Type, type.toString(), nullptr);
    element.setProperty (ChainIds::OnMacro, 1, nullptr);
    for (const auto& [name, value] : attributes)
        element.setProperty (name, value, nullptr);
    return element;
}

/** Adds a parameter element binding an attribute to macro 1 with the given morph values. */
inline void addMorphs (juce::ValueTree& element, const juce::Identifier& parameter, std::initializer_list<float> values)
{
    juce::ValueTree child (parameter);
    child.setProperty (ChainIds::Macro, 1, nullptr);
    child.setProperty (ChainIds::Analoger, 0, nullptr);
    for (auto value : values)
    {
        juce::ValueTree morph (ChainIds::Morph);
        morph.setProperty (ChainIds::Val, value, nullptr);
        child.appendChild (morph, nullptr);
    }
    element.appendChild (child, nullptr);
}

/** One effect built on its own parameter lists (four macros, four switches: 1 "Bypass", 2 to 4 off). */
template <typename Effect>
struct LoneEffect
{
    explicit LoneEffect (juce::ValueTree elementIn) : element (std::move (elementIn))
    {
        effect = std::make_unique<Effect> (parameters.essentials, element);
    }

    void prepare (double sampleRate, int blockSize = 512, int numChannels = 2)
    {
        effect->prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (numChannels) });
    }

    /** Runs the buffer through the effect in blocks of blockSize samples. */
    void run (juce::AudioBuffer<float>& buffer, int blockSize = 512)
    {
        juce::dsp::AudioBlock<float> whole (buffer);
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            auto block = whole.getSubBlock (static_cast<size_t> (start),
                                            static_cast<size_t> (juce::jmin (blockSize, buffer.getNumSamples() - start)));
            effect->process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    /** Runs numSamples of silence through the effect (to let glides settle). */
    void runSilence (int numSamples, int numChannels = 2)
    {
        juce::AudioBuffer<float> silence (numChannels, numSamples);
        silence.clear();
        run (silence);
    }

    ChainParameters parameters;
    juce::ValueTree element;
    std::unique_ptr<Effect> effect;
};

/** The index of the sample with the largest magnitude in a channel. */
inline int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    int best = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}
} // namespace orvane::test
