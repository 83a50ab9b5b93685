#include "framework/effects/time/Delay.h"

#include "framework/effects/saturation/ShaperCurves.h"
#include "framework/effects/time/EffectBlocks.h"
#include "framework/effects/time/Tempo.h"

#include <cmath>

namespace orvane
{
namespace
{
// The Pade tanh's sixth powers overflow near 2.6e6; this is far past any level a delay produces, so
// limiting the argument here only keeps a runaway feedback loop finite and bounded.
constexpr float largestClipperArgument = 1.0e5f;

inline float saturateSample (float x, float k, float inverseClipperAtK) noexcept
{
    // The "FEXP2" shaper, then the "TANH" clipper without a negative-side level.
    const auto u = juce::jlimit (-largestClipperArgument, largestClipperArgument, k * waveshapers::fexp2 (x));
    return waveshapers::padeTanh (u) * inverseClipperAtK;
}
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

    lines.prepare (2, lineSamples);
    for (auto* scratch : { &leftDelays, &rightDelays })
        scratch->assign (spec.maximumBlockSize, 0.0f);

    const juce::dsp::ProcessSpec mono { spec.sampleRate, spec.maximumBlockSize, 1 };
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
    lines.reset();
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
    inverseClipperAtSteepness = 1.0f / waveshapers::padeTanh (steepness);
}

float PingPongDelay::saturate (float x, float k, float inverseClipperAtK) noexcept
{
    return saturateSample (x, k, inverseClipperAtK);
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
    if (! prepared || block.getNumChannels() == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto chunk = leftDelays.size();
    for (size_t start = 0; start < block.getNumSamples(); start += chunk)
        processChunk (block.getSubBlock (start, juce::jmin (chunk, block.getNumSamples() - start)));
}

void PingPongDelay::processChunk (const juce::dsp::AudioBlock<float>& wet) noexcept
{
    const auto numSamples = static_cast<int> (wet.getNumSamples());

    feedbackGain.setTargetValue (repeatsDb > -100.0f ? std::pow (10.0f, repeatsDb * 0.05f) : 0.0f);
    const auto longest = static_cast<double> (lineSamples);
    const auto leftTarget = juce::jlimit (0.0, longest, delaySamples * 0.5);
    const auto rightTarget = juce::jlimit (0.0, longest, static_cast<double> (delaySamples));

    // The glide of each line's delay depends on nothing but its target.
    for (int i = 0; i < numSamples; ++i)
    {
        leftDelays[static_cast<size_t> (i)] = static_cast<float> (leftTimeSmoother.processSample (0, leftTarget));
        rightDelays[static_cast<size_t> (i)] = static_cast<float> (rightTimeSmoother.processSample (0, rightTarget));
    }

    mixer.pushDrySamples (wet);

    auto* left = wet.getChannelPointer (0);
    auto* right = wet.getNumChannels() == 2 ? wet.getChannelPointer (1) : left;

    for (int i = 0; i < numSamples; ++i)
    {
        lines.push (leftLine, left[i] + leftFeedback);
        lines.push (rightLine, right[i] - rightFeedback);

        const auto a = saturateSample (lines.read (leftLine, leftDelays[static_cast<size_t> (i)]), steepness, inverseClipperAtSteepness);
        const auto b = saturateSample (lines.read (rightLine, rightDelays[static_cast<size_t> (i)]), steepness, inverseClipperAtSteepness);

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
    if (containsNonFinite (wet))
    {
        zeroNonFinite (wet);
        lines.reset();
        leftFeedback = rightFeedback = 0.0f;
    }

    mixer.mixWetSamples (wet);
}
} // namespace orvane
