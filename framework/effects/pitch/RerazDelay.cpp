#include "framework/effects/pitch/RerazDelay.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// The chew shaper, the feedback read and the output stage run per sample and channel: on processors
// with AVX2 a second copy of each, chosen once at load time, runs on the wider instruction set (the
// shaper eight samples at a time instead of four; the paired reads with three-operand instructions).
// The copies have no FMA, so they do the same operations in the same order: their output is bit-identical.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_RERAZ_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_RERAZ_LOOP_CLONES
#endif

namespace orvane
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr float halfPi = 1.5707963267948966f;
constexpr int channelsPerShifter = 8; // SoundTouch's multichannel filter takes fewer than 16

float clampUnit (float value) noexcept
{
    return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f;
}

float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}

/** The line of the given length read at a position (wrapped into it), interpolated linearly. */
forcedinline float readInterpolated (const float* line, int lineLength, double position) noexcept
{
    const auto length = static_cast<double> (lineLength);
    if (position < 0.0)
        position += length;
    if (position >= length)
        position -= length;
    if (!(position >= 0.0 && position < length)) // far out of range or not finite
        position = std::isfinite (position) ? std::fmod (std::fmod (position, length) + length, length) : 0.0;
    auto index = static_cast<int> (position);
    if (index >= lineLength)
        index = 0;
    const auto fraction = static_cast<float> (position - index);
    const float a = line[index];
    const float b = line[index + 1 < lineLength ? index + 1 : 0];
    return a + fraction * (b - a);
}

/** A reverse read's offset brought into [0, window), as fmod does (for one that left it). */
double wrapIntoWindow (double offsetIn, double window) noexcept
{
    offsetIn = std::fmod (offsetIn, window);
    if (offsetIn < 0.0)
        offsetIn += window;
    return offsetIn;
}

/** The backwards read within 256 samples of a reverse window's start, blended equal-power with the
    read one window further back. */
float crossfadeBackwards (const float* line, int lineLength, double now, double offsetIn, double window,
                          float backwards) noexcept
{
    const auto angle = static_cast<float> (offsetIn / 256.0) * halfPi;
    return std::cos (angle) * readInterpolated (line, lineLength, now - offsetIn - window) + std::sin (angle) * backwards;
}

#if defined(__SSE2__)
/** Two values in the first two lanes. */
forcedinline __m128 pairOf (float first, float second) noexcept
{
    return _mm_unpacklo_ps (_mm_set_ss (first), _mm_set_ss (second));
}

/** readInterpolated of two lines at once, at the first and second lane's position: the same
    operations lane by lane, so the same values. A position that one wrap from below does not bring
    into the line takes the scalar read for both lanes. */
forcedinline __m128 readInterpolatedPair (const float* first, const float* second, int lineLength,
                                          __m128d position) noexcept
{
    const __m128d length = _mm_set1_pd (static_cast<double> (lineLength)), zero = _mm_setzero_pd();
    const auto select = [] (__m128d mask, __m128d yes, __m128d no)
    { return _mm_or_pd (_mm_and_pd (mask, yes), _mm_andnot_pd (mask, no)); };
    // The reads lag the write position, so only a wrap from below is common; the rest (a position
    // at or past the end, far out of range or not finite) is left to the scalar read.
    const __m128d wrapped = select (_mm_cmplt_pd (position, zero), _mm_add_pd (position, length), position);
    if (_mm_movemask_pd (_mm_and_pd (_mm_cmpge_pd (wrapped, zero), _mm_cmplt_pd (wrapped, length))) != 3)
    {
        alignas (16) double positions[2];
        _mm_store_pd (positions, position);
        return pairOf (readInterpolated (first, lineLength, positions[0]),
                       readInterpolated (second, lineLength, positions[1]));
    }
    // Within [0, length) truncation gives at most length - 1, so no index needs to wrap.
    const __m128i index = _mm_cvttpd_epi32 (wrapped);
    const __m128 fraction = _mm_cvtpd_ps (_mm_sub_pd (wrapped, _mm_cvtepi32_pd (index)));
    const int i0 = _mm_cvtsi128_si32 (index), i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1));
    const __m128 a = pairOf (first[i0], second[i1]);
    const __m128 b = pairOf (first[i0 + 1 < lineLength ? i0 + 1 : 0], second[i1 + 1 < lineLength ? i1 + 1 : 0]);
    return _mm_add_ps (a, _mm_mul_ps (fraction, _mm_sub_ps (b, a)));
}
#endif

ORVANE_RERAZ_LOOP_CLONES void shapeChewBlock (float* __restrict samples, const float* __restrict thresholds,
                                              const float* __restrict exponents, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        samples[j] = RerazDelay::shapeChew (samples[j], thresholds[j], exponents[j]);
}

/** Whether the first n values are all equal. */
bool allSame (const float* values, int n) noexcept
{
    for (int j = 1; j < n; ++j)
        if (values[j] != values[0])
            return false;
    return true;
}

/** Whether the first n values are all zero (of either sign). */
bool allZero (const float* values, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        if (values[j] != 0.0f)
            return false;
    return true;
}

/** One channel's DC blocker, y = x - x1 + c * y1 (a non-finite result resets it to 0). */
struct DcBlocker
{
    double lastInput, lastOutput;

