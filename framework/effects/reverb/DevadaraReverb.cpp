#include "framework/effects/reverb/DevadaraReverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvane
{
namespace
{
inline float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

// Groups of floats the compiler keeps in vector registers, each lane's arithmetic exactly as written
// (one multiply-add per tap and lane, fused where the processor fuses): sixteen lanes for AVX-512,
// eight for AVX2, four for plain x86-64.
typedef float WidestGroup __attribute__ ((vector_size (16 * sizeof (float))));
typedef float WideGroup __attribute__ ((vector_size (8 * sizeof (float))));
typedef float NarrowGroup __attribute__ ((vector_size (4 * sizeof (float))));

// Returning a group by value from the helpers below changes no ABI: they are inlined, never exported.
#pragma GCC diagnostic ignored "-Wpsabi"

/** A group read from any float address (one unaligned load). */
template <typename Group>
inline Group loadGroup (const float* source) noexcept
{
    Group group;
    std::memcpy (&group, source, sizeof (Group));
    return group;
}

template <typename Group>
inline void storeGroup (float* destination, const Group& group) noexcept
{
    std::memcpy (destination, &group, sizeof (Group));
}

/** The input of one part in eight copies, each shifted by one more sample, with zeros on both sides:
    any run of eight samples then starts on a 32-byte boundary of one copy, so no load of eight
    straddles two cache lines. A form that reads with a shift mask of 0 uses copy 0 alone. */
struct ShiftedInput
{
    const float* copies; // 32-byte aligned
    int stride;          // floats from one copy to the next, a multiple of 8
    int* tapOffsets;     // work space, one per tap: see addTapsIn

    /** Input sample index (from -inputPadding on), read from the copy where it is aligned (only
        copy 0 with a shift mask of 0). */
    template <int shiftMask>
    const float* at (int index) const noexcept
    {
        const auto shift = index & shiftMask;
        return copies + shift * stride + (index + DevadaraTapLine::inputPadding - shift);
    }
};

/** Adds every tap's scaled input into the ring. A ring position p samples after the read index takes
    gains[k] * input[p - delays[k]] from each tap k with delays[k] <= p < delays[k] + numSamples, in tap
    order. A tile of `sums` groups of positions, then single groups, are summed in registers; the input is padded
    with zeros far enough on both sides that a tap reaching only part of them adds nothing to the rest.
    delays ascend. */
template <typename Group, int sums, int shiftMask>
__attribute__ ((always_inline)) inline void addTapsIn (float* __restrict ring, int ringLength, int readIndex,
                                                       const ShiftedInput& input, int numSamples,
                                                       const int* __restrict delays, const float* __restrict gains,
                                                       int numTaps) noexcept
{
    constexpr int group = static_cast<int> (sizeof (Group) / sizeof (float));
    constexpr int tile = sums * group;
    static_assert (tile <= DevadaraTapLine::inputPadding);
    const auto end = delays[numTaps - 1] + numSamples;
    int first = 0, last = 0; // the taps reaching the current positions: [first, last)

    for (auto position = delays[0]; position < end;)
    {
        auto physical = readIndex + position;
        if (physical >= ringLength)
            physical -= ringLength;
        const auto runEnd = juce::jmin (end, position + ringLength - physical);
        const auto offset = physical - position; // ring[offset + p] is position p of this run

        // Where each tap reads for ring position p of this run: copies + tapOffsets[k] + p, in the copy in
        // which the groups the run reads (at p, p + group, ...) start aligned.
        auto* tapOffsets = input.tapOffsets;
        for (int k = first; k < numTaps; ++k)
        {
            const auto shift = (position - delays[k]) & shiftMask;
            tapOffsets[k] = shift * input.stride + DevadaraTapLine::inputPadding - shift - delays[k];
        }

        // A tile of groups at a time: each tap's multiply-adds over the tile are independent of one
        // another, and each sum stays in a register from the first tap to the last.
        for (; position + tile <= runEnd; position += tile)
        {
            while (delays[first] + numSamples <= position)
                ++first;
            while (last < numTaps && delays[last] < position + tile)
                ++last;

            auto* t = ring + offset + position;
            Group s[static_cast<size_t> (sums)];
#pragma GCC unroll 16
            for (int j = 0; j < sums; ++j)
                s[j] = loadGroup<Group> (t + j * group);
            for (int k = first; k < last; ++k)
            {
                const auto gain = gains[k];
                const auto* x = input.copies + (tapOffsets[k] + position);
#pragma GCC unroll 16
                for (int j = 0; j < sums; ++j)
                    s[j] += gain * loadGroup<Group> (x + j * group);
            }
#pragma GCC unroll 16
            for (int j = 0; j < sums; ++j)
                storeGroup (t + j * group, s[j]);
        }

        for (; position + group <= runEnd; position += group)
        {
            while (delays[first] + numSamples <= position)
                ++first;
            while (last < numTaps && delays[last] < position + group)
                ++last;

            auto sum = loadGroup<Group> (ring + offset + position);
            for (int k = first; k < last; ++k)
                sum += gains[k] * loadGroup<Group> (input.copies + (tapOffsets[k] + position));
            storeGroup (ring + offset + position, sum);
        }

        for (; position < runEnd; ++position)
        {
            while (delays[first] + numSamples <= position)
                ++first;
            while (last < numTaps && delays[last] <= position)
                ++last;

            auto sum = ring[offset + position];
            for (int k = first; k < last; ++k)
                sum += gains[k] * *input.at<shiftMask> (position - delays[k]);
            ring[offset + position] = sum;
        }
    }
}

// The taps cost 2000 multiply-adds per sample. Processors with AVX2 and FMA run eight-lane groups from
// eight shifted copies of the input, about twice as fast as the plain four-lane form; processors with
// AVX-512 run sixteen-lane groups from one copy (their loads straddle cache lines at little cost, and
// one small copy stays in the first-level cache), faster again. Chosen once at load time.
void addTapsPlain (float* ring, int ringLength, int readIndex, const ShiftedInput& input, int numSamples,
                   const int* delays, const float* gains, int numTaps) noexcept
{
    addTapsIn<NarrowGroup, 8, 7> (ring, ringLength, readIndex, input, numSamples, delays, gains, numTaps);
}

using AddTaps = void (*) (float*, int, int, const ShiftedInput&, int, const int*, const float*, int) noexcept;

struct TapKernel
{
    AddTaps addTaps;
    int numCopies; // shifted input copies it reads
};

#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
__attribute__ ((target ("arch=x86-64-v3"))) void addTapsAvx2 (float* ring, int ringLength, int readIndex,
                                                             const ShiftedInput& input, int numSamples,
                                                             const int* delays, const float* gains,
                                                             int numTaps) noexcept
{
    addTapsIn<WideGroup, 8, 7> (ring, ringLength, readIndex, input, numSamples, delays, gains, numTaps);
}

__attribute__ ((target ("arch=x86-64-v4"))) void addTapsAvx512 (float* ring, int ringLength, int readIndex,
                                                               const ShiftedInput& input, int numSamples,
                                                               const int* delays, const float* gains,
                                                               int numTaps) noexcept
{
    addTapsIn<WidestGroup, 8, 0> (ring, ringLength, readIndex, input, numSamples, delays, gains, numTaps);
}

TapKernel chooseTapKernel()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("x86-64-v4"))
        return { &addTapsAvx512, 1 };
    if (__builtin_cpu_supports ("x86-64-v3"))
        return { &addTapsAvx2, 8 };
    return { &addTapsPlain, 8 };
}

