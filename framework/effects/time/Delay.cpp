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
    // The "FEXP2" shaper, then the "TANH" clipper without a negative-side level; the argument limited as
    // juce::jlimit does, without a branch (so that runs of samples vectorise).
    auto u = k * waveshapers::fexp2 (x);
    u = waveshapers::choose (u < -largestClipperArgument, -largestClipperArgument, u);
    u = waveshapers::choose (largestClipperArgument < u, largestClipperArgument, u);
    return waveshapers::padeTanh (u) * inverseClipperAtK;
}

// The saturation runs on every line output (two a sample): on processors with AVX2 a second copy of
// its loop, chosen once at load time, runs eight samples at a time instead of four. The copy has no
// FMA, so it does the same operations in the same order: its output is bit-identical.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_SATURATION_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_SATURATION_LOOP_CLONES
#endif

ORVANE_SATURATION_LOOP_CLONES void saturateSamples (float* samples, int numSamples, float k, float inverseClipperAtK) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = saturateSample (samples[i], k, inverseClipperAtK);
}
} // namespace

PingPongDelay::PingPongDelay() : PingPongDelay (Options {}) {}

PingPongDelay::PingPongDelay (Options newOptions) : options (newOptions)
{
    setRepeatsDb (0.8f);
    dryVolume.setCurrentAndTargetValue (0.0f);
    wetVolume.setCurrentAndTargetValue (1.0f);
}

void PingPongDelay::TimeGlide::prepare (double sampleRate, double cutoffHz) noexcept
{
    const auto g = std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
    coefficient = g / (1.0 + g);
    state = 0.0;
}

int PingPongDelay::TimeGlide::fill (float* delays, int numSamples, double target) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = coefficient * (target - state);
        const auto y = v + state;
        const auto next = y + v;
        delays[i] = static_cast<float> (y);
        if (next == state)
        {
            std::fill (delays + i + 1, delays + numSamples, static_cast<float> (y));
            return i;
        }
        state = next;
    }
    return numSamples;
}

void PingPongDelay::prepare (const juce::dsp::ProcessSpec& spec, int newLineSamples)
{
    sampleRate = spec.sampleRate;
    lineSamples = juce::jlimit (1, longestLineSamples, newLineSamples);

    lines.prepare (2, lineSamples);
    for (auto* scratch : { &leftDelays, &rightDelays })
        scratch->assign (spec.maximumBlockSize, 0.0f);

    for (auto* smoother : { &leftTimeSmoother, &rightTimeSmoother })
        smoother->prepare (sampleRate, options.glideHz);

    leftFeedback = rightFeedback = 0.0f;
    feedbackGain.reset (sampleRate, options.feedbackRampSeconds);
    if (options.dryWetMixer)
    {
        dryBlock.setSize (static_cast<int> (spec.numChannels), static_cast<int> (spec.maximumBlockSize), false, true, false);
        // As JUCE's mixer: the volumes jump to the proportion last set (fully wet before any), and a
        // different proportion of this delay ramps in from there.
        resetMixer();
        setMix (mix);
    }
    prepared = true;
}

void PingPongDelay::reset()
{
    lines.reset();
    leftTimeSmoother.reset();
    rightTimeSmoother.reset();
    leftFeedback = rightFeedback = 0.0f;
    feedbackGain.reset (sampleRate, options.feedbackRampSeconds);
    if (options.dryWetMixer)
        resetMixer();
}

double PingPongDelay::leftTarget() const noexcept
{
    const auto target = delaySamples * 0.5;
    return options.limitTarget ? juce::jlimit (0.0, static_cast<double> (lineSamples), target) : target;
}

double PingPongDelay::rightTarget() const noexcept
{
    const auto target = static_cast<double> (delaySamples);
    return options.limitTarget ? juce::jlimit (0.0, static_cast<double> (lineSamples), target) : target;
}

void PingPongDelay::jumpToDelay() noexcept
{
    leftTimeSmoother.reset (leftTarget());
    rightTimeSmoother.reset (rightTarget());
}

void PingPongDelay::setRepeatsDb (float newRepeatsDb) noexcept
{
    feedbackTarget = newRepeatsDb > -100.0f ? std::pow (10.0f, newRepeatsDb * 0.05f) : 0.0f;
}

void PingPongDelay::setMix (float newMix) noexcept
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
    dryVolume.setTargetValue (1.0f - mix);
    wetVolume.setTargetValue (mix);
}

