/*
 * Sweeps a chain of all-pass stages with an LFO and mixes the result with the dry signal. For each
 * block, process works out the cutoffs and coefficients for the update points that fall in it,
 * saves the dry samples, runs processChannels on channel pairs, mixes, and then moves the shared
 * update counter on. Stage states, last outputs, coefficient and counter carry over between
 * blocks, so splitting a signal into blocks keeps the update points in place. prepare sizes every
 * buffer and must run before process.
 */
#include "framework/effects/modulation/Phaser.h"

#include <cmath>

namespace orvane
{
template <typename SampleType>
Phaser<SampleType>::Phaser()
{
    // One generator for every waveform: changing the waveform never touches the oscillator's function.
    osc.initialise ([this] (SampleType x) { return waveform (lfoType, x); });
    dryWet.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    // Gives the stages a valid coefficient for the default cutoff and sample rate; prepare
    // computes it again for the real rate.
    currentCoefficient = stageCoefficient (currentCutoff);
}

template <typename SampleType>
SampleType Phaser<SampleType>::waveform (int type, SampleType x) noexcept
{
    if (type == sine)
        return std::sin (x);

    // b is the position in the cycle, 0 to 1, shifted by a quarter so that the triangle starts at
    // zero: x = -pi gives b = 0.25 and 4 * 0.25 - 1 = 0. The floor wraps the end of the range,
    // where x = pi gives 1.25 and so 0.25 again.
    auto b = (x + pi) / (static_cast<SampleType> (2) * pi) + static_cast<SampleType> (0.25);
    b -= std::floor (b);

    switch (type)
    {
        case triangle: return b < static_cast<SampleType> (0.5) ? 4 * b - 1 : 3 - 4 * b;
        case risingSaw: return 2 * b - 1;
        case fallingSaw: return (1 - b) * 2 - 1;
        default: return b < static_cast<SampleType> (0.5) ? 1 : -1;
    }
}

template <typename SampleType>
void Phaser<SampleType>::setRate (SampleType newRateHz)
{
    rate = juce::jmax (static_cast<SampleType> (0), newRateHz);
    update();
}

template <typename SampleType>
void Phaser<SampleType>::setDepth (SampleType newDepth)
{
    depth = newDepth;
    update();
}

template <typename SampleType>
void Phaser<SampleType>::setCentreFrequency (SampleType newCentreHz)
{
    // The logarithm has no value at or below 0 Hz; the bottom of the sweep range stands in below it.
    centreFrequency = juce::jmax (static_cast<SampleType> (20), newCentreHz);
    // Position on a log scale from 20 Hz to the highest cutoff: with a top of 20 kHz, 1300 Hz
    // gives log10 (65) / 3, about 0.6. process reads this directly, so update is not called.
    normCentreFrequency = juce::mapFromLog10 (centreFrequency, static_cast<SampleType> (20), highestCutoff());
}

template <typename SampleType>
void Phaser<SampleType>::setFeedback (SampleType newFeedback)
{
    feedback = newFeedback;
    update();
}

template <typename SampleType>
void Phaser<SampleType>::setMix (SampleType newMix)
{
    mix = newMix;
    update();
}

template <typename SampleType>
void Phaser<SampleType>::setLfoType (int newType) noexcept
{
    if (newType >= sine && newType <= squareAlias)
        lfoType = newType;
}

template <typename SampleType>
SampleType Phaser<SampleType>::highestCutoff() const noexcept
{
    // Stays below half the sample rate, where the tangent in stageCoefficient has its pole: 32 kHz
    // gives 15680 Hz, 44.1 kHz gives 20000 Hz.
    return static_cast<SampleType> (juce::jmin (20000.0, 0.49 * sampleRate));
}

template <typename SampleType>
SampleType Phaser<SampleType>::stageCoefficient (SampleType cutoffHz) const noexcept
{
    // For cutoffs between 0 and half the sample rate g is positive and finite, so the result lies
    // between 0 and 1. At 1000 Hz and 44.1 kHz, g is about 0.071 and the result about 0.067.
    const auto g = static_cast<SampleType> (std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate));
    return g / (1 + g);
}

