/*
 * Renders a feedback delay with reverse, ping-pong, chew, pitch and low-pass as a plain reference.
 * process cuts the block into segments of at most maxBlock samples, and processSegment cuts those
 * into chunks of at most chunkSize. processChunk works out delay times, reads the line into
 * loopBuffer, conditions and shifts that buffer, then mixes the output and writes loopBuffer to
 * the line. The steps of a chunk share the per-channel vectors and writePosition, which moves only
 * in the last step. prepare sizes these buffers and must run first; until then process returns at
 * once.
 */
#include "tests/framework/pitch/RerazReference.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// The RERAZ signal path in the form it had before its loops were reordered channel by channel:
// sample by sample, every channel inside. Kept verbatim (less the pitch hand-over to the message
// thread: the pitch is fixed here) as the reference the faster form must match bit for bit.
namespace orvane::test
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr float halfPi = 1.5707963267948966f;
constexpr int channelsPerShifter = 8;

// Non-finite input becomes 0 because std::clamp would let a NaN through; positive infinity gives 0
// as well, not 1.
float clampUnit (float value) noexcept
{
    return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f;
}

float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}

// Reads between two neighbouring samples of a circular line. The position may lie outside the line
// and is wrapped first: with a length of 10, -1 becomes 9.
float readInterpolated (const float* line, int lineLength, double position) noexcept
{
    const auto length = static_cast<double> (lineLength);
    if (position < 0.0)
        position += length;
    if (position >= length)
        position -= length;
    // Written as a negation so that a NaN lands here too and reads from 0. Positions more than one
    // length out are folded by fmod: with a length of 10, -25 is -15 after the first step, then
    // -5, then 5.
    if (!(position >= 0.0 && position < length))
        position = std::isfinite (position) ? std::fmod (std::fmod (position, length) + length, length) : 0.0;
    auto index = static_cast<int> (position);
    if (index >= lineLength)
        index = 0;
    const auto fraction = static_cast<float> (position - index);
    const float a = line[index];
    // The neighbour of the last sample is the first one, since the line is a ring.
    const float b = line[index + 1 < lineLength ? index + 1 : 0];
    return a + fraction * (b - a);
}

void shapeChewLoop (float* samples, const float* thresholds, const float* exponents, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        samples[j] = RerazDelay::shapeChew (samples[j], thresholds[j], exponents[j]);
}

// Gives std::round's result through an integer cast; negatives, NaN and values too large for the
// cast go to std::round itself. The sum is taken in double because in float 0.49999997 + 0.5 would
// round up to 1 and yield 1 instead of 0.
float roundNonNegative (float v) noexcept
{
    if (!(v >= 0.0f && v < 4.0e15f))
        return std::round (v);
    return static_cast<float> (static_cast<std::int64_t> (static_cast<double> (v) + 0.5));
}
} // namespace

RerazReference::RerazReference() = default;
RerazReference::~RerazReference() = default;

