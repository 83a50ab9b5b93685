/*
 * Follows the peak level of a key signal and scales the main signal by the gain that level gives,
 * then leaves the last gain of the first two channels for meters. The follower states run on from
 * block to block until reset.
 */
#include "framework/effects/dynamics/SidechainCompressor.h"

#include "framework/effects/dynamics/FeedForwardLoop.h"

namespace orvane::dynamics
{
SidechainCompressor::SidechainCompressor() noexcept : FeedForwardSettings (Rule::soundRanges, 0.0f, 1.0f)
{
    for (auto& g : lastGain)
        g.store (1.0f);
}

void SidechainCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    envelope.prepare (spec.sampleRate, (int)spec.numChannels);
    update();
}

void SidechainCompressor::reset() noexcept
{
    envelope.reset();
}

void SidechainCompressor::process (const juce::dsp::AudioBlock<float>& main,
                                   const juce::dsp::AudioBlock<const float>& key, KeyFilter* keyFilter) noexcept
{
    auto channels = juce::jmin (main.getNumChannels(), key.getNumChannels(), (size_t)envelope.getNumChannels());
    // Each channel needs its own filter state, so the filter's count also limits how many are
    // processed.
    if (keyFilter != nullptr)
        channels = juce::jmin (channels, keyFilter->getNumChannels());
    const auto law = getGainLaw();
    const auto levels = processFeedForward (PeakDetector{envelope, keyFilter}, law, main, key, channels, {});
    if (keyFilter != nullptr)
        keyFilter->snapStates();

    // The meters read the gain of each channel's last sample; a channel the block lacks (or an empty
    // block) keeps the value it had.
    if (juce::jmin (main.getNumSamples(), key.getNumSamples()) > 0)
        for (size_t c = 0; c < juce::jmin (channels, lastGain.size()); ++c)
        {
            // Works the gain out again from the channel's final level: at ratio 4, a level 4 times
            // the threshold gives 4^-0.75, about 0.35.
            const auto gain = law (levels[c]);
            lastGain[c].store (std::isfinite (gain) ? gain : 1.0f, std::memory_order_relaxed);
        }

    envelope.sanitise();
}
} // namespace orvane::dynamics