template <typename SampleType>
void Phaser<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    currentCoefficient = stageCoefficient (currentCutoff);

    dryWet.prepare (spec);
    feedbackVolume.resize (spec.numChannels);
    lastOutput.resize (spec.numChannels);
    stageStates.resize (spec.numChannels);

    auto specDown = spec;
    specDown.sampleRate /= static_cast<double> (maxUpdateCounter);
    // The extra one covers the rounding: 5 samples starting on an update point contain two
    // updates, at samples 0 and 4, and 5 / 4 + 1 = 2.
    specDown.maximumBlockSize = specDown.maximumBlockSize / static_cast<juce::uint32> (maxUpdateCounter) + 1;
    osc.prepare (specDown);
    bufferFrequency.setSize (1, static_cast<int> (specDown.maximumBlockSize), false, false, true);
    feedbackGains.setSize (2, static_cast<int> (spec.maximumBlockSize), false, false, true);
    updateCoefficients.resize (specDown.maximumBlockSize);

    // The order matters: update sets the targets, and the smoothers' reset then jumps to them, so
    // playback starts at the set values instead of gliding there.
    update();
    reset();
}

template <typename SampleType>
void Phaser<SampleType>::reset() noexcept
{
    std::fill (lastOutput.begin(), lastOutput.end(), static_cast<SampleType> (0));
    for (auto& states : stageStates)
        states.fill (0);
    osc.reset();
    dryWet.reset();
    // This smoother advances once per update point, not per sample, so it is timed at the reduced
    // rate: at 48 kHz, 600 steps of 4 samples make 50 ms.
    oscVolume.reset (sampleRate / static_cast<double> (maxUpdateCounter), 0.05);
    for (auto& volume : feedbackVolume)
        volume.reset (sampleRate, 0.05);
    // Makes the next sample processed an update point.
    updateCounter = 0;
}

// Hands the stored settings to the oscillator, smoothers and mixer. Before prepare there are no
// feedback smoothers yet, so the loop does nothing, which is why prepare calls this again after
// sizing them.
template <typename SampleType>
void Phaser<SampleType>::update()
{
    osc.setFrequency (rate);
    oscVolume.setTargetValue (depth * static_cast<SampleType> (0.5));
    dryWet.setWetMixProportion (mix);
    for (auto& volume : feedbackVolume)
        volume.setTargetValue (feedback);
}