const TapKernel tapKernel = chooseTapKernel();
#else
const TapKernel tapKernel { &addTapsPlain, 8 };
#endif
} // namespace

//==============================================================================
DevadaraTapGenerator::DevadaraTapGenerator (const DevadaraSettings& settingsIn)
    : settings (settingsIn), random (std::random_device {}())
{
}

void DevadaraTapGenerator::generateBoth()
{
    for (auto& taps : tapSets)
    {
        taps.resize (tapsPerSet);
        generate (taps);
    }
}

void DevadaraTapGenerator::generate (std::vector<DevadaraTap>& taps)
{
    std::uniform_int_distribution<int> offset (1, juce::jmax (1, settings.msSamples));
    std::uniform_int_distribution<int> sign (0, 1);

    for (size_t i = 0; i < taps.size(); ++i)
    {
        taps[i].delay = offset (random) + static_cast<int> (i) * settings.msSamples;
        taps[i].positive = sign (random) != 0;
    }
}

void DevadaraTapGenerator::updateGains() noexcept
{
    if ((gainsComputed && gainsTime == settings.tapTime) || ! (settings.tapTime > 0.0f) || settings.sampleRate <= 0.0f)
        return;

    gainsComputed = true;
    gainsTime = settings.tapTime;
    const auto samplesTo60Db = settings.tapTime * settings.sampleRate;

    for (auto& taps : tapSets)
        for (auto& tap : taps)
        {
            const auto gain = std::pow (0.001f, static_cast<float> (tap.delay) / samplesTo60Db);
            tap.gain = tap.positive ? gain : -gain;
        }
}

