#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orvane::dynamics
{
/** The side-chain key filter: juce::dsp::StateVariableTPTFilter<float> (high-pass or band-pass output),
    with its coefficients and per-sample arithmetic, so bit for bit the same output, and its states
    snapped to zero after each block as JUCE's are. JUCE's filter makes a call and a switch per sample
    and runs one channel after the other; this one runs two channels in one loop, so their recursions
    overlap. prepare sizes the states (message thread); everything else is allocation-free. */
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
    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto channels = juce::jmin (block.getNumChannels(), s1.size());
        const auto n = block.getNumSamples();
        const bool band = type == Type::bandpass;

        for (size_t ch = 0; ch < channels; ch += 2)
        {
            if (ch + 1 < channels)
            {
                auto* x0 = block.getChannelPointer (ch);
                auto* x1 = block.getChannelPointer (ch + 1);
                auto a1 = s1[ch], a2 = s2[ch], b1 = s1[ch + 1], b2 = s2[ch + 1];
                for (size_t i = 0; i < n; ++i)
                {
                    x0[i] = step (x0[i], a1, a2, band);
                    x1[i] = step (x1[i], b1, b2, band);
                }
                s1[ch] = a1, s2[ch] = a2, s1[ch + 1] = b1, s2[ch + 1] = b2;
            }
            else
            {
                auto* x = block.getChannelPointer (ch);
                auto a1 = s1[ch], a2 = s2[ch];
                for (size_t i = 0; i < n; ++i)
                    x[i] = step (x[i], a1, a2, band);
                s1[ch] = a1, s2[ch] = a2;
            }
        }

        for (auto* states : {&s1, &s2})
            for (auto& state : *states)
                juce::dsp::util::snapToZero (state);
    }

private:
    float step (float input, float& ls1, float& ls2, bool band) const noexcept
    {
        const auto yHP = h * (input - ls1 * (g + R2) - ls2);
        const auto yBP = yHP * g + ls1;
        ls1 = yHP * g + yBP;
        const auto yLP = yBP * g + ls2;
        ls2 = yBP * g + yLP;
        return band ? yBP : yHP;
    }

    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
    }

    Type type = Type::highpass;
    double sampleRate = 44100.0;
    float cutoffFrequency = 1000.0f, resonance = static_cast<float> (1.0 / std::sqrt (2.0));
    float g = 0.0f, R2 = 0.0f, h = 0.0f;
    std::vector<float> s1, s2;
};
} // namespace orvane::dynamics