void RerazReference::prepare (const juce::dsp::ProcessSpec& spec, float pitchSemitones)
{
    sampleRate = spec.sampleRate > 0.0 ? static_cast<float> (spec.sampleRate) : 44100.0f;
    // Channels beyond this count get no buffers, and process leaves them untouched in the block.
    numChannels = std::clamp (static_cast<int> (spec.numChannels), 0, RerazDelay::maxChannels);
    maxBlock = std::max (1, static_cast<int> (spec.maximumBlockSize));
    chunkSize = std::min (RerazDelay::maxChunk, maxBlock);

    const int wholeRate = static_cast<int> (sampleRate);
    // The longest read is the reverse crossfade in step 7, which reaches 256 samples past a full
    // window. With a delay fraction of 1 at 48000 Hz that is 288000 + 256 samples back, which must
    // stay inside the line or the read would wrap round onto newer audio.
    lineLength = 6 * wholeRate + chunkSize + 257;
    writePosition = 0;
    // Pole of the DC blocker, placed just under 1: at 48000 Hz it is 1 - 31.5 / 48000 =
    // 0.99934375.
    dcCoefficient = 1.0 - 31.5 / static_cast<double> (std::max (1, wholeRate));

    const double fs = sampleRate;
    for (auto* s : {&timeSmoother, &modAmountSmoother, &pingpongSmoother, &chewSmoother, &lowpassSmoother})
        s->reset (fs, 0.001);
    for (auto* s : {&reverseSmoother, &feedbackSmoother, &wetSmoother})
        s->reset (fs, 0.002);
    // reset has snapped the smoothers to their targets; these three are then put at 0.5, so the
    // next setTargets makes them ramp from there instead of jumping.
    reverseSmoother.setCurrentAndTargetValue (0.5f);
    lowpassSmoother.setCurrentAndTargetValue (0.5f);
    wetSmoother.setCurrentAndTargetValue (0.5f);

    latencyTime = {0.01, fs};
    depthTime = {0.5, fs};
    delayTime = {1.0, fs};
    limiterAttack = {0.01, fs};
    limiterRelease = {0.1, fs};
    postPingPongTime = {0.3, fs};

    const auto channels = (size_t)numChannels;
    delaySmoother.assign (channels, DampedSmoother{0.0, 0.0});
    // The limiter's gain rests at 1, so the loop starts out unattenuated.
    limiterSmoother.assign (channels, DampedSmoother{1.0, 0.0});
    postPingPongSmoother.assign (channels, DampedSmoother{0.0, 0.0});
    delayLine.assign (channels, std::vector<float> ((size_t)lineLength, 0.0f));
    loopBuffer.assign (channels, std::vector<float> ((size_t)chunkSize, 0.0f));
    delayFractions.assign (channels, std::vector<float> ((size_t)chunkSize, 0.0f));
    dryBuffer.assign (channels, std::vector<float> ((size_t)maxBlock, 0.0f));
    interleaved.assign ((size_t)(channelsPerShifter * chunkSize), 0.0f);
    pingpongValues.assign ((size_t)chunkSize, 0.0f);
    chewThresholds.assign ((size_t)chunkSize, 0.0f);
    chewExponents.assign ((size_t)chunkSize, 0.0f);
    dcInput.assign (channels, 0.0);
    dcOutput.assign (channels, 0.0);
    lowpassState.assign (channels, 0.0);
    reverseCounter.assign (channels, 0);

    // The cast drops the fraction towards zero: -12.5 becomes -12, and 0.9 becomes 0, which leaves
    // the shifters idle. Both members get the same value and nothing later changes them.
    pitch = appliedPitch = static_cast<float> (static_cast<int> (pitchSemitones));

    // SoundTouch as RerazDelay sets it up: warmed at both extremes, then cleared.
    shifters.clear();
    groupFirstChannel.clear();
    groupChannelCount.clear();
    const auto shifterRate =
        static_cast<unsigned> (sampleRate > 96000.0f ? std::min (sampleRate, 192000.0f) : sampleRate);
    // At least 16384 frames, or a quarter of a second if that is longer: 16384 at 48000 Hz, 24000
    // at 96000 Hz.
    const int warmFrames = std::max (16384, static_cast<int> (sampleRate / 4.0f));
    std::vector<float> warm;
    // One shifter serves up to eight neighbouring channels: ten channels give a group of 8
    // starting at 0 and a group of 2 starting at 8.
    for (int first = 0; first < numChannels; first += channelsPerShifter)
    {
        const int count = std::min (channelsPerShifter, numChannels - first);
        auto shifter = std::make_unique<soundtouch::SoundTouch>();
        shifter->setSampleRate (shifterRate);
        shifter->setChannels (static_cast<unsigned> (count));
        warm.assign ((size_t)(warmFrames * count), 0.0f);
        for (const double extreme : {-static_cast<double> (RerazDelay::maxPitchSemitones),
                                     static_cast<double> (RerazDelay::maxPitchSemitones)})
        {
            shifter->setPitchSemiTones (extreme);
            // SoundTouch enlarges its buffers on demand, so the growth this silence causes happens
            // here and not during process.
            shifter->putSamples (warm.data(), static_cast<unsigned> (warmFrames));
            shifter->putSamples (warm.data(), static_cast<unsigned> (warmFrames));
            while (shifter->receiveSamples (warm.data(), static_cast<unsigned> (warmFrames)) > 0)
            {
            }
        }
        shifter->setPitchSemiTones (static_cast<int> (pitch));
        shifter->clear();
        shifters.push_back (std::move (shifter));
        groupFirstChannel.push_back (first);
        groupChannelCount.push_back (count);
    }
    // Read after the pitch is set, because the latency depends on it. The first shifter speaks for
    // the others, as they share one rate and pitch.
    shifterLatency = shifters.empty() ? 0 : shifters.front()->getSetting (SETTING_INITIAL_LATENCY);
}

