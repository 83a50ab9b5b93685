#include "framework/effects/dynamics/StagedLimiter.h"

#include <cmath>
#include <cstring>

namespace orvane::dynamics
{
void StagedLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = spec.numChannels;
    firstStage.prepare (spec);
    secondStage.prepare (spec);
    update();
    reset();
}

void StagedLimiter::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
    outputVolume.reset (sampleRate, 0.001);
}

void StagedLimiter::setThreshold (float decibels) noexcept
{
    thresholdDb = decibels;
    update();
}

void StagedLimiter::setRelease (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    update();
}

void StagedLimiter::update() noexcept
{
    firstStage.setThresholdDb (-10.0f);
    firstStage.setRatio (4.0f);
    firstStage.setAttack (2.0f);
    firstStage.setRelease (200.0f);

    secondStage.setThresholdDb (thresholdDb);
    secondStage.setRatio (1000.0f);
    secondStage.setAttack (0.001f);
    secondStage.setRelease (releaseMs);

    // The first stage's make-up (its -10 dB at ratio 4) and the threshold's, as JUCE derives them.
    auto gain = static_cast<float> (std::pow (10.0, 10.0 * (1.0 - 0.25) / 40.0));
    gain *= juce::Decibels::decibelsToGain (-thresholdDb, -100.0f);
    outputVolume.setTargetValue (gain);
}

namespace
{
/** Four float lanes: the first stage's follower on channels A and B, then the second stage's. */
typedef float FollowerLanes __attribute__ ((vector_size (16)));
} // namespace

void StagedLimiter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), numChannels));
    const auto channels = active.getNumChannels();
    const auto n = active.getNumSamples();
    auto& first = firstStage.getEnvelope();
    auto& second = secondStage.getEnvelope();
    const auto firstLaw = firstStage.getGainLaw(), secondLaw = secondStage.getGainLaw();
    const FollowerLanes attack{first.getAttackCoefficient(), first.getAttackCoefficient(),
                               second.getAttackCoefficient(), second.getAttackCoefficient()};
    const FollowerLanes release{first.getReleaseCoefficient(), first.getReleaseCoefficient(),
                                second.getReleaseCoefficient(), second.getReleaseCoefficient()};

    // Each follower step waits on the one before it, so the followers of both stages on two channels run in
    // the four lanes of one vector: the second stage follows piece p - 1 (which already carries the first
    // stage's gains) while the first follows piece p. Each lane does a follower's step exactly (peak level,
    // attack coefficient while the level rises above the state), so the output is that of the stages one
    // after the other. The gains of each piece come in a loop of their own (vectorised).
    float firstLevels[2][gainLawPiece], secondLevels[2][gainLawPiece];
    for (size_t ch = 0; ch < channels; ch += 2)
    {
        const auto pair = ch + 1 < channels;
        auto* a = active.getChannelPointer (ch);
        auto* b = pair ? active.getChannelPointer (ch + 1) : a; // a lone channel's lane B is followed and dropped
        const auto chA = (int)ch, chB = (int)ch + 1;
        FollowerLanes state{first.getState (chA), pair ? first.getState (chB) : 0.0f, second.getState (chA),
                            pair ? second.getState (chB) : 0.0f};

        const auto pieces = (n + gainLawPiece - 1) / gainLawPiece;
        for (size_t p = 0; p <= pieces; ++p)
        {
            const auto firstStart = p * gainLawPiece;
            const auto firstLength = p < pieces ? juce::jmin (gainLawPiece, n - firstStart) : (size_t)0;
            const auto secondStart = p > 0 ? firstStart - gainLawPiece : (size_t)0;
            const auto secondLength = p > 0 ? juce::jmin (gainLawPiece, n - secondStart) : (size_t)0;
            const auto both = juce::jmin (firstLength, secondLength);

            // Four inputs and outputs per step; a stage without samples here follows the other stage's input
            // into levels nobody reads, and its lanes get their state back afterwards.
            const auto follow = [&] (size_t from, size_t to, const float* inA1, const float* inB1, const float* inA2,
                                     const float* inB2)
            {
                for (size_t i = from; i < to; ++i)
                {
                    const FollowerLanes level{std::abs (inA1[i]), std::abs (inB1[i]), std::abs (inA2[i]),
                                              std::abs (inB2[i])};
                    // level + coefficient (state - level), the coefficient the attack's while the level is
                    // above the state: both candidates are computed and the mask picks one, which leaves the
                    // comparison off the chain from one step to the next.
                    const auto difference = state - level;
                    const auto attacking = level + attack * difference;
                    const auto releasing = level + release * difference;
                    state = level > state ? attacking : releasing;
                    firstLevels[0][i] = state[0];
                    firstLevels[1][i] = state[1];
                    secondLevels[0][i] = state[2];
                    secondLevels[1][i] = state[3];
                }
            };
            const auto* firstA = a + firstStart;
            const auto* firstB = b + firstStart;
            const auto* secondA = a + secondStart;
            const auto* secondB = b + secondStart;
            follow (0, both, firstA, firstB, secondA, secondB);

            const auto kept = state;
            if (firstLength > both)
            {
                follow (both, firstLength, firstA, firstB, firstA, firstB);
                state = FollowerLanes{state[0], state[1], kept[2], kept[3]};
            }
            else if (secondLength > both)
            {
                follow (both, secondLength, secondA, secondB, secondA, secondB);
                state = FollowerLanes{kept[0], kept[1], state[2], state[3]};
            }

            if (secondLength > 0)
            {
                secondLaw.apply (a + secondStart, secondLevels[0], secondLength);
                if (pair)
                    secondLaw.apply (b + secondStart, secondLevels[1], secondLength);
            }
            if (firstLength > 0)
            {
                firstLaw.apply (a + firstStart, firstLevels[0], firstLength);
                if (pair)
                    firstLaw.apply (b + firstStart, firstLevels[1], firstLength);
            }
        }

        first.setState (chA, state[0]);
        second.setState (chA, state[2]);
        if (pair)
        {
            first.setState (chB, state[1]);
            second.setState (chB, state[3]);
        }
    }

    if (outputVolume.isSmoothing())
    {
        active.multiplyBy (outputVolume);
        for (size_t ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::clip (active.getChannelPointer (ch), active.getChannelPointer (ch), -1.0f,
                                               1.0f, static_cast<int> (n));
        return;
    }

    // The make-up volume and the clip in one pass, as JUCE's multiply and clip give them: the clip's vector
    // form on runs of four (min (x, 1), then max (x, -1), a NaN becoming 1) and its scalar form on the rest
    // (a NaN staying NaN).
    const auto volume = outputVolume.getTargetValue();
    const auto vectorPart = n & ~(size_t)3;
    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* samples = active.getChannelPointer (ch);
        for (size_t i = 0; i < vectorPart; i += 4)
        {
            FollowerLanes x;
            std::memcpy (&x, samples + i, sizeof (x));
            x *= volume;
 #if defined(__SSE__)
            x = __builtin_ia32_maxps (__builtin_ia32_minps (x, FollowerLanes{} + 1.0f), FollowerLanes{} - 1.0f);
 #else
            for (int k = 0; k < 4; ++k)
            {
                const auto below = x[k] < 1.0f ? x[k] : 1.0f;
                x[k] = below > -1.0f ? below : -1.0f;
            }
 #endif
            std::memcpy (samples + i, &x, sizeof (x));
        }
        for (size_t i = vectorPart; i < n; ++i)
            samples[i] = juce::jmax (juce::jmin (samples[i] * volume, 1.0f), -1.0f);
    }
}
} // namespace orvane::dynamics
