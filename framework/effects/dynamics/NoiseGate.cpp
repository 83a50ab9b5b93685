#include "framework/effects/dynamics/NoiseGate.h"

#include "framework/effects/dynamics/GainLaw.h"

namespace orvane::dynamics
{
NoiseGate::NoiseGate() noexcept
{
    rmsFilter.setAttack (0.0f);
    rmsFilter.setRelease (50.0f);
    update();
}

void NoiseGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    rmsFilter.prepare (spec.sampleRate, (int)spec.numChannels);
    envelopeFilter.prepare (spec.sampleRate, (int)spec.numChannels);
    update();
}

void NoiseGate::reset() noexcept
{
    rmsFilter.reset();
    envelopeFilter.reset();
}

void NoiseGate::setThreshold (float decibels) noexcept
{
    thresholdDb = decibels;
    update();
}

void NoiseGate::setRatio (float newRatio) noexcept
{
    ratio = newRatio;
    update();
}

void NoiseGate::setAttack (float milliseconds) noexcept
{
    attackMs = milliseconds;
    update();
}

void NoiseGate::setRelease (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    update();
}

void NoiseGate::update() noexcept
{
    threshold = juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    envelopeFilter.setAttack (attackMs);
    envelopeFilter.setRelease (releaseMs);
}

void NoiseGate::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), (size_t)envelopeFilter.getNumChannels());
    const auto n = block.getNumSamples();
    const GateLaw law{threshold, thresholdInverse, ratio - 1.0f};
    float levels[2][gainLawPiece];

    // Channels in pairs, as the compressor does: each follower step waits on the one before it, so two
    // independent channels in one loop run in the time of one. Then the gains, in a loop without state.
    for (size_t ch = 0; ch < channels; ch += 2)
    {
        const auto pair = ch + 1 < channels;
        auto* first = block.getChannelPointer (ch);
        auto* second = pair ? block.getChannelPointer (ch + 1) : nullptr;
        auto firstRms = rmsFilter.getState ((int)ch), firstEnvelope = envelopeFilter.getState ((int)ch);
        auto secondRms = pair ? rmsFilter.getState ((int)ch + 1) : 0.0f;
        auto secondEnvelope = pair ? envelopeFilter.getState ((int)ch + 1) : 0.0f;

        for (size_t start = 0; start < n; start += gainLawPiece)
        {
            const auto m = juce::jmin (gainLawPiece, n - start);
            if (pair)
            {
                for (size_t i = 0; i < m; ++i)
                {
                    levels[0][i] = envelopeFilter.step (firstEnvelope, rmsFilter.step (firstRms, first[start + i]));
                    levels[1][i] = envelopeFilter.step (secondEnvelope, rmsFilter.step (secondRms, second[start + i]));
                }
                law.apply (first + start, levels[0], m);
                law.apply (second + start, levels[1], m);
            }
            else
            {
                for (size_t i = 0; i < m; ++i)
                    levels[0][i] = envelopeFilter.step (firstEnvelope, rmsFilter.step (firstRms, first[start + i]));
                law.apply (first + start, levels[0], m);
            }
        }

        rmsFilter.setState ((int)ch, firstRms);
        envelopeFilter.setState ((int)ch, firstEnvelope);
        if (pair)
        {
            rmsFilter.setState ((int)ch + 1, secondRms);
            envelopeFilter.setState ((int)ch + 1, secondEnvelope);
        }
    }
}
} // namespace orvane::dynamics