template <typename SampleType>
template <size_t numChannels>
void Phaser<SampleType>::processChannels (const juce::dsp::AudioBlock<const SampleType>& input,
                                          const juce::dsp::AudioBlock<SampleType>& output, size_t firstChannel,
                                          int numUpdates) noexcept
{
    // The channels' states side by side in double-precision locals, so that each line of the all-pass below
    // is one vector operation on both channels; the block's feedback gains are read out first.
    const auto numSamples = output.getNumSamples();
    const SampleType* in[numChannels];
    SampleType* out[numChannels];
    const SampleType* gains[numChannels];
    alignas (16) double states[numStages][numChannels];
    alignas (16) double last[numChannels];
    for (size_t c = 0; c < numChannels; ++c)
    {
        const auto channel = firstChannel + c;
        in[c] = input.getChannelPointer (channel);
        out[c] = output.getChannelPointer (channel);
        for (size_t stage = 0; stage < numStages; ++stage)
            states[stage][c] = stageStates[channel][stage];
        last[c] = lastOutput[channel];

        // Indexed by place in the pair, not by channel: the buffer has two rows, which each pair
        // overwrites in turn.
        auto* g = feedbackGains.getWritePointer (static_cast<int> (c));
        auto& volume = feedbackVolume[channel];
        if (volume.isSmoothing())
            for (size_t i = 0; i < numSamples; ++i)
                g[i] = volume.getNextValue();
        else
            std::fill (g, g + numSamples, volume.getTargetValue());
        gains[c] = g;
    }

    // A local copy, because each pair must start from the same counter; process advances the
    // member once all pairs are done.
    auto counter = updateCounter;
    int k = 0;

    // A first-order TPT all-pass, v = G (x - s), y = v + s, s' = y + v, output 2 y - x, written as
    // y = a x + b s, s' = c x + d s. Two stages in a row give a (a x + b s1) + b s2 = a^2 x + (a b s1 + b s2):
    // the pair's output depends on x through one multiply-add, which halves the chain each sample waits on
    // (the feedback makes every sample wait for the one before).
    double toOutput = 0, fromState = 0, toState = 0, keepState = 0, toPairOutput = 0, fromFirstState = 0;
    // For G = 0.25: toOutput -0.5, fromState 1.5, toState 0.5, keepState 0.5, toPairOutput 0.25,
    // fromFirstState -0.75.
    const auto setCoefficient = [&] (double G)
    {
        toOutput = 2 * G - 1;
        fromState = 2 - 2 * G;
        toState = 2 * G;
        keepState = 1 - 2 * G;
        toPairOutput = toOutput * toOutput;
        fromFirstState = toOutput * fromState;
    };
    setCoefficient (currentCoefficient);

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Starting at counter 3, a block of six samples updates at samples 1 and 5; sample 0 still
        // uses the previous block's coefficient. The k test keeps the index within the values
        // process has computed.
        if (counter == 0 && k < numUpdates)
            setCoefficient (updateCoefficients[static_cast<size_t> (k++)]);
        counter = counter + 1 == maxUpdateCounter ? 0 : counter + 1;

        alignas (16) double x[numChannels];
        // The feedback is subtracted and comes one sample late; last already includes the gain.
        for (size_t c = 0; c < numChannels; ++c)
            x[c] = static_cast<double> (in[c][i]) - last[c];
        for (size_t stage = 0; stage < numStages; stage += 2)
            for (size_t c = 0; c < numChannels; ++c)
            {
                // Both old states are read before either is overwritten, and x changes last, since
                // the three lines before it need the pair's input.
                const auto first = states[stage][c], second = states[stage + 1][c];
                const auto between = toOutput * x[c] + fromState * first;
                states[stage][c] = toState * x[c] + keepState * first;
                states[stage + 1][c] = toState * between + keepState * second;
                x[c] = toPairOutput * x[c] + (fromFirstState * first + fromState * second);
            }
        for (size_t c = 0; c < numChannels; ++c)
        {
            out[c][i] = static_cast<SampleType> (x[c]);
            last[c] = x[c] * static_cast<double> (gains[c][i]);
        }
    }

    for (size_t c = 0; c < numChannels; ++c)
    {
        const auto channel = firstChannel + c;
        for (size_t stage = 0; stage < numStages; ++stage)
            stageStates[channel][stage] = states[stage][c];
        lastOutput[channel] = last[c];
    }
}

