#include "framework/effects/dynamics/SidechainCompressor.h"

#include "framework/effects/dynamics/DynamicsMath.h"

namespace orvane::dynamics
{
SidechainCompressor::SidechainCompressor() noexcept
{
    for (auto& g : lastGain)
        g.store (1.0f);
    update();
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

void SidechainCompressor::setAttack (float milliseconds) noexcept
{
    attack = milliseconds;
    update();
}

void SidechainCompressor::setRelease (float milliseconds) noexcept
{
    release = milliseconds;
    update();
}

void SidechainCompressor::setThresholdDb (float decibels) noexcept
{
    thresholdDb = soundThresholdDb (decibels);
    update();
}

void SidechainCompressor::setRatio (float newRatio) noexcept
{
    ratio = soundRatio (newRatio);
    update();
}

void SidechainCompressor::update() noexcept
{
    threshold = (float)std::pow (10.0, 0.05 * (double)thresholdDb);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;
    envelope.setAttack (attack);
    envelope.setRelease (release);
}

void SidechainCompressor::process (const juce::dsp::AudioBlock<float>& main,
                                   const juce::dsp::AudioBlock<const float>& key) noexcept
{
    const auto channels = juce::jmin (main.getNumChannels(), key.getNumChannels(), (size_t)envelope.getNumChannels());
    const auto n = juce::jmin (main.getNumSamples(), key.getNumSamples());
    const auto exponent = ratioInverse - 1.0f;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* out = main.getChannelPointer (ch);
        const auto* k = key.getChannelPointer (ch);
        auto gain = ch < lastGain.size() ? lastGain[ch].load (std::memory_order_relaxed) : 1.0f;

        for (size_t i = 0; i < n; ++i)
        {
            const auto env = envelope.processSample ((int)ch, k[i]);
            gain = env < threshold ? 1.0f : std::pow (env * thresholdInverse, exponent);
            out[i] *= gain;
        }

        if (ch < lastGain.size())
            lastGain[ch].store (std::isfinite (gain) ? gain : 1.0f, std::memory_order_relaxed);
    }

    envelope.sanitise();
}
} // namespace orvane::dynamics