//==============================================================================
DevadaraTapLine::DevadaraTapLine (const DevadaraSettings& settingsIn, const std::vector<DevadaraTap>& tapsIn)
    : settings (settingsIn), taps (tapsIn)
{
}

void DevadaraTapLine::prepare (int maximumPart)
{
    readIndex = 0;
    feedbackIndex = settings.loopLength;
    ring.assign (static_cast<size_t> (juce::jmax (1, settings.lineLength)), 0.0f);
    shiftedStride = (juce::jmax (1, maximumPart) + 2 * inputPadding + 15) / 8 * 8;
    shiftedInputs.assign (static_cast<size_t> (8 * shiftedStride + 8), 0.0f);
    tapDelays.assign (taps.size(), 0);
    tapGains.assign (taps.size(), 0.0f);
    tapOffsets.assign (taps.size(), 0);
}

void DevadaraTapLine::clear() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    std::fill (shiftedInputs.begin(), shiftedInputs.end(), 0.0f);
}

void DevadaraTapLine::process (const float* input, float* output, int numSamples) noexcept
{
    const auto length = static_cast<int> (ring.size());
    auto* data = ring.data();

    const auto numTaps = static_cast<int> (juce::jmin (taps.size(), tapDelays.size()));
    for (size_t k = 0; k < static_cast<size_t> (numTaps); ++k)
    {
        tapDelays[k] = taps[k].delay;
        tapGains[k] = taps[k].gain * 0.09f;
    }

    // Only the input from its first to its last nonzero sample is added into the ring: the silent
    // samples either side of it would add nothing but zeros.
    int first = 0, last = numSamples;
    while (first < last && input[first] == 0.0f)
        ++first;
    while (last > first && input[last - 1] == 0.0f)
        --last;

    if (numTaps > 0 && first < last)
    {
        // Copy k holds input sample first + i at index i + inputPadding - k; the zeros before it are never
        // written.
        const auto count = last - first;
        auto* copies = shiftedInputs.data();
        while ((reinterpret_cast<std::uintptr_t> (copies) & 31) != 0)
            ++copies;
        for (int shift = 0; shift < tapKernel.numCopies; ++shift)
        {
            auto* copy = copies + shift * shiftedStride + inputPadding - shift;
            std::copy (input + first, input + last, copy);
            std::fill (copy + count, copy + count + inputPadding + 8, 0.0f);
        }

        auto start = readIndex + first;
        if (start >= length)
            start -= length;
        tapKernel.addTaps (data, length, start, { copies, shiftedStride, tapOffsets.data() }, count, tapDelays.data(),
                           tapGains.data(), numTaps);
    }

    // The output is read and cleared, and fed back one loop later; the two runs never overlap
    // (a part is at most one loop long).
    const auto feedback = settings.feedback;
    for (int done = 0; done < numSamples;)
    {
        const auto run = juce::jmin (numSamples - done, length - readIndex, length - feedbackIndex);
        auto* read = data + readIndex;
        auto* fed = data + feedbackIndex;
        auto* out = output + done;
        for (int i = 0; i < run; ++i)
        {
            const auto value = read[i];
            out[i] = value;
            read[i] = 0.0f;
            fed[i] += feedback * value;
        }
        done += run;
        readIndex += run;
        feedbackIndex += run;
        if (readIndex == length)
            readIndex = 0;
        if (feedbackIndex == length)
            feedbackIndex = 0;
    }
}

