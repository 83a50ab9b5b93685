#include "framework/effects/dynamics/SidechainCompressor.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/dynamics/GainLaw.h"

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
    const GainLaw law{threshold, thresholdInverse, ratioInverse - 1.0f};
    float levels[gainLawPiece];

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* out = main.getChannelPointer (ch);
        const auto* k = key.getChannelPointer (ch);
        auto gain = ch < lastGain.size() ? lastGain[ch].load (std::memory_order_relaxed) : 1.0f;
        auto state = envelope.getState ((int)ch);

        for (size_t start = 0; start < n; start += gainLawPiece)
        {
            // The detector's recursion alone (reading the key before main is changed: they may be one
            // memory), then the gains in a loop without state (vectorised).
            const auto m = juce::jmin (gainLawPiece, n - start);
            for (size_t i = 0; i < m; ++i)
                levels[i] = envelope.step (state, k[start + i]);
            law.apply (out + start, levels, m);
            gain = law (levels[m - 1]);
        }
        envelope.setState ((int)ch, state);

        if (ch < lastGain.size())
            lastGain[ch].store (std::isfinite (gain) ? gain : 1.0f, std::memory_order_relaxed);
    }

    envelope.sanitise();
}
} // namespace orvane::dynamics
