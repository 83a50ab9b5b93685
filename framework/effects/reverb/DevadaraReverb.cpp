#include "framework/effects/reverb/DevadaraReverb.h"

#include <cmath>

namespace orvane
{
namespace
{
inline float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

// The taps cost 2000 multiply-adds per sample: on processors with AVX2 and FMA a second copy of the
// loop, chosen once at load time, runs them about twice as fast.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_TAP_LOOP_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
 #define ORVANE_TAP_LOOP_CLONES
#endif

ORVANE_TAP_LOOP_CLONES void addScaled (float* __restrict destination, const float* __restrict source, float gain,
                                       int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] += gain * source[i];
}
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

void DevadaraTapLine::prepare()
{
    readIndex = 0;
    feedbackIndex = settings.loopLength;
    ring.assign (static_cast<size_t> (juce::jmax (1, settings.lineLength)), 0.0f);
}

void DevadaraTapLine::process (const float* input, float* output, int numSamples) noexcept
{
    const auto length = static_cast<int> (ring.size());
    auto* data = ring.data();

    for (const auto& tap : taps)
    {
        auto start = readIndex + tap.delay;
        if (start >= length)
            start -= length;

        const auto gain = tap.gain * 0.09f;
        const auto firstRun = juce::jmin (numSamples, length - start);

        addScaled (data + start, input, gain, firstRun);
        if (firstRun < numSamples)
            addScaled (data, input + firstRun, gain, numSamples - firstRun);
    }

    const auto feedback = settings.feedback;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto out = data[readIndex];
        output[i] = out;
        data[readIndex] = 0.0f;
        data[feedbackIndex] += feedback * out;

        if (++readIndex == length)
            readIndex = 0;
        if (++feedbackIndex == length)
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

    lineLeft.prepare();
    lineRight.prepare();
    widthInitialised = mixInitialised = false;
}

void DevadaraReverb::reset() noexcept
{
    std::fill (wetInput.begin(), wetInput.end(), 0.0f);
    std::fill (reverbLeft.begin(), reverbLeft.end(), 0.0f);
    std::fill (reverbRight.begin(), reverbRight.end(), 0.0f);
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

    for (int i = 0; i < numSamples; ++i)
    {
        auto x = (left[i] + right[i]) * 0.5f;
        if (! std::isfinite (x))
            x = 0.0f; // keeps a NaN or infinite input out of the filters and the recirculating rings

        lowState += (x - lowState) * settings.lowCoefficient;
        x += lowState * settings.bassGain;

        for (auto& state : trebleStates)
        {
            x = (x - state) * settings.trebleCoefficient + state;
            state = x;
        }

        preDelay[static_cast<size_t> (preDelayWrite)] = x;
        wetInput[static_cast<size_t> (i)] = preDelay[static_cast<size_t> (preDelayRead)];

        if (++preDelayWrite == preDelaySize)
            preDelayWrite = 0;
        if (++preDelayRead == preDelaySize)
            preDelayRead = 0;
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

    for (int i = 0; i < numSamples; ++i)
    {
        const auto u = widthSmoothed += (settings.widthTarget - widthSmoothed) * settings.smoothCoefficient;
        const auto m = mixSmoothed += (settings.mixTarget - mixSmoothed) * settings.smoothCoefficient;
        const auto wetLeft = reverbLeft[static_cast<size_t> (i)];
        const auto wetRight = reverbRight[static_cast<size_t> (i)];
        const auto dryLeft = left[i];
        const auto dryRight = right[i];

        const auto blended = u * wetLeft + (1.0f - u) * wetRight;
        left[i] = m * blended + (1.0f - m) * dryLeft;
        // The right side blends with the already blended left value (for a mono block this write,
        // to the same channel, comes last).
        right[i] = m * (u * wetRight + (1.0f - u) * blended) + (1.0f - m) * dryRight;
    }
}
} // namespace orvane