    forcedinline float step (float input, double coefficient) noexcept
    {
        const auto x = static_cast<double> (input);
        const double blocked = x - lastInput + coefficient * lastOutput;
        lastInput = x;
        lastOutput = std::isfinite (blocked) ? blocked : 0.0;
        return static_cast<float> (lastOutput);
    }
    /** Blocks n samples in place and returns the largest |output|. */
    float run (float* samples, int n, double coefficient) noexcept
    {
        float largest = 0.0f;
        for (int j = 0; j < n; ++j)
        {
            samples[j] = step (samples[j], coefficient);
            largest = std::max (largest, std::abs (samples[j]));
        }
        return largest;
    }
    /** run on this channel and another's blocker and samples in the same loop; the other's largest
        |output| goes to otherLargest. */
    float run (float* __restrict samples, int n, double coefficient, DcBlocker& other, float* __restrict otherSamples,
               float& otherLargest) noexcept
    {
        float largest = 0.0f, second = 0.0f;
        for (int j = 0; j < n; ++j)
        {
            samples[j] = step (samples[j], coefficient);
            otherSamples[j] = other.step (otherSamples[j], coefficient);
            largest = std::max (largest, std::abs (samples[j]));
            second = std::max (second, std::abs (otherSamples[j]));
        }
        otherLargest = second;
        return largest;
    }
};

/** std::round for 0 <= v < 2^52 without a library call: v + 0.5 is exact in double there, and
    truncation is floor for what is not negative. Anything else goes to std::round. */
forcedinline float roundNonNegative (float v) noexcept
{
    if (!(v >= 0.0f && v < 4.0e15f))
        return std::round (v);
    return static_cast<float> (static_cast<std::int64_t> (static_cast<double> (v) + 0.5));
}
} // namespace

//==============================================================================
DampedSmoother::Coefficients::Coefficients (double smoothingSeconds, double sampleRate) noexcept
{
    omega = 2.0 / std::max (smoothingSeconds, 0.0001);
    const double x = omega / sampleRate;
    decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    inverseRate = 1.0 / sampleRate;
}

//==============================================================================
RerazDelay::RerazDelay()
{
    startTimer (30);
}

RerazDelay::~RerazDelay()
{
    stopTimer();
}

void RerazDelay::prepare (const juce::dsp::ProcessSpec& spec, float pitchSemitones)
{
    sampleRate = spec.sampleRate > 0.0 ? static_cast<float> (spec.sampleRate) : 44100.0f;
    numChannels = std::clamp (static_cast<int> (spec.numChannels), 0, maxChannels);
    maxBlock = std::max (1, static_cast<int> (spec.maximumBlockSize));
    // Chunks never exceed the shortest read distance, so a chunk's reads stay behind its writes.
    chunkSize = std::min (maxChunk, maxBlock);

    const int wholeRate = static_cast<int> (sampleRate);
    const int newLength = 6 * wholeRate + chunkSize + 257;
    writePosition = lineLength > 0 ? writePosition % newLength : 0;
    lineLength = newLength;
    dcCoefficient = 1.0 - 31.5 / static_cast<double> (std::max (1, wholeRate));

    const double fs = sampleRate;
    for (auto* s : {&timeSmoother, &modAmountSmoother, &pingpongSmoother, &chewSmoother, &lowpassSmoother})
        s->reset (fs, 0.001);
    for (auto* s : {&reverseSmoother, &feedbackSmoother, &wetSmoother})
        s->reset (fs, 0.002);
    reverseSmoother.setCurrentAndTargetValue (0.5f);
    lowpassSmoother.setCurrentAndTargetValue (0.5f);
    wetSmoother.setCurrentAndTargetValue (0.5f);

    latencyTime = {0.01, fs};
    depthTime = {0.5, fs};
    delayTime = {1.0, fs};
    limiterAttack = {0.01, fs};
    limiterRelease = {0.1, fs};
    postPingPongTime = {0.3, fs};
    for (auto& s : latencySmoother)
        s = DampedSmoother{0.0, 0.0};
    depthSmoother = DampedSmoother{0.0, 0.0};

    const auto channels = (size_t)numChannels;
    delaySmoother.assign (channels, DampedSmoother{0.0, 0.0});
    limiterSmoother.assign (channels, DampedSmoother{1.0, 0.0});
    postPingPongSmoother.assign (channels, DampedSmoother{0.0, 0.0});

    delayLine.assign (channels, std::vector<float> ((size_t)lineLength, 0.0f));
    loopBuffer.assign (channels, std::vector<float> ((size_t)chunkSize, 0.0f));
    delayFractions.assign (channels, std::vector<float> ((size_t)chunkSize, 0.0f));
    interleaved.assign ((size_t)(channelsPerShifter * chunkSize), 0.0f);
    pingpongValues.assign ((size_t)chunkSize, 0.0f);
    chewThresholds.assign ((size_t)chunkSize, 0.0f);
    chewExponents.assign ((size_t)chunkSize, 0.0f);
    for (auto* perSample : {&spanFractions, &modulationDepths, &modulationValues, &feedbackGains, &readLags,
                            &lowpassPoles, &reverseValues, &forwardMix, &backwardMix, &wetGains, &dryMix})
        perSample->assign ((size_t)chunkSize, 0.0f);
    dcInput.assign (channels, 0.0);
    dcOutput.assign (channels, 0.0);
    lowpassState.assign (channels, 0.0);
    reverseCounter.assign (channels, 0);

    modulationPhase = 0.0;
    shiftingWasActive = false;
    firstChunk = true;
    cachedReverse = cachedWet = cachedLowpass = -1.0f;

    const float clampedPitch = std::clamp (finiteOrZero (pitchSemitones), -maxPitchSemitones, maxPitchSemitones);
    pitch = clampedPitch;
    configureShifters (static_cast<int> (clampedPitch));
}

