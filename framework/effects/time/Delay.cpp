#include "framework/effects/time/Delay.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/effects/time/Tempo.h"

#include <cmath>

namespace orvane
{
namespace
{
// Feedback-path curves (see the distortion effect's shaper and clipper lists): the "FEXP2" shaper and the
// Pade approximation of tanh used by the "TANH" clipper.
float expandingShaper (float x) noexcept
{
    constexpr float e = 2.7182817f;
    const auto y = (std::pow (e, std::abs (x)) - 1.0f) / (e - 1.0f);
    return x < 0.0f ? -y : y;
}

float padeTanh (float u) noexcept
{
    const auto u2 = u * u, u4 = u2 * u2, u6 = u4 * u2;
    return u * (u6 + 378.0f * u4 + 17325.0f * u2 + 135135.0f) / (28.0f * u6 + 3150.0f * u4 + 62370.0f * u2 + 135135.0f);
}

// Beyond this the approximation's sixth powers overflow; the curve is already far past any level a
// delay produces, so limiting its argument only keeps a runaway feedback loop finite.
constexpr float largestClipperArgument = 1.0e5f;
} // namespace

PingPongDelay::PingPongDelay()
{
    leftTimeSmoother.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    rightTimeSmoother.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
}

void PingPongDelay::prepare (const juce::dsp::ProcessSpec& spec, int newLineSamples)
{
    sampleRate = spec.sampleRate;
    lineSamples = juce::jlimit (1, longestLineSamples, newLineSamples);

    const juce::dsp::ProcessSpec mono { spec.sampleRate, spec.maximumBlockSize, 1 };
    for (auto* line : { &leftLine, &rightLine })
    {
        line->setMaximumDelayInSamples (lineSamples);
        line->prepare (mono);
    }
    for (auto* smoother : { &leftTimeSmoother, &rightTimeSmoother })
        smoother->prepare (mono);

    leftFeedback = rightFeedback = 0.0f;
    feedbackGain.reset (sampleRate, 0.05);
    mixer.prepare (spec);
    setMix (mix);
    prepared = true;
}

void PingPongDelay::reset()
{
    leftLine.reset();
    rightLine.reset();
    leftTimeSmoother.reset();
    rightTimeSmoother.reset();
    leftFeedback = rightFeedback = 0.0f;
    feedbackGain.reset (sampleRate, 0.05);
    mixer.reset();
}

void PingPongDelay::setMix (float newMix) noexcept
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
    mixer.setWetMixProportion (mix);
}

void PingPongDelay::setDrive (float newDrive) noexcept
{
    steepness = 1.0f + 19.0f * juce::jmax (0.0f, newDrive);
    inverseClipperAtSteepness = 1.0f / padeTanh (steepness);
}

float PingPongDelay::saturate (float x, float k, float inverseClipperAtK) noexcept
{
    const auto u = juce::jlimit (-largestClipperArgument, largestClipperArgument, k * expandingShaper (x));
    return padeTanh (u) * inverseClipperAtK;
}

int PingPongDelay::syncedDelaySamples (double rate, int noteIndex) noexcept
{
    return static_cast<int> (static_cast<float> (tempo::samplesPerBar (rate) * tempo::noteFractionOfBar (noteIndex)));
}

int PingPongDelay::freeDelaySamples (double rate, float timeMs) noexcept
{
    const auto samples = timeMs / 1000.0f * rate;
    // Negative (and NaN) times are no delay; anything beyond the longest line is the longest line.
    return samples > 0.0 ? static_cast<int> (juce::jmin (samples, static_cast<double> (longestLineSamples))) : 0;
}

void PingPongDelay::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    if (! prepared || numSamples == 0 || block.getNumChannels() == 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    feedbackGain.setTargetValue (repeatsDb > -100.0f ? std::pow (10.0f, repeatsDb * 0.05f) : 0.0f);
    const auto longest = static_cast<double> (lineSamples);
    const auto leftTarget = juce::jlimit (0.0, longest, delaySamples * 0.5);
    const auto rightTarget = juce::jlimit (0.0, longest, static_cast<double> (delaySamples));

    mixer.pushDrySamples (block);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getNumChannels() == 2 ? block.getChannelPointer (1) : left;

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto leftDelay = leftTimeSmoother.processSample (0, leftTarget);
        const auto rightDelay = rightTimeSmoother.processSample (0, rightTarget);

        leftLine.pushSample (0, left[i] + leftFeedback);
        rightLine.pushSample (0, right[i] - rightFeedback);

        const auto a = saturate (leftLine.popSample (0, static_cast<float> (leftDelay)), steepness,
                                 inverseClipperAtSteepness);
        const auto b = saturate (rightLine.popSample (0, static_cast<float> (rightDelay)), steepness,
                                 inverseClipperAtSteepness);

        const auto leftOut = pingPongWidth * a + (1.0f - pingPongWidth) * b;
        const auto rightOut = b;

        if (repeatsOn)
        {
            leftFeedback = feedbackGain.getNextValue() * rightOut;
            rightFeedback = feedbackGain.getNextValue() * leftOut;
        }
        else
        {
            leftFeedback = rightFeedback = 0.0f;
        }

        left[i] = leftOut;
        right[i] = rightOut;
    }

    // A non-finite input would otherwise circulate in the feedback loop for ever: once it leaves a
    // line, both lines start again from silence.
    if (containsNonFinite (block))
    {
        zeroNonFinite (block);
        leftLine.reset();
        rightLine.reset();
        leftFeedback = rightFeedback = 0.0f;
    }

    mixer.mixWetSamples (block);
}
} // namespace orvane