void PingPongDelay::setDrive (float newDrive) noexcept
{
    steepness = options.driveLaw == DriveLaw::scaled ? 1.0f + 19.0f * juce::jmax (0.0f, newDrive) : newDrive;
    // Only a direct drive near 0 comes close to a clipper of 0 at 1: it stays unnormalised.
    const auto atSteepness = waveshapers::padeTanh (steepness);
    inverseClipperAtSteepness = std::abs (atSteepness) > 1.0e-9f ? 1.0f / atSteepness : 1.0f;
}

float PingPongDelay::saturate (float x, float k, float inverseClipperAtK) noexcept
{
    return saturateSample (x, k, inverseClipperAtK);
}

void PingPongDelay::saturateRun (float* samples, int numSamples) const noexcept
{
    saturateSamples (samples, numSamples, steepness, inverseClipperAtSteepness);
}

void PingPongDelay::resetMixer() noexcept
{
    // Both volumes jump to their targets; a ramp takes 0.05 s from then on.
    dryVolume.reset (sampleRate, 0.05);
    wetVolume.reset (sampleRate, 0.05);
}

void PingPongDelay::pushDry (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), static_cast<size_t> (dryBlock.getNumChannels()));
    for (size_t ch = 0; ch < channels; ++ch)
        std::copy (block.getChannelPointer (ch), block.getChannelPointer (ch) + block.getNumSamples(),
                   dryBlock.getWritePointer (static_cast<int> (ch)));
}

void PingPongDelay::mixWet (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), static_cast<size_t> (dryBlock.getNumChannels()));
    const auto numSamples = static_cast<int> (block.getNumSamples());
    if (! wetVolume.isSmoothing() && ! dryVolume.isSmoothing())
    {
        // out x wet + dry x dry: the products and the sum of the scaled copies below, in one pass.
        const auto wetGain = wetVolume.getTargetValue(), dryGain = dryVolume.getTargetValue();
        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* out = block.getChannelPointer (ch);
            const auto* dry = dryBlock.getReadPointer (static_cast<int> (ch));
            for (int i = 0; i < numSamples; ++i)
            {
                const auto wetPart = out[i] * wetGain;
                const auto dryPart = dry[i] * dryGain;
                out[i] = wetPart + dryPart;
            }
        }
        return;
    }

    // Ramping: JUCE's per-sample steps (one step a sample across the channels).
    block.multiplyBy (wetVolume);
    auto dry = juce::dsp::AudioBlock<float> (dryBlock).getSubsetChannelBlock (0, channels).getSubBlock (0, block.getNumSamples());
    dry.multiplyBy (dryVolume);
    block.getSubsetChannelBlock (0, channels).add (dry);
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