void RerazDelay::configureShifters (double initialPitch)
{
    const juce::SpinLock::ScopedLockType lock (shifterLock);

    shifters.clear();
    groupFirstChannel.clear();
    groupChannelCount.clear();

    const auto shifterRate =
        static_cast<unsigned> (sampleRate > 96000.0f ? std::min (sampleRate, 192000.0f) : sampleRate);
    const int warmFrames = std::max (16384, static_cast<int> (sampleRate / 4.0f));
    std::vector<float> warm;

    for (int first = 0; first < numChannels; first += channelsPerShifter)
    {
        const int count = std::min (channelsPerShifter, numChannels - first);
        auto shifter = std::make_unique<soundtouch::SoundTouch>();
        shifter->setSampleRate (shifterRate);
        shifter->setChannels (static_cast<unsigned> (count));

        // Grow every internal buffer once, in both stage orders, beyond anything a chunk needs.
        warm.assign ((size_t)(warmFrames * count), 0.0f);
        for (const double extreme : {-static_cast<double> (maxPitchSemitones), static_cast<double> (maxPitchSemitones)})
        {
            shifter->setPitchSemiTones (extreme);
            shifter->putSamples (warm.data(), static_cast<unsigned> (warmFrames));
            shifter->putSamples (warm.data(), static_cast<unsigned> (warmFrames));
            while (shifter->receiveSamples (warm.data(), static_cast<unsigned> (warmFrames)) > 0)
            {
            }
        }

        shifter->setPitchSemiTones (static_cast<int> (initialPitch));
        shifter->clear();

        shifters.push_back (std::move (shifter));
        groupFirstChannel.push_back (first);
        groupChannelCount.push_back (count);
    }

    shifterLatency.store (shifters.empty() ? 0 : shifters.front()->getSetting (SETTING_INITIAL_LATENCY));
    appliedPitch.store (static_cast<float> (initialPitch));
    requestedPitch.store (static_cast<float> (initialPitch));
    lastRequestedPitch = static_cast<float> (initialPitch);
    pitchRequested.store (false);
}

void RerazDelay::applyPendingPitch()
{
    if (!pitchRequested.exchange (false))
        return;

    const float newPitch = requestedPitch.load();
    const juce::SpinLock::ScopedLockType lock (shifterLock);
    for (auto& shifter : shifters)
        shifter->setPitchSemiTones (static_cast<double> (newPitch));
    if (!shifters.empty())
        shifterLatency.store (shifters.front()->getSetting (SETTING_INITIAL_LATENCY));
    appliedPitch.store (newPitch);
}

int RerazDelay::getPitchLatencySamples() const noexcept
{
    const bool active = !(std::abs (pitch) <= 0.005f && std::abs (appliedPitch.load()) <= 0.005f);
    return active ? shifterLatency.load() : 0;
}

void RerazDelay::setTargets (const Targets& t) noexcept
{
    timeSmoother.setTargetValue (finiteOrZero (t.time));
    modAmountSmoother.setTargetValue (finiteOrZero (t.modAmount));
    pingpongSmoother.setTargetValue (finiteOrZero (t.pingpong));
    chewSmoother.setTargetValue (finiteOrZero (t.chew));
    reverseSmoother.setTargetValue (finiteOrZero (t.reverse));
    feedbackSmoother.setTargetValue (finiteOrZero (t.feedback));
    lowpassSmoother.setTargetValue (finiteOrZero (t.lowpass));
    wetSmoother.setTargetValue (finiteOrZero (t.wet));
}

void RerazDelay::setPitch (float semitones) noexcept
{
    pitch = std::clamp (finiteOrZero (semitones), -maxPitchSemitones, maxPitchSemitones);
}

//==============================================================================
void RerazDelay::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const int channels = std::min (numChannels, static_cast<int> (block.getNumChannels()));
    const int total = static_cast<int> (block.getNumSamples());
    if (channels <= 0 || lineLength <= 0 || total <= 0)
        return;

    for (int start = 0; start < total; start += maxBlock)
        processSegment (block, start, std::min (maxBlock, total - start), channels);
}

void RerazDelay::processSegment (const juce::dsp::AudioBlock<float>& block, int start, int length,
                                 int channels) noexcept
{
    const bool active = !(std::abs (pitch) <= 0.005f && std::abs (appliedPitch.load()) <= 0.005f);
    blockLatency = static_cast<float> (active ? shifterLatency.load() : 0);
    if (active != shiftingWasActive || firstChunk)
    {
        latencySmoother[0].jump (blockLatency);
        latencySmoother[1].jump (blockLatency);
    }
    shiftingWasActive = active;

    for (int done = 0; done < length;)
    {
        const int n = std::min (chunkSize, length - done);
        processChunk (block, start + done, n, channels);
        done += n;
    }
}

void RerazDelay::shiftLoop (int n, int channels) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (shifterLock);
    if (!lock.isLocked())
        return; // the pitch is being changed right now: this chunk stays unshifted

    for (size_t g = 0; g < shifters.size(); ++g)
    {
        const int first = groupFirstChannel[g];
        const int count = std::min (groupChannelCount[g], channels - first);
        if (count <= 0)
            continue;
        const int stride = groupChannelCount[g];

        for (int c = 0; c < stride; ++c)
        {
            const float* src = c < count ? loopBuffer[(size_t)(first + c)].data() : nullptr;
            for (int j = 0; j < n; ++j)
                interleaved[(size_t)(j * stride + c)] = src != nullptr ? src[j] : 0.0f;
        }

        shifters[g]->putSamples (interleaved.data(), static_cast<unsigned> (n));
        const auto received =
            static_cast<int> (shifters[g]->receiveSamples (interleaved.data(), static_cast<unsigned> (n)));

        for (int c = 0; c < count; ++c)
        {
            float* dst = loopBuffer[(size_t)(first + c)].data();
            for (int j = 0; j < received; ++j)
                dst[j] = interleaved[(size_t)(j * stride + c)];
        }
    }
}

void RerazDelay::processChunk (const juce::dsp::AudioBlock<float>& block, int blockStart, int n,
                               int channels) noexcept
{
    // 1. Ask for a changed pitch; the timer applies it off the audio thread.
    if (pitch != lastRequestedPitch)
    {
        requestedPitch.store (pitch);
        pitchRequested.store (true);
        lastRequestedPitch = pitch;
    }

    // Each step first runs what all channels share sample by sample, then each channel's own loop
    // over the chunk. Every value is computed as it was with the channels inside each sample.
    computeDelayFractions (n, channels);
    readFeedback (block, blockStart, n, channels);
    conditionLoop (n, channels);
    if (shiftingWasActive)
        shiftLoop (n, channels);
    lowpassLoop (n, channels);
    // The output replaces the chunk's input in place: the feedback read has taken it by then.
    writeOutput (block, blockStart, n, channels);

    firstChunk = false;
}