// Only non-finite values are replaced here, since a NaN target would spoil the whole ramp. Range
// limits come in processChunk where the values are read; feedback has none, and the limiter's
// final clamp bounds the loop instead.
void RerazReference::setTargets (const RerazDelay::Targets& t) noexcept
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

// Scales the delay across the channels. With two channels an offset of 0.5 gives 1 and 0.5, and
// -0.5 gives 0.5 and 1. The early return also keeps channels - 1 from being a zero divisor.
float RerazReference::pingPongFactor (int channel, int channels, float offset) const noexcept
{
    if (channels <= 1 || offset == 0.0f)
        return 1.0f;
    const float y = static_cast<float> (channel) / static_cast<float> (channels - 1);
    return offset > 0.0f ? 1.0f - offset * y : 1.0f - std::abs (offset) * (1.0f - y);
}

void RerazReference::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const int channels = std::min (numChannels, static_cast<int> (block.getNumChannels()));
    const int total = static_cast<int> (block.getNumSamples());
    if (channels <= 0 || lineLength <= 0 || total <= 0)
        return;

    // dryBuffer holds maxBlock samples, so a longer block has to go through in slices.
    for (int start = 0; start < total; start += maxBlock)
        processSegment (block, start, std::min (maxBlock, total - start), channels);
}

void RerazReference::processSegment (const juce::dsp::AudioBlock<float>& block, int start, int length,
                                 int channels) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        // dryBuffer starts as the dry input and is overwritten with the finished mix by step 7.
        // The block itself stays unchanged until the copy at the end, so step 3 can still read its
        // input there.
        const float* src = block.getChannelPointer ((size_t)c) + start;
        std::copy (src, src + length, dryBuffer[(size_t)c].begin());
    }

    const bool active = !(std::abs (pitch) <= 0.005f && std::abs (appliedPitch) <= 0.005f);
    blockLatency = static_cast<float> (active ? shifterLatency : 0);
    // When shifting starts or stops, both latency smoothers jump. Gliding would leave the reads at
    // the wrong distance for a while.
    if (active != shiftingWasActive || firstChunk)
    {
        latencySmoother[0].jump (blockLatency);
        latencySmoother[1].jump (blockLatency);
    }
    shiftingWasActive = active;

    for (int done = 0; done < length;)
    {
        const int n = std::min (chunkSize, length - done);
        processChunk (block, start + done, done, n, channels);
        done += n;
    }

    for (int c = 0; c < channels; ++c)
    {
        float* dst = block.getChannelPointer ((size_t)c) + start;
        const auto& out = dryBuffer[(size_t)c];
        std::copy (out.begin(), out.begin() + length, dst);
    }
}

