/*
 * Splits each block into parts no longer than the prepared size, runs the two engines next to the
 * morph position on copies of the same input, and sums them by gain into the wet signal. The
 * setters only store values or pass them on; position takes effect when the next part picks its
 * pair. prepare must come first, as it sizes the buffers the parts are copied through.
 */
#include "framework/effects/convolution/MultiConvolutionProcessor.h"

#include <cmath>

namespace orvane
{
MultiConvolutionProcessor::MultiConvolutionProcessor() = default;
MultiConvolutionProcessor::~MultiConvolutionProcessor() = default;

void MultiConvolutionProcessor::prepare (const juce::dsp::ProcessSpec& spec, WaitBudget* wait)
{
    channels = juce::jlimit<size_t> (1, 2, spec.numChannels);
    // At least 1, because process advances by this amount and a step of 0 would never end its
    // loop.
    maximumBlockSize = juce::jmax<size_t> (1, spec.maximumBlockSize);
    const juce::dsp::ProcessSpec local { spec.sampleRate, static_cast<juce::uint32> (maximumBlockSize),
                                         static_cast<juce::uint32> (channels) };

    for (auto& slot : slots)
    {
        slot.engine.prepare (local, wait);
        slot.gain.prepare (local);
        slot.gain.setRampDurationSeconds (0.2);
    }

    mixer.prepare (local);
    dryCopy.setSize (static_cast<int> (channels), static_cast<int> (maximumBlockSize));
    work.setSize (static_cast<int> (channels), static_cast<int> (maximumBlockSize));
    dryCopy.clear();
    work.clear();
}

void MultiConvolutionProcessor::reset() noexcept
{
    for (auto& slot : slots)
        slot.engine.reset();

    mixer.reset();
}

void MultiConvolutionProcessor::setMix (float mix) noexcept
{
    mixer.setWetMixProportion (std::isfinite (mix) ? juce::jlimit (0.0f, 1.0f, mix) : 0.0f);
}

void MultiConvolutionProcessor::setPosition (float newPosition) noexcept
{
    // A NaN would fail both comparisons in pairFor and reach the last pair's gains, so anything
    // not finite becomes 0.
    position = std::isfinite (newPosition) ? newPosition : 0.0f;
}

void MultiConvolutionProcessor::setImpulseResponseName (int engine, const juce::String& name,
                                                        const ImpulseResponseNaming& naming) noexcept
{
    if (juce::isPositiveAndBelow (engine, numEngines))
        slots[static_cast<size_t> (engine)].engine.setName (name, naming);
}

void MultiConvolutionProcessor::serviceLoads (WaitBudget* offline) noexcept
{
    for (auto& slot : slots)
        slot.engine.serviceLoads (offline);
}

MultiConvolutionProcessor::Pair MultiConvolutionProcessor::pairFor (float x) noexcept
{
    if (x < 0.33f)
        return { 0, 1, x / 0.33f };
    if (x < 0.66f)
        return { 1, 2, (x - 0.33f) / 0.33f };
    // The last section is 0.34 wide so that position 1 gives t = 1.
    return { 2, 3, (x - 0.66f) / 0.34f };
}

float MultiConvolutionProcessor::getEngineGain (int engine) const noexcept
{
    // This is the target gain, not the value the ramp has reached.
    return juce::isPositiveAndBelow (engine, numEngines) ? slots[static_cast<size_t> (engine)].gain.getGainLinear()
                                                         : 0.0f;
}

bool MultiConvolutionProcessor::isEngineCleared (int engine) const noexcept
{
    return juce::isPositiveAndBelow (engine, numEngines) && engineCleared[static_cast<size_t> (engine)];
}

void MultiConvolutionProcessor::process (juce::dsp::AudioBlock<float> block) noexcept
{
    auto used = block.getSubsetChannelBlock (0, juce::jmin (channels, block.getNumChannels()));

    // With a maximum of 512, a block of 1200 samples is processed as 512, 512 and 176.
    for (size_t start = 0; start < used.getNumSamples(); start += maximumBlockSize)
        processPart (used.getSubBlock (start, juce::jmin (maximumBlockSize, used.getNumSamples() - start)));
}

void MultiConvolutionProcessor::processPart (juce::dsp::AudioBlock<float> part) noexcept
{
    // The dry signal has to be taken before part is cleared below, since part then collects the
    // wet sum.
    mixer.pushDrySamples (part);

    for (size_t ch = 0; ch < part.getNumChannels(); ++ch)
        dryCopy.copyFrom (static_cast<int> (ch), 0, part.getChannelPointer (ch), static_cast<int> (part.getNumSamples()));

    const auto pair = pairFor (position);

    part.clear();
    processEngine (pair.first, part, 1.0f - pair.t);
    processEngine (pair.second, part, pair.t);

    for (int k = 0; k < numEngines; ++k)
    {
        auto& cleared = engineCleared[static_cast<size_t> (k)];

        // Moving from 0.2 to 0.5 changes the pair from 0 and 1 to 1 and 2: engine 0 is reset in
        // that part, and its flag spares it further resets until it has been active again.
        if (k == pair.first || k == pair.second)
            cleared = false;
        else if (! cleared)
        {
            slots[static_cast<size_t> (k)].engine.reset();
            cleared = true;
        }
    }

    mixer.mixWetSamples (part);
}

void MultiConvolutionProcessor::processEngine (int engine, juce::dsp::AudioBlock<float> output, float gain) noexcept
{
    auto& slot = slots[static_cast<size_t> (engine)];
    const auto numSamples = output.getNumSamples();

    juce::dsp::AudioBlock<float> workBlock (work);
    auto workPart = workBlock.getSubsetChannelBlock (0, output.getNumChannels()).getSubBlock (0, numSamples);
    // Each engine works in place, so the second needs a fresh copy of the input, not the first
    // one's result.
    workPart.copyFrom (juce::dsp::AudioBlock<float> (dryCopy)
                           .getSubsetChannelBlock (0, output.getNumChannels())
                           .getSubBlock (0, numSamples));

    slot.engine.process (workPart);

    // Sets only the target; the ramp advances in the process call below, so it stands still while
    // an engine is outside the pair.
    slot.gain.setGainLinear (gain);
    juce::dsp::ProcessContextReplacing<float> context (workPart);
    slot.gain.process (context);

    output.add (workPart);
}
} // namespace orvane