// 2. Delay times per sample and channel, as fractions of the 0.02..6 s span.
void RerazDelay::computeDelayFractions (int n, int channels) noexcept
{
    const float fs = sampleRate;
    const float spanSamples = 5.98f * fs;
    const auto rateHz = (1.4f * modFreq + 0.15f) * (1.4f * modFreq + 0.15f);
    const double phaseStep = static_cast<double> (rateHz) / fs;

    // sin (2 pi phase) by rotating a phasor from the chunk's first phase (exact at every chunk start).
    double phasorSin = std::sin (twoPi * modulationPhase), phasorCos = std::cos (twoPi * modulationPhase);
    const double stepSin = std::sin (twoPi * phaseStep), stepCos = std::cos (twoPi * phaseStep);

    float* offsets = pingpongValues.data();
    float* spans = spanFractions.data();
    float* depths = modulationDepths.data();
    float* modulations = modulationValues.data();

    // A modulation amount that holds, with its depth smoother at rest on it, gives one depth.
    const float heldAmount = clampUnit (modAmountSmoother.getTargetValue());
    const bool depthHolds = !firstChunk && !modAmountSmoother.isSmoothing() &&
                            depthSmoother.skipWhileResting (heldAmount, depthTime, n);
    const float heldDepth = clampUnit (heldAmount);
    const float heldQ = 0.36f * heldDepth * heldDepth * heldDepth * heldDepth;
    DampedSmoother depthState = depthSmoother; // a local through the loop, kept in registers

    const auto spanFor = [this] (float d)
    { return clampUnit (syncOn ? std::min ((30.0f * syncTime / tempoBpm - 0.02f) / 5.98f, 1.0f) : d * d); };
    // A time and a ping-pong offset that hold give one span and one offset for the chunk.
    const bool timeHolds = !timeSmoother.isSmoothing() && !pingpongSmoother.isSmoothing();
    if (timeHolds)
    {
        std::fill (offsets, offsets + n, std::clamp (finiteOrZero (pingpongSmoother.getTargetValue()), -1.0f, 1.0f));
        std::fill (spans, spans + n, spanFor (timeSmoother.getTargetValue()));
    }

    for (int j = 0; j < n; ++j)
    {
        if (!timeHolds)
        {
            const float d = timeSmoother.getNextValue();
            offsets[j] = std::clamp (finiteOrZero (pingpongSmoother.getNextValue()), -1.0f, 1.0f);
            spans[j] = spanFor (d);
        }

        float q = heldQ;
        if (!depthHolds)
        {
            const float amount = clampUnit (modAmountSmoother.getNextValue());
            if (firstChunk && j == 0)
                depthState.jump (amount);
            const float depth = clampUnit (depthState.next (amount, depthTime));
            q = 0.36f * depth * depth * depth * depth;
        }
        depths[j] = q;

        modulationPhase += phaseStep;
        if (modulationPhase >= 1.0) // floor is 0 below 1 (and the phase is never negative)
            modulationPhase -= std::floor (modulationPhase);
        const double rotatedSin = phasorSin * stepCos + phasorCos * stepSin;
        phasorCos = phasorCos * stepCos - phasorSin * stepSin;
        phasorSin = rotatedSin;
        modulations[j] = q > 0.0f ? (0.5f + 0.5f * static_cast<float> (phasorSin)) * q : 0.0f;
    }
    depthSmoother = depthState;

    // With the time and the ping-pong offset holding over the chunk and a channel's smoother at
    // rest, the channel's fraction is one value and only the modulation moves.
    const bool steady = allSame (offsets, n) && allSame (spans, n);

    // Channels whose target holds over the chunk while their smoother still glides toward it: they
    // run after this loop, two at a time, so that the steps of the two smoothers overlap.
    int gliding[maxChannels];
    float glidingTargets[maxChannels];
    int glidingCount = 0;

    for (int k = 0; k < channels; ++k)
    {
        float* fractions = delayFractions[(size_t)k].data();
        DampedSmoother smoother = delaySmoother[(size_t)k];
        const float position = channels > 1 ? static_cast<float> (k) / static_cast<float> (channels - 1) : 0.0f;
        const auto factorAt = [&] (float offset)
        { return pingPost || channels <= 1 ? 1.0f : pingPongFactorAt (position, offset); };

        // The rounded fraction depends on factor * span alone: it is recomputed only when that moves.
        float lastProduct = std::numeric_limits<float>::quiet_NaN(), fraction = 0.0f;
        const auto fractionFor = [&] (float product)
        {
            if (!(product == lastProduct))
            {
                lastProduct = product;
                fraction = roundNonNegative (product * spanSamples) / spanSamples;
            }
            return fraction;
        };

        if (steady)
        {
            const float held = fractionFor (factorAt (offsets[0]) * spans[0]);
            if (firstChunk)
                smoother.jump (held);
            if (smoother.skipWhileResting (held, delayTime, n))
            {
                for (int j = 0; j < n; ++j)
                    fractions[j] = held * (1.0f - depths[j]) + modulations[j];
                delaySmoother[(size_t)k] = smoother;
                continue;
            }
            // Not at rest: every sample's target is the held one (and the first chunk has jumped).
            gliding[glidingCount] = k;
            glidingTargets[glidingCount++] = held;
            continue;
        }

        for (int j = 0; j < n; ++j)
        {
            const float target = fractionFor (factorAt (offsets[j]) * spans[j]);
            if (firstChunk && j == 0)
                smoother.jump (target);
            const float smoothed = smoother.next (target, delayTime);
            fractions[j] = smoothed * (1.0f - depths[j]) + modulations[j];
        }
        delaySmoother[(size_t)k] = smoother;
    }

    int g = 0;
    for (; g + 1 < glidingCount; g += 2)
    {
        const auto first = (size_t)gliding[g], second = (size_t)gliding[g + 1];
        const float firstTarget = glidingTargets[g], secondTarget = glidingTargets[g + 1];
        DampedSmoother a = delaySmoother[first], b = delaySmoother[second];
        float* firstFractions = delayFractions[first].data();
        float* secondFractions = delayFractions[second].data();
        for (int j = 0; j < n; ++j)
        {
            firstFractions[j] = a.next (firstTarget, delayTime) * (1.0f - depths[j]) + modulations[j];
            secondFractions[j] = b.next (secondTarget, delayTime) * (1.0f - depths[j]) + modulations[j];
        }
        delaySmoother[first] = a;
        delaySmoother[second] = b;
    }
    if (g < glidingCount)
    {
        const auto k = (size_t)gliding[g];
        const float target = glidingTargets[g];
        DampedSmoother smoother = delaySmoother[k];
        float* fractions = delayFractions[k].data();
        for (int j = 0; j < n; ++j)
            fractions[j] = smoother.next (target, delayTime) * (1.0f - depths[j]) + modulations[j];
        delaySmoother[k] = smoother;
    }
}