template <typename SampleType>
void Phaser<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    const auto& inputBlock = context.getInputBlock();
    auto& outputBlock = context.getOutputBlock();
    // Channels beyond the prepared count have no state and are left untouched.
    const auto numChannels = juce::jmin (outputBlock.getNumChannels(), lastOutput.size());
    const auto numSamples = outputBlock.getNumSamples();

    if (context.isBypassed)
    {
        outputBlock.copyFrom (inputBlock);
        return;
    }

    if (numChannels == 0 || numSamples == 0)
        return;

    // A block longer than prepared runs in prepared lengths (the per-sample buffers are sized for those).
    const auto longest = static_cast<size_t> (feedbackGains.getNumSamples());
    // Each piece fits the buffers, so the recursion goes one level deep: prepared for 512, a block
    // of 1200 runs as 512, 512 and 176. The longest > 0 test stops the loop from standing still
    // when nothing has been prepared.
    if (numSamples > longest)
    {
        for (size_t start = 0; longest > 0 && start < numSamples; start += longest)
        {
            auto piece = outputBlock.getSubBlock (start, juce::jmin (longest, numSamples - start));
            process (juce::dsp::ProcessContextReplacing<SampleType> (piece));
        }
        return;
    }

    int numUpdates = 0;
    // A dry run of the counter in processChannels, so that both agree on the number of updates.
    for (auto counter = updateCounter, i = 0; i < static_cast<int> (numSamples); ++i)
    {
        if (counter == 0)
            ++numUpdates;
        counter = (counter + 1) % maxUpdateCounter;
    }

    numUpdates = juce::jmin (numUpdates, bufferFrequency.getNumSamples());
    const auto top = highestCutoff();
    auto* cutoffs = bufferFrequency.getWritePointer (0);

    if (numUpdates > 0)
    {
        auto freqBlock = juce::dsp::AudioBlock<SampleType> (bufferFrequency).getSubBlock (0, static_cast<size_t> (numUpdates));
        // The oscillator adds its wave to what the block holds, so old cutoffs must be cleared
        // first.
        freqBlock.clear();
        osc.process (juce::dsp::ProcessContextReplacing<SampleType> (freqBlock));
        freqBlock.multiplyBy (oscVolume);

        // juce::mapToLog10 (c, 20, top), its logarithms taken once per block.
        const auto logBottom = std::log10 (static_cast<SampleType> (20)), logTop = std::log10 (top);
        for (int k = 0; k < numUpdates; ++k)
        {
            // The sweep flattens at the ends of the range instead of leaving it. With a top of 20
            // kHz, c = 0 gives 20 Hz, 0.5 about 632 Hz and 1 gives 20 kHz.
            const auto c = juce::jlimit (static_cast<SampleType> (0), static_cast<SampleType> (1),
                                         cutoffs[k] + normCentreFrequency);
            cutoffs[k] = std::pow (static_cast<SampleType> (10), c * (logTop - logBottom) + logBottom);
            updateCoefficients[static_cast<size_t> (k)] = stageCoefficient (cutoffs[k]);
        }
    }

    const auto block = outputBlock.getSubsetChannelBlock (0, numChannels);
    // Must come before the channels are processed, which overwrites these samples in place.
    dryWet.pushDrySamples (inputBlock.getSubsetChannelBlock (0, numChannels));

    // Channels in pairs, so that the two all-pass chains run side by side.
    for (size_t channel = 0; channel < numChannels; channel += 2)
    {
        if (channel + 1 < numChannels)
            processChannels<2> (inputBlock, block, channel, numUpdates);
        else
            processChannels<1> (inputBlock, block, channel, numUpdates);
    }

    // Keeps the last coefficient for the samples before the next update point. A block of one to
    // three samples may contain no update, and then the old values stay in force.
    if (numUpdates > 0)
    {
        currentCutoff = cutoffs[numUpdates - 1];
        currentCoefficient = updateCoefficients[static_cast<size_t> (numUpdates - 1)];
    }

    dryWet.mixWetSamples (block);
    // Matches the count kept per sample in processChannels: from 3, six samples lead to 9 % 4 = 1.
    updateCounter = static_cast<int> ((static_cast<size_t> (updateCounter) + numSamples) % maxUpdateCounter);

    // A non-finite input would otherwise stay in the stages and the feedback for ever.
    for (size_t channel = 0; channel < numChannels; ++channel)
        if (! std::isfinite (lastOutput[channel]) || ! std::isfinite (stageStates[channel][numStages - 1]))
        {
            // One bad channel clears the state of all of them, so there is nothing left to check
            // after it. The LFO and smoothers run on, and the output already written stays as it
            // is.
            std::fill (lastOutput.begin(), lastOutput.end(), static_cast<SampleType> (0));
            for (auto& states : stageStates)
                states.fill (0);
            break;
        }
}

// Pairs with the extern template in the header: the member definitions are in this source file, so
// another sample type would need its own line here.
template class Phaser<float>;
} // namespace orvane