void RerazReference::shiftLoop (int n, int channels) noexcept
{
    for (size_t g = 0; g < shifters.size(); ++g)
    {
        const int first = groupFirstChannel[g];
        // A block may carry fewer channels than were prepared. With 10 prepared and 9 present, the
        // second group has a count of 1 but keeps its stride of 2, the frame size its shifter was
        // set up with; the absent channel is fed silence.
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
        // SoundTouch may hand back fewer than n frames. Only those overwrite the loop; the samples
        // after them keep what they held before.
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

void RerazReference::processChunk (const juce::dsp::AudioBlock<float>& block, int blockStart, int dryStart, int n,
                               int channels) noexcept
{
    const float fs = sampleRate;
    const bool active = shiftingWasActive;
    const float targetLatency = blockLatency;

    // 2. Delay times per sample and channel, as fractions of the 0.02..6 s span.
    const float spanSamples = 5.98f * fs;
    // The rate follows a square law: modFreq 0 gives 0.0225 Hz and 1 gives 1.55 squared, about 2.4
    // Hz.
    const auto rateHz = (1.4f * modFreq + 0.15f) * (1.4f * modFreq + 0.15f);
    const double phaseStep = static_cast<double> (rateHz) / fs;

    // sin (2 pi phase) by rotating a phasor from the chunk's first phase (exact at every chunk start).
    double phasorSin = std::sin (twoPi * modulationPhase), phasorCos = std::cos (twoPi * modulationPhase);
    const double stepSin = std::sin (twoPi * phaseStep), stepCos = std::cos (twoPi * phaseStep);

    for (int j = 0; j < n; ++j)
    {
        const float d = timeSmoother.getNextValue();
        const float amount = clampUnit (modAmountSmoother.getNextValue());
        const float offset = std::clamp (finiteOrZero (pingpongSmoother.getNextValue()), -1.0f, 1.0f);
        pingpongValues[(size_t)j] = offset;

        // Synced, a syncTime of 2 at 120 BPM is 0.5 s, so the fraction is 0.48 / 5.98. Free, the
        // time is squared: 0.5 gives 0.25, or 1.515 s. The clamp below lifts anything under 0.02 s
        // to 0.
        float spanFraction = syncOn ? std::min ((30.0f * syncTime / RerazDelay::tempoBpm - 0.02f) / 5.98f, 1.0f) : d * d;
        spanFraction = clampUnit (spanFraction);

        // The first sample after construction sets the smoother directly, so the sound does not
        // open with a glide from its initial state.
        if (firstChunk && j == 0)
            depthSmoother.jump (amount);
        const float depth = clampUnit (depthSmoother.next (amount, depthTime));
        const float q = 0.36f * depth * depth * depth * depth;

        modulationPhase += phaseStep;
        if (modulationPhase >= 1.0) // floor is 0 below 1 (and the phase is never negative)
            modulationPhase -= std::floor (modulationPhase);
        // Held in a temporary because the cosine's update still needs the old sine.
        const double rotatedSin = phasorSin * stepCos + phasorCos * stepSin;
        phasorCos = phasorCos * stepCos - phasorSin * stepSin;
        phasorSin = rotatedSin;
        const float modulation = q > 0.0f ? (0.5f + 0.5f * static_cast<float> (phasorSin)) * q : 0.0f;

        for (int k = 0; k < channels; ++k)
        {
            const float factor = pingPost ? 1.0f : pingPongFactor (k, channels, offset);
            // The target is rounded to a whole number of samples. For 0.5 s at 48000 Hz that is
            // 23040 out of 287040, and the fixed 0.02 s adds 960 to make 24000.
            const float fraction = roundNonNegative (factor * spanFraction * spanSamples) / spanSamples;
            auto& smoother = delaySmoother[(size_t)k];
            if (firstChunk && j == 0)
                smoother.jump (fraction);
            const float smoothed = smoother.next (fraction, delayTime);
            // Shrinking the fraction by q makes room for a modulation between 0 and q, so a
            // fraction within 0..1 stays there. At full depth q is 0.36, and a fraction of 1
            // swings between 0.64 and 1.
            delayFractions[(size_t)k][(size_t)j] = smoothed * (1.0f - q) + modulation;
        }
    }

    // 3. Feedback read: input plus the line, read one delay time (less the shifter's latency) back.
    for (int j = 0; j < n; ++j)
    {
        const float g = feedbackSmoother.getNextValue();
        const float lag = latencySmoother[0].next (targetLatency, latencyTime);

        for (int k = 0; k < channels; ++k)
        {
            const float fraction = delayFractions[(size_t)k][(size_t)j];
            // The chunk's own samples reach the line only in step 7, so a read closer than the
            // chunk length would meet old data. The lower bound on the distance guards against
            // that.
            const float distance =
                std::max ((fraction * 5.98f + 0.02f) * fs - lag, static_cast<float> (RerazDelay::minimumReadSamples));
            const float read =
                readInterpolated (delayLine[(size_t)k].data(), lineLength, static_cast<double> (writePosition + j) - distance);
            const float input = block.getChannelPointer ((size_t)k)[blockStart + j];
            loopBuffer[(size_t)k][(size_t)j] = (std::isfinite (input) ? input : 0.0f) + g * read;
        }
    }

    // 4. Loop conditioning: DC blocker and limiter, then the chew shaper over the chunk.
    float cachedChew = -1.0f, threshold = 0.0f, exponent = 0.0f;
    bool chewing = false;
    for (int j = 0; j < n; ++j)
    {
        const float chew = clampUnit (chewSmoother.getNextValue());
        // The cache starts at -1, which no clamped value equals, so the first sample computes
        // both. Chew 1 gives a threshold of about 0.0563 and an exponent of 3 / 0.27 - 3, about
        // 8.1.
        if (chew != cachedChew)
        {
            cachedChew = chew;
            threshold = std::pow (0.75f * chew, 10.0f);
            exponent = 3.0f / (1.0f - 0.73f * chew) - 3.0f;
        }
        chewing = chewing || chew > 0.0f;
        chewThresholds[(size_t)j] = threshold;
        chewExponents[(size_t)j] = exponent;

        for (int k = 0; k < channels; ++k)
        {
            const auto x = static_cast<double> (loopBuffer[(size_t)k][(size_t)j]);
            const double blocked = x - dcInput[(size_t)k] + dcCoefficient * dcOutput[(size_t)k];
            dcInput[(size_t)k] = x;
            // A non-finite result is stored as 0; otherwise the recursion would carry it on for
            // good.
            dcOutput[(size_t)k] = std::isfinite (blocked) ? blocked : 0.0;
            auto y = static_cast<float> (dcOutput[(size_t)k]);

            // The gain that would bring the sample to 1: 0.5 for a level of 2, and capped at 1 for
            // anything quieter. The tiny floor avoids dividing by zero.
            const float target = std::min (1.0f / std::max (std::abs (y), 0.000001f), 1.0f);
            auto& limiter = limiterSmoother[(size_t)k];
            const float gain =
                limiter.next (target, limiter.current > static_cast<double> (target) ? limiterAttack : limiterRelease);
            loopBuffer[(size_t)k][(size_t)j] = std::clamp (gain * y, -1.0f, 1.0f);
        }
    }

    if (chewing) // a chew of 0 leaves the loop as it is
        for (int k = 0; k < channels; ++k)
            shapeChewLoop (loopBuffer[(size_t)k].data(), chewThresholds.data(), chewExponents.data(), n);

    // 5. Pitch shift.
    if (active)
        shiftLoop (n, channels);

    // 6. Low-pass.
    for (int j = 0; j < n; ++j)
    {
        const float amount = clampUnit (lowpassSmoother.getNextValue());
        // At 0 the filter is bypassed and its state is left as it was, though the smoother has
        // still advanced.
        if (amount <= 0.0f)
            continue;

        if (amount != cachedLowpass)
        {
            cachedLowpass = amount;
            const double low = std::log10 (250.0), high = std::log10 (20000.0);
            // The cutoff moves evenly in pitch, from 20000 Hz near 0 down to 250 Hz at 1; an
            // amount of 0.5 gives about 2236 Hz.
            const double cutoff = std::pow (10.0, low + (high - low) * (1.0 - amount));
            lowpassPole = static_cast<float> (std::exp (-twoPi * cutoff / fs));
        }

        for (int k = 0; k < channels; ++k)
        {
            auto& state = lowpassState[(size_t)k];
            state = (1.0 - lowpassPole) * loopBuffer[(size_t)k][(size_t)j] + lowpassPole * state;
            loopBuffer[(size_t)k][(size_t)j] = static_cast<float> (state);
        }
    }

    // 7. Output: forwards and backwards reads, equal-power blends; then write the loop.
    for (int j = 0; j < n; ++j)
    {
        const float r = clampUnit (reverseSmoother.getNextValue());
        const float w = clampUnit (wetSmoother.getNextValue());
        const float lag = latencySmoother[1].next (targetLatency, latencyTime);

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

        const float offset = pingpongValues[(size_t)j];
        const auto now = static_cast<double> (writePosition);

        for (int k = 0; k < channels; ++k)
        {
            const float fraction = delayFractions[(size_t)k][(size_t)j];
            const float postTarget = pingPost ? pingPongFactor (k, channels, offset) : 1.0f;
            auto& postSmoother = postPingPongSmoother[(size_t)k];
            if (firstChunk && j == 0)
                postSmoother.jump (postTarget);
            const float post = postSmoother.next (postTarget, postPingPongTime);

            const float* line = delayLine[(size_t)k].data();
            float backwards = 0.0f;
            if (r > 0.0f)
            {
                const double window = (static_cast<double> (fraction) * 5.98 + 0.02) * fs;
                int& counter = reverseCounter[(size_t)k];
                // The write head moves forward by one while the read must move back by one, so the
                // distance grows by two per sample. A window of 24000 therefore restarts after
                // 12000 output samples.
                counter += 2;
                if (static_cast<double> (counter) >= window)
                    counter = 0;
                // A post factor of 1 leaves the counter as it is, and 0.5 shifts it by half a
                // window; the result is then wrapped into the window.
                double offsetIn = counter - window * post + window;
                if (offsetIn >= window || offsetIn < 0.0)
                {
                    offsetIn = std::fmod (offsetIn, window);
                    if (offsetIn < 0.0)
                        offsetIn += window;
                }
                backwards = readInterpolated (line, lineLength, now - offsetIn);
                // Fades from the previous window, still running on one window further back, into
                // the new one, to smooth the jump at the restart. At offset 0 only the old one
                // sounds, at 128 both are at 0.707, and at 256 only the new one.
                if (offsetIn <= 256.0)
                {
                    const auto angle = static_cast<float> (offsetIn / 256.0) * halfPi;
                    backwards = std::cos (angle) * readInterpolated (line, lineLength, now - offsetIn - window) +
                                std::sin (angle) * backwards;
                }
            }

            float forwards = 0.0f;
            if (r < 1.0f)
            {
                const float distance =
                    std::max ((fraction * post * 5.98f + 0.02f) * fs - lag, static_cast<float> (RerazDelay::minimumReadSamples));
                forwards = readInterpolated (line, lineLength, now - distance);
            }

            float& out = dryBuffer[(size_t)k][(size_t)(dryStart + j)];
            // On entry out still holds the dry sample, so it has to be read before it is replaced.
            out = (reverseCos * forwards + reverseSin * backwards) * wetSin + wetCos * out;
            // Written after this sample's reads. The position advances only once the channel loop
            // is done, because the channels share it.
            delayLine[(size_t)k][(size_t)writePosition] = loopBuffer[(size_t)k][(size_t)j];
        }

        writePosition = writePosition + 1 < lineLength ? writePosition + 1 : 0;
    }

    firstChunk = false;
}
} // namespace orvane::test
