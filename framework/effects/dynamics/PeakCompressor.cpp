#include "framework/effects/dynamics/PeakCompressor.h"

#include "framework/effects/dynamics/GainLaw.h"

namespace orvane::dynamics
{
PeakCompressor::PeakCompressor() noexcept
{
    update();
}

void PeakCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    envelope.prepare (spec.sampleRate, (int)spec.numChannels);
    update();
}

void PeakCompressor::reset() noexcept
{
    envelope.reset();
}

void PeakCompressor::setThreshold (float decibels) noexcept
{
    thresholdDb = decibels;
    update();
}

void PeakCompressor::setRatio (float newRatio) noexcept
{
    ratio = newRatio;
    update();
}

void PeakCompressor::setAttack (float milliseconds) noexcept
{
    attackMs = milliseconds;
    update();
}

void PeakCompressor::setRelease (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    update();
}

void PeakCompressor::update() noexcept
{
    threshold = juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;
    envelope.setAttack (attackMs);
    envelope.setRelease (releaseMs);
}

void PeakCompressor::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), (size_t)envelope.getNumChannels());
    const auto n = block.getNumSamples();
    const auto law = getGainLaw();
    float levels[2][gainLawPiece];

    // Channels in pairs: each follower step waits on the one before it, so two independent channels in
    // one loop run in the time of one. Then the gains, in a loop without state (vectorised).
    for (size_t ch = 0; ch < channels; ch += 2)
    {
        const auto pair = ch + 1 < channels;
        auto* first = block.getChannelPointer (ch);
        auto* second = pair ? block.getChannelPointer (ch + 1) : nullptr;
        auto firstState = envelope.getState ((int)ch);
        auto secondState = pair ? envelope.getState ((int)ch + 1) : 0.0f;

        for (size_t start = 0; start < n; start += gainLawPiece)
        {
            const auto m = juce::jmin (gainLawPiece, n - start);
            if (pair)
            {
                for (size_t i = 0; i < m; ++i)
                {
                    levels[0][i] = envelope.step (firstState, first[start + i]);
                    levels[1][i] = envelope.step (secondState, second[start + i]);
                }
                law.apply (first + start, levels[0], m);
                law.apply (second + start, levels[1], m);
            }
            else
            {
                for (size_t i = 0; i < m; ++i)
                    levels[0][i] = envelope.step (firstState, first[start + i]);
                law.apply (first + start, levels[0], m);
            }
        }

        envelope.setState ((int)ch, firstState);
        if (pair)
            envelope.setState ((int)ch + 1, secondState);
    }
}
} // namespace orvane::dynamics
