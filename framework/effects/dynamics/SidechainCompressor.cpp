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
    float levels[2][gainLawPiece];

    // Channels in pairs, so that the two detector recursions overlap; per piece the detectors read the
    // key before main is changed (they may be one memory), then the gains run in a vectorised loop.
    for (size_t ch = 0; ch < channels; ch += 2)
    {
        const auto count = ch + 1 < channels ? 2 : 1;
        float* out[2] = {main.getChannelPointer (ch), count == 2 ? main.getChannelPointer (ch + 1) : nullptr};
        const float* k[2] = {key.getChannelPointer (ch), count == 2 ? key.getChannelPointer (ch + 1) : nullptr};
        float gain[2], state[2];
        for (int c = 0; c < count; ++c)
        {
            gain[c] = ch + (size_t)c < lastGain.size() ? lastGain[ch + (size_t)c].load (std::memory_order_relaxed) : 1.0f;
            state[c] = envelope.getState ((int)ch + c);
        }

        for (size_t start = 0; start < n; start += gainLawPiece)
        {
            const auto m = juce::jmin (gainLawPiece, n - start);
            if (count == 2)
            {
                for (size_t i = 0; i < m; ++i)
                {
                    levels[0][i] = envelope.step (state[0], k[0][start + i]);
                    levels[1][i] = envelope.step (state[1], k[1][start + i]);
                }
            }
            else
            {
                for (size_t i = 0; i < m; ++i)
                    levels[0][i] = envelope.step (state[0], k[0][start + i]);
            }

            for (int c = 0; c < count; ++c)
            {
                law.apply (out[c] + start, levels[c], m);
                gain[c] = law (levels[c][m - 1]);
            }
        }

        for (int c = 0; c < count; ++c)
        {
            envelope.setState ((int)ch + c, state[c]);
            if (ch + (size_t)c < lastGain.size())
                lastGain[ch + (size_t)c].store (std::isfinite (gain[c]) ? gain[c] : 1.0f, std::memory_order_relaxed);
        }
    }

    envelope.sanitise();
}
} // namespace orvane::dynamics
