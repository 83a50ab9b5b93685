#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

/** Small building blocks of the distortion's stages, inlined per block: a first-order TPT filter
    and a dry/wet blend with an integer dry-path delay. They compute exactly what JUCE's
    FirstOrderTPTFilter and DryWetMixer (linear rule, 50 ms volume smoothing) compute, without a
    function call per sample. Real-time safe after prepare. */
namespace orvane::waveshapers
{
/** First-order topology-preserving-transform low- or high-pass (Zavalishin's one-pole TPT, the
    form of juce::dsp::FirstOrderTPTFilter): v = G (x - s), y = v + s, s = y + v, with
    G = g / (1 + g) and g = tan (pi fc / fs); the high-pass is x - y. */
class FirstOrderTpt
{
public:
    enum class Type { lowpass, highpass };

    explicit FirstOrderTpt (Type t) : type (t) {}

    /** Sizes the per-channel state and clears it (message thread; allocates). */
    void prepare (double newSampleRate, int numChannels)
    {
        sampleRate = newSampleRate;
        state.assign (static_cast<size_t> (juce::jmax (1, numChannels)), 0.0f);
        update();
    }

    /** Sets the cutoff in Hz; it must lie above 0 and below half the sample rate. */
    void setCutoffFrequency (float hz) noexcept
    {
        cutoffHz = hz;
        update();
    }

    void reset() noexcept { std::fill (state.begin(), state.end(), 0.0f); }

    /** Filters the block in place; channels beyond the prepared count are left alone. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto channels = juce::jmin (block.getNumChannels(), state.size());
        const auto n = block.getNumSamples();

        // Two channels run in one loop, so that their recursions overlap; each does the same
        // operations as alone.
        size_t ch = 0;
        for (; ch + 1 < channels; ch += 2)
        {
            auto* x0 = block.getChannelPointer (ch);
            auto* x1 = block.getChannelPointer (ch + 1);
            auto s0 = state[ch], s1 = state[ch + 1];
            if (type == Type::lowpass)
                for (size_t i = 0; i < n; ++i)
                {
                    x0[i] = step (x0[i], s0);
                    x1[i] = step (x1[i], s1);
                }
            else
                for (size_t i = 0; i < n; ++i)
                {
                    x0[i] = x0[i] - step (x0[i], s0);
                    x1[i] = x1[i] - step (x1[i], s1);
                }
            state[ch] = flushed (s0);
            state[ch + 1] = flushed (s1);
        }

        for (; ch < channels; ++ch)
        {
            auto* x = block.getChannelPointer (ch);
            auto s = state[ch];
            if (type == Type::lowpass)
                for (size_t i = 0; i < n; ++i)
                    x[i] = step (x[i], s);
            else
                for (size_t i = 0; i < n; ++i)
                    x[i] = x[i] - step (x[i], s);
            state[ch] = flushed (s);
        }
    }

private:
    /** One sample of the low-pass output; s is the integrator state. */
    float step (float input, float& s) const noexcept
    {
        const auto v = G * (input - s);
        const auto y = v + s;
        s = y + v;
        return y;
    }

    /** A decayed state is flushed instead of carrying denormals. */
    static float flushed (float s) noexcept { return std::abs (s) < 1.0e-15f ? 0.0f : s; }

    void update() noexcept
    {
        if (sampleRate <= 0.0)
            return;
        const auto g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate));
        G = g / (1.0f + g);
    }

    Type type;
    double sampleRate = 0.0;
    float cutoffHz = 1000.0f;
    float G = 0.0f;
    std::vector<float> state;
};

/** A dry/wet blend around a processed block: the dry signal is pushed before processing,
    delayed by a whole number of samples (the processing's latency), and mixed with the wet
    signal as dry × (1 - w) + wet × w, both volumes smoothed linearly over 50 ms. */
class DelayedDryWet
{
public:
    static constexpr double smoothingSeconds = 0.05;