ORVANE_SATURATION_LOOP_CLONES void PingPongDelay::processChunk (const juce::dsp::AudioBlock<float>& wet) noexcept
{
    const auto numSamples = static_cast<int> (wet.getNumSamples());

    feedbackGain.setTargetValue (feedbackTarget);

    // The glide of each line's delay depends on nothing but its target.
    const auto steadyFrom = juce::jmax (leftTimeSmoother.fill (leftDelays.data(), numSamples, leftTarget()),
                                        rightTimeSmoother.fill (rightDelays.data(), numSamples, rightTarget()));

    auto* left = wet.getChannelPointer (0);
    auto* right = wet.getNumChannels() == 2 ? wet.getChannelPointer (1) : left;

    if (! echoesOn)
    {
        // Unheard, the lines run on: they take the input with the feedback last sent.
        for (int i = 0; i < numSamples; ++i)
        {
            lines.push (leftLine, left[i] + leftFeedback);
            lines.push (rightLine, right[i] - rightFeedback);
        }
        if (options.clearNonFinite && containsNonFinite (wet))
        {
            zeroNonFinite (wet);
            lines.reset();
            leftFeedback = rightFeedback = 0.0f;
        }
        return;
    }

    if (options.dryWetMixer)
        pushDry (wet);

    // Sample by sample each line takes its input and feedback, then is read. Where both reads of a stretch
    // reach only samples pushed before the stretch (delays of a sample or more), the stretch's reads are made
    // first and saturated together, its outputs and feedback follow, then its inputs are pushed: the same
    // values as sample by sample.
    constexpr int longestStretch = 64;
    float reads[2 * longestStretch];
    float* const a = reads;
    float* const b = reads + longestStretch;

    for (int start = 0; start < numSamples;)
    {
        const auto leftDelay = leftDelays[static_cast<size_t> (start)];
        const auto rightDelay = rightDelays[static_cast<size_t> (start)];
        int length = 0;

        if (start >= steadyFrom)
        {
            // Both delays hold still: each line is read as one run.
            length = std::min ({ longestStretch, numSamples - start, lines.samplesBehind (leftDelay), lines.samplesBehind (rightDelay) });
            if (length > 0)
            {
                lines.readRun (leftLine, leftDelay, a, length);
                lines.readRun (rightLine, rightDelay, b, length);
            }
        }
        else
        {
            while (length < longestStretch && start + length < numSamples
                   && lines.samplesBehind (leftDelays[static_cast<size_t> (start + length)]) > length
                   && lines.samplesBehind (rightDelays[static_cast<size_t> (start + length)]) > length)
                ++length;

            for (int j = 0; j < length; ++j)
            {
                a[j] = lines.readAhead (leftLine, leftDelays[static_cast<size_t> (start + j)], j + 1);
                b[j] = lines.readAhead (rightLine, rightDelays[static_cast<size_t> (start + j)], j + 1);
            }
        }

        if (length == 0)
        {
            // A delay under a sample reads what was just pushed.
            lines.push (leftLine, left[start] + leftFeedback);
            lines.push (rightLine, right[start] - rightFeedback);
            a[0] = saturateSample (lines.read (leftLine, leftDelay), steepness, inverseClipperAtSteepness);
            b[0] = saturateSample (lines.read (rightLine, rightDelay), steepness, inverseClipperAtSteepness);
        }
        else if (length == longestStretch)
        {
            saturateRun (a, 2 * longestStretch); // b follows a
        }
        else
        {
            saturateRun (a, length);
            saturateRun (b, length);
        }

        // Outputs, then the feedback each output sends, then the line inputs (each with the feedback of the
        // sample before): all of a stretch at once, so that the loops vectorise.
        const auto count = juce::jmax (1, length);
        float leftOut[longestStretch], leftBack[longestStretch], rightBack[longestStretch];
        for (int j = 0; j < count; ++j)
            leftOut[j] = pingPongWidth * a[j] + (1.0f - pingPongWidth) * b[j];

        if (repeatsOn)
        {
            float gains[2 * longestStretch]; // two steps of the ramp per sample: left, then right
            if (feedbackGain.isSmoothing())
                for (int k = 0; k < 2 * count; ++k)
                    gains[k] = feedbackGain.getNextValue();
            else
                std::fill (gains, gains + 2 * count, feedbackGain.getTargetValue());

            for (int j = 0; j < count; ++j)
            {
                leftBack[j] = gains[2 * j] * b[j];
                rightBack[j] = gains[2 * j + 1] * leftOut[j];
            }
        }
        else
        {
            std::fill (leftBack, leftBack + count, 0.0f);
            std::fill (rightBack, rightBack + count, 0.0f);
        }

        // The line inputs, read before the outputs overwrite them (a mono block has one channel for both).
        float leftIn[longestStretch], rightIn[longestStretch];
        leftIn[0] = left[start] + leftFeedback;
        rightIn[0] = right[start] - rightFeedback;
        for (int j = 1; j < count; ++j)
        {
            leftIn[j] = left[start + j] + leftBack[j - 1];
            rightIn[j] = right[start + j] - rightBack[j - 1];
        }
        leftFeedback = leftBack[count - 1];
        rightFeedback = rightBack[count - 1];

        for (int j = 0; j < count; ++j)
        {
            left[start + j] = leftOut[j];
            right[start + j] = b[j]; // second, so that a mono block keeps the right result
        }

        if (length > 0)
        {
            lines.pushRun (leftLine, leftIn, length);
            lines.pushRun (rightLine, rightIn, length);
        }
        start += count;
    }

    // A non-finite input would otherwise circulate in the feedback loop for ever: once it leaves a
    // line, both lines start again from silence.
    if (options.clearNonFinite && containsNonFinite (wet))
    {
        zeroNonFinite (wet);
        lines.reset();
        leftFeedback = rightFeedback = 0.0f;
    }

    if (options.dryWetMixer)
        mixWet (wet);
}
} // namespace orvane