// 3. Feedback read: input plus the line, read one delay time (less the shifter's latency) back.
ORVANE_RERAZ_LOOP_CLONES void RerazDelay::readFeedback (const juce::dsp::AudioBlock<float>& block,
                                                        int blockStart, int n, int channels) noexcept
{
    const float fs = sampleRate;
    const float targetLatency = blockLatency;
    float* gains = feedbackGains.data();
    float* lags = readLags.data();
    // A feedback that holds and a latency smoother at rest give the same gain and lag all through.
    if (!feedbackSmoother.isSmoothing() && latencySmoother[0].skipWhileResting (targetLatency, latencyTime, n))
    {
        std::fill (gains, gains + n, feedbackSmoother.getTargetValue());
        std::fill (lags, lags + n, targetLatency);
    }
    else
        for (int j = 0; j < n; ++j)
        {
            gains[j] = feedbackSmoother.getNextValue();
            lags[j] = latencySmoother[0].next (targetLatency, latencyTime);
        }

    int k = 0;
#if defined(__SSE2__)
    // Two channels in the lanes of one vector, each lane with its channel's operations in their order.
    const __m128 fsFloat = _mm_set1_ps (fs);
    for (; k + 1 < channels; k += 2)
    {
        const float* firstFractions = delayFractions[(size_t)k].data();
        const float* secondFractions = delayFractions[(size_t)k + 1].data();
        const float* firstLine = delayLine[(size_t)k].data();
        const float* secondLine = delayLine[(size_t)k + 1].data();
        const float* firstInput = block.getChannelPointer ((size_t)k) + blockStart;
        const float* secondInput = block.getChannelPointer ((size_t)k + 1) + blockStart;
        float* firstLoop = loopBuffer[(size_t)k].data();
        float* secondLoop = loopBuffer[(size_t)k + 1].data();
        for (int j = 0; j < n; ++j)
        {
            const __m128 distance = _mm_max_ps (
                _mm_set1_ps (static_cast<float> (minimumReadSamples)),
                _mm_sub_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (pairOf (firstFractions[j], secondFractions[j]),
                                                                _mm_set1_ps (5.98f)),
                                                    _mm_set1_ps (0.02f)),
                                        fsFloat),
                            _mm_set1_ps (lags[j])));
            const __m128d position =
                _mm_sub_pd (_mm_set1_pd (static_cast<double> (writePosition + j)), _mm_cvtps_pd (distance));
            const __m128 read = _mm_mul_ps (_mm_set1_ps (gains[j]),
                                            readInterpolatedPair (firstLine, secondLine, lineLength, position));
            firstLoop[j] = (std::isfinite (firstInput[j]) ? firstInput[j] : 0.0f) + _mm_cvtss_f32 (read);
            secondLoop[j] = (std::isfinite (secondInput[j]) ? secondInput[j] : 0.0f) +
                            _mm_cvtss_f32 (_mm_shuffle_ps (read, read, _MM_SHUFFLE (1, 1, 1, 1)));
        }
    }
#endif
    for (; k < channels; ++k)
    {
        const float* fractions = delayFractions[(size_t)k].data();
        const float* line = delayLine[(size_t)k].data();
        const float* input = block.getChannelPointer ((size_t)k) + blockStart;
        float* loop = loopBuffer[(size_t)k].data();
        for (int j = 0; j < n; ++j)
        {
            const float distance =
                std::max ((fractions[j] * 5.98f + 0.02f) * fs - lags[j], static_cast<float> (minimumReadSamples));
            const float read =
                readInterpolated (line, lineLength, static_cast<double> (writePosition + j) - distance);
            loop[j] = (std::isfinite (input[j]) ? input[j] : 0.0f) + gains[j] * read;
        }
    }
}