    /** Sizes the buffers for the block size, channel count and largest delay (message thread). */
    void prepare (const juce::dsp::ProcessSpec& spec, int maximumDelaySamples)
    {
        sampleRate = spec.sampleRate;
        maximumDelay = juce::jmax (0, maximumDelaySamples);
        const auto channels = static_cast<int> (juce::jmax<juce::uint32> (1, spec.numChannels));
        const auto block = static_cast<int> (juce::jmax<juce::uint32> (1, spec.maximumBlockSize));
        dry.setSize (channels, block);
        ringLength = maximumDelay + block;
        ring.setSize (channels, ringLength);
        reset();
    }

    /** Sets the dry-path delay in samples (limited to the prepared maximum). */
    void setDelay (int samples) noexcept { delay = juce::jlimit (0, maximumDelay, samples); }
    int getDelay() const noexcept { return delay; }

    /** Sets the wet proportion, clamped to 0..1; the volumes glide to it over 50 ms. */
    void setWetMixProportion (float wet) noexcept
    {
        wet = juce::jlimit (0.0f, 1.0f, wet);
        wetVolume.setTargetValue (wet);
        dryVolume.setTargetValue (1.0f - wet);
    }

    /** Clears the dry history; the volumes jump to their targets. */
    void reset() noexcept
    {
        dryVolume.reset (sampleRate > 0.0 ? sampleRate : 44100.0, smoothingSeconds);
        wetVolume.reset (sampleRate > 0.0 ? sampleRate : 44100.0, smoothingSeconds);
        ring.clear();
        dry.clear();
        writePosition = 0;
    }

    /** Stores the block (at most the prepared size and channel count) as the dry signal. */
    void pushDrySamples (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto channels = juce::jmin (static_cast<int> (block.getNumChannels()), dry.getNumChannels());
        const auto n = juce::jmin (static_cast<int> (block.getNumSamples()), dry.getNumSamples());
        pushedSamples = n;

        if (delay == 0)
        {
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::copy (dry.getWritePointer (ch), block.getChannelPointer ((size_t) ch), n);
            return;
        }

        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* input = block.getChannelPointer ((size_t) ch);
            auto* history = ring.getWritePointer (ch);
            auto* output = dry.getWritePointer (ch);
            auto write = writePosition;
            auto read = write - delay;
            if (read < 0)
                read += ringLength;

            for (int i = 0; i < n; ++i)
            {
                history[write] = input[i];
                output[i] = history[read];
                if (++write == ringLength) write = 0;
                if (++read == ringLength) read = 0;
            }
        }
        writePosition = (writePosition + n) % ringLength;
    }

    /** Mixes the processed block with the stored dry signal, in place. */
    void mixWetSamples (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto channels = juce::jmin (static_cast<int> (block.getNumChannels()), dry.getNumChannels());
        const auto n = juce::jmin (static_cast<int> (block.getNumSamples()), pushedSamples);

        if (! wetVolume.isSmoothing() && ! dryVolume.isSmoothing())
        {
            const auto w = wetVolume.getTargetValue();
            const auto d = dryVolume.getTargetValue();
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* out = block.getChannelPointer ((size_t) ch);
                const auto* in = dry.getReadPointer (ch);
                for (int i = 0; i < n; ++i)
                    out[i] = out[i] * w + in[i] * d;
            }
            return;
        }

        for (int i = 0; i < n; ++i)
        {
            const auto w = wetVolume.getNextValue();
            const auto d = dryVolume.getNextValue();
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* out = block.getChannelPointer ((size_t) ch);
                out[i] = out[i] * w + dry.getSample (ch, i) * d;
            }
        }
    }

private:
    juce::AudioBuffer<float> dry, ring;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume { 0.0f }, wetVolume { 1.0f };
    double sampleRate = 0.0;
    int maximumDelay = 0;
    int delay = 0;
    int ringLength = 1;
    int writePosition = 0;
    int pushedSamples = 0;
};
} // namespace orvane::waveshapers
