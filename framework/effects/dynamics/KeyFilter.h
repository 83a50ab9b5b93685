#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orvane::dynamics
{
/** The side-chain key filter: the filter of juce::dsp::StateVariableTPTFilter<float> (high-pass or band-pass
    output, JUCE's coefficients g, R2 and h), its states snapped to zero after each block as JUCE's are.
    JUCE's update runs seven dependent operations from one state to the next; this one runs the same filter
    as increments of its two integrators, s1 += 2gh (x - s2) - 2ghk s1 and s2 += 2g^2 h (x - s2) + 2g (1 - ghk) s1
    (k = g + R2, the products taken in double precision once per change), four dependent operations, with two
    channels in the lanes of one vector. The outputs are h (x - s2) - hk s1 (high-pass) and gh (x - s2) +
    (1 - ghk) s1 (band-pass). Against a double-precision run of JUCE's filter it is the more accurate of the
    two; against JUCE's float output it stays within 2e-6 of the output's peak on broadband signals and
    within 3e-5 on a tone deep in the stop band, where both are dominated by rounding. prepare sizes the
    states (message thread); everything else is allocation-free. */
class KeyFilter
{
public:
    enum class Type
    {
        highpass,
        bandpass
    };

    void setType (Type newType) noexcept { type = newType; }
    /** Cutoff in Hz, above 0 and below half the sample rate. */
    void setCutoffFrequency (float hz) noexcept
    {
        cutoffFrequency = hz;
        update();
    }
    /** Resonance, above 0 (1 / sqrt 2 by default). */
    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        update();
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        s1.assign (spec.numChannels, 0.0f);
        s2.assign (spec.numChannels, 0.0f);
        update();
    }

    void reset() noexcept
    {
        std::fill (s1.begin(), s1.end(), 0.0f);
        std::fill (s2.begin(), s2.end(), 0.0f);
    }

    /** Filters the block in place; channels beyond the prepared count are left alone. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept { process (block, block); }

    /** Filters in into out (the same length and channels; they may be the same memory); channels beyond
        the prepared count are left alone. */
    void process (const juce::dsp::AudioBlock<const float>& in, const juce::dsp::AudioBlock<float>& out) noexcept
    {
        const auto channels = juce::jmin (in.getNumChannels(), out.getNumChannels(), s1.size());
        const auto n = juce::jmin (in.getNumSamples(), out.getNumSamples());

        for (size_t ch = 0; ch < channels; ch += 2)
        {
            // A lone channel runs in both lanes; only the first is kept.
            const auto second = ch + 1 < channels ? ch + 1 : ch;
            const auto* x0 = in.getChannelPointer (ch);
            const auto* x1 = in.getChannelPointer (second);
            auto* y0 = out.getChannelPointer (ch);
            auto* y1 = out.getChannelPointer (second);
            auto lanes = lanesOf (ch, second);
            for (size_t i = 0; i < n; ++i)
            {
                const auto y = lanes.step (Lanes::Vector{x0[i], x1[i], 0.0f, 0.0f});
                y1[i] = y[1];
                y0[i] = y[0];
            }
            keepLanes (lanes, ch, second);
        }
        snapStates();
    }

    /** The filter of two channels on the lanes of one vector (lanes 2 and 3 idle at zero), so that a
        caller can run it in its own loop (the key straight into a level follower): step filters one sample
        of each channel, exactly as process does. */
    struct Lanes
    {
        typedef float Vector __attribute__ ((vector_size (16)));

        Vector v1, v2, dx, ds1, a, a1, b, b1;

        Vector step (Vector x) noexcept
        {
            const auto d = x - v2;
            const auto y = dx * d + ds1 * v1;
            const auto next1 = v1 + (a * d - a1 * v1);
            v2 = v2 + (b * d + b1 * v1);
            v1 = next1;
            return y;
        }
    };

    /** The lanes of channels first and second (second may be first), and back. */
    Lanes lanesOf (size_t first, size_t second) const noexcept
    {
        const bool band = type == Type::bandpass;
        return Lanes{{s1[first], s1[second], 0.0f, 0.0f}, {s2[first], s2[second], 0.0f, 0.0f},
                     splat (band ? gh : h), splat (band ? c1 : -hk), splat (a0), splat (a1), splat (b0), splat (b1)};
    }
    void keepLanes (const Lanes& lanes, size_t first, size_t second) noexcept
    {
        s1[second] = lanes.v1[1], s2[second] = lanes.v2[1];
        s1[first] = lanes.v1[0], s2[first] = lanes.v2[0];
    }

    /** JUCE's snap of the states to zero, after each block. */
    void snapStates() noexcept
    {
        for (auto* states : {&s1, &s2})
            for (auto& state : *states)
                juce::dsp::util::snapToZero (state);
    }

    size_t getNumChannels() const noexcept { return s1.size(); }

private:
    static Lanes::Vector splat (float x) noexcept { return Lanes::Vector{x, x, x, x}; }

    void update() noexcept
    {
        // JUCE's coefficients, then the integrators' increments from them in double precision.
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
        const double G = g, H = h, K = g + R2; // k as JUCE's float sum
        hk = static_cast<float> (H * K);
        gh = static_cast<float> (G * H);
        c1 = static_cast<float> (1.0 - G * H * K);
        a0 = static_cast<float> (2.0 * G * H);
        a1 = static_cast<float> (2.0 * G * H * K);
        b0 = static_cast<float> (2.0 * G * G * H);
        b1 = static_cast<float> (2.0 * G * (1.0 - G * H * K));
    }

    Type type = Type::highpass;
    double sampleRate = 44100.0;
    float cutoffFrequency = 1000.0f, resonance = static_cast<float> (1.0 / std::sqrt (2.0));
    float g = 0.0f, R2 = 0.0f, h = 0.0f;
    float hk = 0.0f, gh = 0.0f, c1 = 0.0f, a0 = 0.0f, a1 = 0.0f, b0 = 0.0f, b1 = 0.0f;
    std::vector<float> s1, s2;
};
} // namespace orvane::dynamics