// 4. Loop conditioning: DC blocker and limiter, then the chew shaper over the chunk.
void RerazDelay::conditionLoop (int n, int channels) noexcept
{
    float cachedChew = -1.0f, threshold = 0.0f, exponent = 0.0f;
    bool chewing = false;
    const auto shapeFor = [&] (float chew)
    {
        if (chew != cachedChew)
        {
            cachedChew = chew;
            threshold = std::pow (0.75f * chew, 10.0f);
            exponent = 3.0f / (1.0f - 0.73f * chew) - 3.0f;
        }
        chewing = chewing || chew > 0.0f;
    };
    if (!chewSmoother.isSmoothing()) // one threshold and exponent for the chunk
    {
        shapeFor (clampUnit (chewSmoother.getTargetValue()));
        std::fill (chewThresholds.begin(), chewThresholds.begin() + n, threshold);
        std::fill (chewExponents.begin(), chewExponents.begin() + n, exponent);
    }
    else
        for (int j = 0; j < n; ++j)
        {
            shapeFor (clampUnit (chewSmoother.getNextValue()));
            chewThresholds[(size_t)j] = threshold;
            chewExponents[(size_t)j] = exponent;
        }

    // The DC blocker runs two channels in one loop, so that their recursions overlap.
    const double coefficient = dcCoefficient;
    float largest[maxChannels];
    int k = 0;
    for (; k + 1 < channels; k += 2)
    {
        DcBlocker a{dcInput[(size_t)k], dcOutput[(size_t)k]}, b{dcInput[(size_t)k + 1], dcOutput[(size_t)k + 1]};
        largest[k] = a.run (loopBuffer[(size_t)k].data(), n, coefficient, b, loopBuffer[(size_t)k + 1].data(),
                            largest[k + 1]);
        dcInput[(size_t)k] = a.lastInput;
        dcOutput[(size_t)k] = a.lastOutput;
        dcInput[(size_t)k + 1] = b.lastInput;
        dcOutput[(size_t)k + 1] = b.lastOutput;
    }
    if (k < channels)
    {
        DcBlocker a{dcInput[(size_t)k], dcOutput[(size_t)k]};
        largest[k] = a.run (loopBuffer[(size_t)k].data(), n, coefficient);
        dcInput[(size_t)k] = a.lastInput;
        dcOutput[(size_t)k] = a.lastOutput;
    }

    for (k = 0; k < channels; ++k)
    {
        float* loop = loopBuffer[(size_t)k].data();

        // Within +-1 the limiter's target is 1 at every sample; resting there, its gain is 1 and
        // the loop stays as blocked. (Its time is the one the loop takes for a target of 1.)
        auto& limiter = limiterSmoother[(size_t)k];
        const auto& limiterTime = limiter.current > 1.0 ? limiterAttack : limiterRelease;
        if (largest[k] <= 1.0f && limiter.skipWhileResting (1.0f, limiterTime, n))
            continue;

        DampedSmoother moving = limiter;
        for (int j = 0; j < n; ++j)
        {
            const float y = loop[j];
            const float target = std::min (1.0f / std::max (std::abs (y), 0.000001f), 1.0f);
            const float gain =
                moving.next (target, moving.current > static_cast<double> (target) ? limiterAttack : limiterRelease);
            loop[j] = std::clamp (gain * y, -1.0f, 1.0f);
        }
        limiter = moving;
    }

    if (chewing) // a chew of 0 leaves the loop as it is
        for (k = 0; k < channels; ++k)
        {
            float* loop = loopBuffer[(size_t)k].data();
            if (allZero (loop, n)) // a silent loop: the shaper gives +0 for either zero
                std::fill (loop, loop + n, 0.0f);
            else
                shapeChewBlock (loop, chewThresholds.data(), chewExponents.data(), n);
        }
}

// 6. Low-pass.
void RerazDelay::lowpassLoop (int n, int channels) noexcept
{
    const float fs = sampleRate;
    float* poles = lowpassPoles.data();
    bool filtering = false, everySample = true;
    const auto poleFor = [&] (float amount)
    {
        if (amount <= 0.0f)
        {
            everySample = false;
            return -1.0f; // this sample passes unfiltered
        }
        if (amount != cachedLowpass)
        {
            cachedLowpass = amount;
            const double low = std::log10 (250.0), high = std::log10 (20000.0);
            const double cutoff = std::pow (10.0, low + (high - low) * (1.0 - amount));
            lowpassPole = static_cast<float> (std::exp (-twoPi * cutoff / fs));
        }
        filtering = true;
        return lowpassPole;
    };
    if (!lowpassSmoother.isSmoothing()) // one pole for the chunk
        std::fill (poles, poles + n, poleFor (clampUnit (lowpassSmoother.getTargetValue())));
    else
        for (int j = 0; j < n; ++j)
            poles[j] = poleFor (clampUnit (lowpassSmoother.getNextValue()));
    if (!filtering)
        return;

    int k = 0;
    if (everySample) // two channels in one loop, so that their recursions overlap
        for (; k + 1 < channels; k += 2)
        {
            float* __restrict first = loopBuffer[(size_t)k].data();
            float* __restrict second = loopBuffer[(size_t)k + 1].data();
            double a = lowpassState[(size_t)k], b = lowpassState[(size_t)k + 1];
            for (int j = 0; j < n; ++j)
            {
                a = (1.0 - poles[j]) * first[j] + poles[j] * a;
                b = (1.0 - poles[j]) * second[j] + poles[j] * b;
                first[j] = static_cast<float> (a);
                second[j] = static_cast<float> (b);
            }
            lowpassState[(size_t)k] = a;
            lowpassState[(size_t)k + 1] = b;
        }

    for (; k < channels; ++k)
    {
        float* loop = loopBuffer[(size_t)k].data();
        double state = lowpassState[(size_t)k];
        if (everySample)
        {
            for (int j = 0; j < n; ++j)
            {
                state = (1.0 - poles[j]) * loop[j] + poles[j] * state;
                loop[j] = static_cast<float> (state);
            }
        }
        else
        {
            for (int j = 0; j < n; ++j)
            {
                if (poles[j] < 0.0f)
                    continue;
                state = (1.0 - poles[j]) * loop[j] + poles[j] * state;
                loop[j] = static_cast<float> (state);
            }
        }
        lowpassState[(size_t)k] = state;
    }
}