//==============================================================================
DevadaraReverb::DevadaraReverb() = default;

void DevadaraReverb::prepare (double sampleRate, int maximumBlockSize)
{
    settings.sampleRate = static_cast<float> (sampleRate);
    settings.msSamples = juce::jmax (1, static_cast<int> (std::round (settings.sampleRate / 1000.0f)));
    settings.loopLength = 1000 * settings.msSamples;
    settings.lineLength = 2000 * settings.msSamples;
    settings.preDelaySize = 1 - static_cast<int> (settings.sampleRate * -0.001f * maximumDelayMs);
    settings.lowCoefficient = 1.0f - std::exp (-1884.9557f / settings.sampleRate);
    settings.smoothCoefficient = 1.0f - std::exp (-188.49556f / settings.sampleRate);

    // A part never exceeds one loop: the taps of one part then never wrap onto samples still unread.
    partCapacity = juce::jlimit (1, settings.loopLength, maximumBlockSize);
    wetInput.assign (static_cast<size_t> (partCapacity), 0.0f);
    reverbLeft.assign (static_cast<size_t> (partCapacity), 0.0f);
    reverbRight.assign (static_cast<size_t> (partCapacity), 0.0f);

    lowState = 0.0f;
    trebleStates = {};
    preDelayRead = preDelayWrite = 0;
    preDelay.assign (static_cast<size_t> (juce::jmax (1, settings.preDelaySize)), 0.0f);

    tapGenerator.generateBoth();
    tapGenerator.updateGains();

    lineLeft.prepare (partCapacity);
    lineRight.prepare (partCapacity);
    widthInitialised = mixInitialised = false;
}

void DevadaraReverb::reset() noexcept
{
    std::fill (wetInput.begin(), wetInput.end(), 0.0f);
    std::fill (reverbLeft.begin(), reverbLeft.end(), 0.0f);
    std::fill (reverbRight.begin(), reverbRight.end(), 0.0f);
}

void DevadaraReverb::clear() noexcept
{
    reset();
    lowState = 0.0f;
    trebleStates = {};
    std::fill (preDelay.begin(), preDelay.end(), 0.0f);
    lineLeft.clear();
    lineRight.clear();
}

void DevadaraReverb::setParameters (float time, float delay, float bass, float treble, float width, float mix) noexcept
{
    settings.time.store (time);
    settings.delay.store (delay);
    settings.bass.store (bass);
    settings.treble.store (treble);
    settings.width.store (width);
    settings.mix.store (mix);
}

void DevadaraReverb::deriveSettings() noexcept
{
    const auto sampleRate = settings.sampleRate;
    const auto time = finiteOrZero (settings.time.load());
    const auto delay = juce::jlimit (0.0f, maximumDelayMs, finiteOrZero (settings.delay.load()));
    const auto treble = finiteOrZero (settings.treble.load());

    // The tap and loop gains divide by the reverb time.
    settings.tapTime = juce::jmax (minimumTimeSeconds, time);
    settings.feedback = std::pow (0.001f, static_cast<float> (settings.loopLength) / (settings.tapTime * sampleRate));
    settings.preDelaySamples = juce::jlimit (0, settings.preDelaySize - 1, static_cast<int> (sampleRate * 0.001f * delay));
    settings.bassGain = (finiteOrZero (settings.bass.load()) - 50.0f) * 0.02f;
    settings.trebleCoefficient = juce::jlimit (
        0.0f, 1.0f, 1.0f - std::exp (-6.2831855f * (treble * 0.01f * 2000.0f + 1500.0f) / sampleRate));
    settings.widthTarget = finiteOrZero (settings.width.load()) * 0.005f + 0.5f;
    settings.mixTarget = finiteOrZero (settings.mix.load()) * 0.01f;
}

double DevadaraReverb::getTailLengthSeconds() const noexcept
{
    const auto time = juce::jmax (minimumTimeSeconds, finiteOrZero (settings.time.load()));
    const auto delay = juce::jlimit (0.0f, maximumDelayMs, finiteOrZero (settings.delay.load()));
    return static_cast<double> (time) + 0.001 * static_cast<double> (delay);
}

