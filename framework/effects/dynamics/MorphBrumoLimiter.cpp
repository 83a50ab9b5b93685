/*
 * Limits the block in place, channel by channel, and reports how far the level dropped. prepare
 * fixes what depends on the look-ahead: the sizing of the channels and the reported latency.
 * process takes over pending release, ceiling and output gain values before it touches the audio.
 * The output gain is applied after the level measurement, so it does not count as gain reduction.
 */
#include "framework/effects/dynamics/MorphBrumoLimiter.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
using namespace dynamics;

MorphBrumoLimiter::MorphBrumoLimiter (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    constructChannels (2);
}

// Only grows: after six prepared channels, a prepare for two leaves six in place, and process uses
// as many as the block has.
void MorphBrumoLimiter::constructChannels (size_t count)
{
    // Existing channels keep their state; new ones start as after construction.
    if (channels.size() < count)
        channels.resize (count);
}

void MorphBrumoLimiter::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    constructChannels (juce::jmax ((size_t)2, (size_t)spec.numChannels));

    const auto attackMs = (double)readFloat (ChainIds::attack);
    for (auto& channel : channels)
    {
        // The rate goes in before the look-ahead, which is given in ms and has to become a sample
        // count.
        channel.sampleRate = spec.sampleRate;
        channel.setLookahead (attackMs);
    }
    // All channels got the same rate and attack, so the first speaks for them; there are at least
    // two by now.
    latencySamples.store ((int)channels.front().getLookaheadSamples());
    reset();
}

void MorphBrumoLimiter::reset()
{
    for (auto& channel : channels)
        channel.clearState();
}

void MorphBrumoLimiter::updateParameters()
{
    // With nothing pending, the channels keep their last values. The attack is not read here, so a
    // new look-ahead waits for the next prepare.
    if (const auto read = readPendingValues())
    {
        const auto releaseMs = (double)readFloat (ChainIds::release);
        const auto ceiling = (double)gainFromDb (readFloat (ChainIds::thresh));
        for (auto& channel : channels)
        {
            channel.setReleaseMilliseconds (releaseMs);
            channel.ceiling = ceiling;
        }
        outputGain = gainFromDb (readFloat (ChainIds::outGain));
    }
    updateOnState();
}

void MorphBrumoLimiter::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Has to run before the test of isOn, or an effect that is off could not be switched on again.
    updateParameters();
    if (!isOn)
        return;

    const auto& block = context.getOutputBlock();
    const auto measureChannel1 = block.getNumChannels() == 2;
    const auto before = ChannelLevels::measure (block, measureChannel1);

    const auto numChannels = juce::jmin (block.getNumChannels(), channels.size());
    const auto n = block.getNumSamples();
    // Channels in pairs (their release stages and smoothing share the lanes of a vector), an odd one alone.
    for (size_t ch = 0; ch < numChannels; ch += 2)
    {
        if (ch + 1 < numChannels)
            BasicBrumoLimiterChannel<float>::processPair (channels[ch], channels[ch + 1], block.getChannelPointer (ch),
                                                          block.getChannelPointer (ch + 1), n);
        else
            channels[ch].process (block.getChannelPointer (ch), n);
    }

    // Each channel is tested by itself, so a bad sample in one leaves the delay line of another
    // intact.
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = block.getChannelPointer (ch);
        int nonFinite = 0; // an int and a select, a reduction the compiler vectorises
        for (size_t i = 0; i < n; ++i)
            nonFinite |= std::isfinite (samples[i]) ? 0 : 1;
        if (nonFinite != 0)
            channels[ch].clearState(); // a NaN or infinity has passed through the delay line; start clean
    }

    const auto after = ChannelLevels::measure (block, measureChannel1);
    publishGainReduction (gainReductionDb, gainReductionBetween (before, after, measureChannel1));

    if (outputGain != 1.0f)
        block.multiplyBy (outputGain);
}
} // namespace orvane