// 7. Output: forwards and backwards reads, equal-power blends; then write the loop.
void RerazDelay::writeOutput (const juce::dsp::AudioBlock<float>& block, int blockStart, int n,
                              int channels) noexcept
{
    const float targetLatency = blockLatency;
    float* reverses = reverseValues.data();
    float* lags = readLags.data();
    float* forwardGains = forwardMix.data();
    float* backwardGains = backwardMix.data();
    float* wets = wetGains.data();
    float* dryGains = dryMix.data();
    const auto blendsFor = [this] (float r, float w)
    {
        if (r != cachedReverse)
        {
            cachedReverse = r;
            reverseCos = std::cos (r * halfPi);
            reverseSin = std::sin (r * halfPi);
        }
        if (w != cachedWet)
        {
            cachedWet = w;
            wetSin = std::sin (w * halfPi);
            wetCos = std::cos (w * halfPi);
        }
    };
    // With reverse and wet holding and the latency smoother at rest, every sample has the same values.
    if (!reverseSmoother.isSmoothing() && !wetSmoother.isSmoothing() &&
        latencySmoother[1].skipWhileResting (targetLatency, latencyTime, n))
    {
        const float r = clampUnit (reverseSmoother.getTargetValue());
        const float w = clampUnit (wetSmoother.getTargetValue());
        blendsFor (r, w);
        std::fill (lags, lags + n, targetLatency);
        std::fill (reverses, reverses + n, r);
        std::fill (forwardGains, forwardGains + n, reverseCos);
        std::fill (backwardGains, backwardGains + n, reverseSin);
        std::fill (wets, wets + n, wetSin);
        std::fill (dryGains, dryGains + n, wetCos);
    }
    else
        for (int j = 0; j < n; ++j)
        {
            const float r = clampUnit (reverseSmoother.getNextValue());
            const float w = clampUnit (wetSmoother.getNextValue());
            lags[j] = latencySmoother[1].next (targetLatency, latencyTime);
            blendsFor (r, w);
            reverses[j] = r;
            forwardGains[j] = reverseCos;
            backwardGains[j] = reverseSin;
            wets[j] = wetSin;
            dryGains[j] = wetCos;
        }

    // Two channels run in the lanes of one vector; an odd last channel (and a build without SSE2) runs alone.
    float postFactors[2][maxChunk];
    int k = 0;
#if defined(__SSE2__)
    // (Unless a host gave both channels the same memory: then the second reads the first's output.)
    for (; k + 1 < channels && block.getChannelPointer ((size_t)k) != block.getChannelPointer ((size_t)k + 1); k += 2)
    {
        fillPostFactors (k, n, channels, postFactors[0]);
        fillPostFactors (k + 1, n, channels, postFactors[1]);
        writeOutputPair (block, blockStart, n, k, postFactors[0], postFactors[1]);
    }
#endif
    for (; k < channels; ++k)
    {
        fillPostFactors (k, n, channels, postFactors[0]);
        writeOutputChannel (block, blockStart, n, k, postFactors[0]);
    }

    for (int j = 0; j < n; ++j)
        writePosition = writePosition + 1 < lineLength ? writePosition + 1 : 0;
}

void RerazDelay::fillPostFactors (int k, int n, int channels, float* factors) noexcept
{
    DampedSmoother post = postPingPongSmoother[(size_t)k];
    const float channelPosition = channels > 1 ? static_cast<float> (k) / static_cast<float> (channels - 1) : 0.0f;
    const bool spread = pingPost && channels > 1;
    if (!spread && firstChunk)
        post.jump (1.0f);
    if (!spread && post.skipWhileResting (1.0f, postPingPongTime, n)) // 1 all through
        std::fill (factors, factors + n, 1.0f);
    else
        for (int j = 0; j < n; ++j)
        {
            const float postTarget = spread ? pingPongFactorAt (channelPosition, pingpongValues[(size_t)j]) : 1.0f;
            if (firstChunk && j == 0)
                post.jump (postTarget);
            factors[j] = post.next (postTarget, postPingPongTime);
        }
    postPingPongSmoother[(size_t)k] = post;
}

void RerazDelay::writeOutputChannel (const juce::dsp::AudioBlock<float>& block, int blockStart, int n, int k,
                                     const float* postFactors) noexcept
{
    const float fs = sampleRate;
    const float* reverses = reverseValues.data();
    const float* lags = readLags.data();
    const float* fractions = delayFractions[(size_t)k].data();
    const float* loop = loopBuffer[(size_t)k].data();
    float* line = delayLine[(size_t)k].data();
    float* out = block.getChannelPointer ((size_t)k) + blockStart; // the dry input, then the output
    int counter = reverseCounter[(size_t)k];
    int position = writePosition;

    for (int j = 0; j < n; ++j)
    {
        const float postFactor = postFactors[j];
        const float fraction = fractions[j];
        const auto now = static_cast<double> (position);

        float backwards = 0.0f;
        if (reverses[j] > 0.0f)
        {
            const double window = (static_cast<double> (fraction) * 5.98 + 0.02) * fs;
            counter += 2;
            if (static_cast<double> (counter) >= window)
                counter = 0;
            double offsetIn = counter - window * postFactor + window;
            if (offsetIn >= window || offsetIn < 0.0)
                offsetIn = wrapIntoWindow (offsetIn, window);
            backwards = readInterpolated (line, lineLength, now - offsetIn);
            if (offsetIn <= 256.0)
                backwards = crossfadeBackwards (line, lineLength, now, offsetIn, window, backwards);
        }

        float forwards = 0.0f;
        if (reverses[j] < 1.0f)
        {
            const float distance = std::max ((fraction * postFactor * 5.98f + 0.02f) * fs - lags[j],
                                             static_cast<float> (minimumReadSamples));
            forwards = readInterpolated (line, lineLength, now - distance);
        }

        out[j] = (forwardMix[(size_t)j] * forwards + backwardMix[(size_t)j] * backwards) * wetGains[(size_t)j] +
                 dryMix[(size_t)j] * out[j];
        line[position] = loop[j];
        position = position + 1 < lineLength ? position + 1 : 0;
    }

    reverseCounter[(size_t)k] = counter;
}

#if defined(__SSE2__)
/** writeOutputChannel for channels k and k + 1 in the two lanes of each vector: every lane does the
    channel's arithmetic in its order and precision, the rare wraps and crossfades lane by lane in
    the same scalar code, so the output is the same bit for bit. */