void DevadaraReverb::process (juce::dsp::AudioBlock<float> block) noexcept
{
    if (partCapacity == 0 || block.getNumChannels() == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    deriveSettings();

    preDelayRead = preDelayWrite - settings.preDelaySamples;
    if (preDelayRead < 0)
        preDelayRead += static_cast<int> (preDelay.size());

    tapGenerator.updateGains();

    const auto numSamples = block.getNumSamples();
    const auto capacity = static_cast<size_t> (partCapacity);

    for (size_t start = 0; start < numSamples; start += capacity)
        processPart (block.getSubBlock (start, juce::jmin (capacity, numSamples - start)));
}

void DevadaraReverb::processPart (juce::dsp::AudioBlock<float> part) noexcept
{
    const auto numSamples = static_cast<int> (part.getNumSamples());
    const bool stereo = part.getNumChannels() >= 2;
    float* left = part.getChannelPointer (0);
    float* right = stereo ? part.getChannelPointer (1) : left;
    const auto preDelaySize = static_cast<int> (preDelay.size());

    // The filter states and coefficients live in locals for the loop: stores to the buffers could
    // otherwise alias them, and every sample would go through memory. The arithmetic is unchanged.
    {
        const auto lowCoefficient = settings.lowCoefficient, bassGain = settings.bassGain;
        const auto trebleCoefficient = settings.trebleCoefficient;
        auto low = lowState, treble0 = trebleStates[0], treble1 = trebleStates[1], treble2 = trebleStates[2];
        auto* const delayLine = preDelay.data();
        auto* const wet = wetInput.data();
        auto write = preDelayWrite, read = preDelayRead;

        for (int i = 0; i < numSamples; ++i)
        {
            auto x = (left[i] + right[i]) * 0.5f;
            if (! std::isfinite (x))
                x = 0.0f; // keeps a NaN or infinite input out of the filters and the recirculating rings

            low += (x - low) * lowCoefficient;
            x += low * bassGain;

            x = (x - treble0) * trebleCoefficient + treble0;
            treble0 = x;
            x = (x - treble1) * trebleCoefficient + treble1;
            treble1 = x;
            x = (x - treble2) * trebleCoefficient + treble2;
            treble2 = x;

            delayLine[write] = x;
            wet[i] = delayLine[read];

            if (++write == preDelaySize)
                write = 0;
            if (++read == preDelaySize)
                read = 0;
        }

        lowState = low;
        trebleStates = { treble0, treble1, treble2 };
        preDelayWrite = write;
        preDelayRead = read;
    }

    lineLeft.process (wetInput.data(), reverbLeft.data(), numSamples);
    lineRight.process (wetInput.data(), reverbRight.data(), numSamples);

    if (! widthInitialised)
    {
        widthSmoothed = settings.widthTarget;
        widthInitialised = true;
    }
    if (! mixInitialised)
    {
        mixSmoothed = settings.mixTarget;
        mixInitialised = true;
    }

    const auto widthTarget = settings.widthTarget, mixTarget = settings.mixTarget;
    const auto smoothCoefficient = settings.smoothCoefficient;
    auto width = widthSmoothed, mix = mixSmoothed;
    const auto* const wetLefts = reverbLeft.data();
    const auto* const wetRights = reverbRight.data();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto u = width += (widthTarget - width) * smoothCoefficient;
        const auto m = mix += (mixTarget - mix) * smoothCoefficient;
        const auto wetLeft = wetLefts[i];
        const auto wetRight = wetRights[i];
        const auto dryLeft = left[i];
        const auto dryRight = right[i];

        const auto blended = u * wetLeft + (1.0f - u) * wetRight;
        left[i] = m * blended + (1.0f - m) * dryLeft;
        // The right side blends with the already blended left value (for a mono block this write,
        // to the same channel, comes last).
        right[i] = m * (u * wetRight + (1.0f - u) * blended) + (1.0f - m) * dryRight;
    }

    widthSmoothed = width;
    mixSmoothed = mix;
}
} // namespace orvane