ORVANE_RERAZ_LOOP_CLONES void RerazDelay::writeOutputPair (const juce::dsp::AudioBlock<float>& block, int blockStart,
                                                           int n, int k, const float* firstPostFactors,
                                                           const float* secondPostFactors) noexcept
{
    const float* __restrict reverses = reverseValues.data();
    const float* __restrict lags = readLags.data();
    const float* __restrict forwardGains = forwardMix.data();
    const float* __restrict backwardGains = backwardMix.data();
    const float* __restrict wets = wetGains.data();
    const float* __restrict dryGains = dryMix.data();
    const float* firstFractions = delayFractions[(size_t)k].data();
    const float* secondFractions = delayFractions[(size_t)k + 1].data();
    const float* firstLoop = loopBuffer[(size_t)k].data();
    const float* secondLoop = loopBuffer[(size_t)k + 1].data();
    float* firstLine = delayLine[(size_t)k].data();
    float* secondLine = delayLine[(size_t)k + 1].data();
    float* firstOut = block.getChannelPointer ((size_t)k) + blockStart;
    float* secondOut = block.getChannelPointer ((size_t)k + 1) + blockStart;
    const int length = lineLength;

    const __m128 fsFloat = _mm_set1_ps (sampleRate);
    const __m128d fsDouble = _mm_set1_pd (static_cast<double> (sampleRate));
    const __m128d zero = _mm_setzero_pd(), two = _mm_set1_pd (2.0), fadeLength = _mm_set1_pd (256.0);
    // Exact: the counters are integers far below 2^53.
    __m128d counter = _mm_setr_pd (reverseCounter[(size_t)k], reverseCounter[(size_t)k + 1]);
    int position = writePosition;

    for (int j = 0; j < n; ++j)
    {
        const __m128 postFactor = pairOf (firstPostFactors[j], secondPostFactors[j]);
        const __m128 fraction = pairOf (firstFractions[j], secondFractions[j]);
        const __m128d now = _mm_set1_pd (static_cast<double> (position));

        __m128 backwards = _mm_setzero_ps();
        if (reverses[j] > 0.0f)
        {
            const __m128d window = _mm_mul_pd (
                _mm_add_pd (_mm_mul_pd (_mm_cvtps_pd (fraction), _mm_set1_pd (5.98)), _mm_set1_pd (0.02)), fsDouble);
            counter = _mm_add_pd (counter, two);
            counter = _mm_andnot_pd (_mm_cmpge_pd (counter, window), counter);
            __m128d offsetIn = _mm_add_pd (_mm_sub_pd (counter, _mm_mul_pd (window, _mm_cvtps_pd (postFactor))), window);
            if (_mm_movemask_pd (_mm_or_pd (_mm_cmpge_pd (offsetIn, window), _mm_cmplt_pd (offsetIn, zero))) != 0)
            {
                alignas (16) double offsets[2], windows[2];
                _mm_store_pd (offsets, offsetIn);
                _mm_store_pd (windows, window);
                for (auto l : {0, 1})
                    if (offsets[l] >= windows[l] || offsets[l] < 0.0)
                        offsets[l] = wrapIntoWindow (offsets[l], windows[l]);
                offsetIn = _mm_load_pd (offsets);
            }
            backwards = readInterpolatedPair (firstLine, secondLine, length, _mm_sub_pd (now, offsetIn));
            if (_mm_movemask_pd (_mm_cmple_pd (offsetIn, fadeLength)) != 0)
            {
                alignas (16) double offsets[2], windows[2];
                alignas (16) float reads[4];
                _mm_store_pd (offsets, offsetIn);
                _mm_store_pd (windows, window);
                _mm_store_ps (reads, backwards);
                const double nowValue = static_cast<double> (position);
                if (offsets[0] <= 256.0)
                    reads[0] = crossfadeBackwards (firstLine, length, nowValue, offsets[0], windows[0], reads[0]);
                if (offsets[1] <= 256.0)
                    reads[1] = crossfadeBackwards (secondLine, length, nowValue, offsets[1], windows[1], reads[1]);
                backwards = _mm_load_ps (reads);
            }
        }

        __m128 forwards = _mm_setzero_ps();
        if (reverses[j] < 1.0f)
        {
            // std::max (x, minimum) is x < minimum ? minimum : x, as maxps with the minimum first.
            const __m128 distance = _mm_max_ps (
                _mm_set1_ps (static_cast<float> (minimumReadSamples)),
                _mm_sub_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_mul_ps (fraction, postFactor), _mm_set1_ps (5.98f)),
                                                    _mm_set1_ps (0.02f)),
                                        fsFloat),
                            _mm_set1_ps (lags[j])));
            forwards = readInterpolatedPair (firstLine, secondLine, length, _mm_sub_pd (now, _mm_cvtps_pd (distance)));
        }

        const __m128 mixed = _mm_add_ps (
            _mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (forwardGains[j]), forwards),
                                    _mm_mul_ps (_mm_set1_ps (backwardGains[j]), backwards)),
                        _mm_set1_ps (wets[j])),
            _mm_mul_ps (_mm_set1_ps (dryGains[j]), pairOf (firstOut[j], secondOut[j])));
        firstOut[j] = _mm_cvtss_f32 (mixed);
        secondOut[j] = _mm_cvtss_f32 (_mm_shuffle_ps (mixed, mixed, _MM_SHUFFLE (1, 1, 1, 1)));
        firstLine[position] = firstLoop[j];
        secondLine[position] = secondLoop[j];
        position = position + 1 < length ? position + 1 : 0;
    }

    reverseCounter[(size_t)k] = _mm_cvtsi128_si32 (_mm_cvttpd_epi32 (counter));
    reverseCounter[(size_t)k + 1] = _mm_cvtsi128_si32 (_mm_cvttpd_epi32 (_mm_unpackhi_pd (counter, counter)));
}
#endif
} // namespace orvane
