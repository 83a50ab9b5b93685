#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace mazzel
{
/** A first-order topology-preserving-transform low-pass (Zavalishin's TPT one-pole, trapezoidal
    integration) with a state per channel; the high-pass output is the input minus the low-pass.
    The design frequency is held below half the sample rate (at 0.49 of it) so that the filter
    stays stable at any rate. Double precision; audio thread only. */
class TptOnePole
{
public:
    /** The low-pass output for one sample of channel 0 or 1, updating that channel's state. */
    double lowPass (int channel, double in) noexcept
    {
        auto& s = state[static_cast<size_t> (channel & 1)];
        const auto g = gain();
        const auto lp = (g * in + s) / (1.0 + g);
        s = 2.0 * lp - s;
        return lp;
    }

    /** Clears both channel states. */
    void reset() noexcept { state = {0.0, 0.0}; }

    /** The integrator gain tan(cutoff x 3.1415 / sampleRate) for the current cut-off and rate
        (recomputed only when one of them changed). */
    double gain() noexcept { return cache.gainFor (cutoff, sampleRate); }

    /** The integrator gain for a cut-off and rate, the cut-off held below 0.49 of the rate
        (0 for a rate that is not above 0). */
    static double gainFor (double cutoffHz, double rate) noexcept
    {
        const auto held = rate > 0.0 ? std::fmin (cutoffHz, maximumCutoffProportion * rate) : 0.0;
        return rate > 0.0 ? std::tan (held * 3.1415 / rate) : 0.0;
    }

    /** The last gain and the cut-off and rate it was computed for. */
    struct GainCache
    {
        double gainFor (double cutoffHz, double rate) noexcept
        {
            if (cutoffHz != lastCutoff || rate != lastRate)
            {
                lastCutoff = cutoffHz;
                lastRate = rate;
                gain = TptOnePole::gainFor (cutoffHz, rate);
                scale = 1.0 / (1.0 + gain);
            }
            return gain;
        }

        /** 1 / (1 + gain) for the gain the last gainFor() returned. */
        double scale = 1.0;
        double lastCutoff = -1.0, lastRate = -1.0, gain = 0.0;
    };

    /** Highest cut-off as a proportion of the sample rate. */
    static constexpr double maximumCutoffProportion = 0.49;

    double sampleRate = 44100.0;
    double cutoff = 1000.0;
    std::array<double, 2> state{0.0, 0.0};

private:
    GainCache cache;
};

/** The saturation stage: a 20 Hz high-pass, an exponential curve of steepness k into a tanh of
    the same steepness, mixed in at `wet`, then a 20 kHz low-pass. Double precision; audio
    thread only. */
class DriveShaper
{
public:
    DriveShaper()
    {
        highPass.cutoff = 20.0;
        lowPass.cutoff = 20000.0;
    }

    /** Shapes a run of samples of channel 0 or 1 in place, in double precision (Sample is float or
        double). The two filters are run with their states in locals; the curve between them is a
        loop over the run without library calls, which the compiler vectorises where built with
        -fno-trapping-math (MazzelPlugin.cpp is: otherwise GCC leaves the lower limit a branch). */
    template <typename Sample> void process (int channel, Sample* samples, size_t numSamples) noexcept
    {
        updateCurveConstants();
        const auto c = static_cast<size_t> (channel & 1);
        // The filters multiply by 1 / (1 + g) where the one-pole divides by 1 + g: a division in the
        // chain from one sample to the next costs several times a multiplication.
        const auto highGain = highPass.gain(), lowGain = lowPass.gain();
        const auto highScale = 1.0 / (1.0 + highGain), lowScale = 1.0 / (1.0 + lowGain);
        auto highState = highPass.state[c], lowState = lowPass.state[c];
        const auto k = steepness, mix = wet, expRange = inverseExpRange, tanhRange = inverseTanhOfSteepness;

        double run[chunkLength];
        for (size_t start = 0; start < numSamples; start += chunkLength)
        {
            const auto n = std::min (chunkLength, numSamples - start);
            auto* io = samples + start;

            for (size_t i = 0; i < n; ++i)
            {
                const auto in = static_cast<double> (io[i]);
                const auto lp = (highGain * in + highState) * highScale;
                highState = 2.0 * lp - highState;
                run[i] = in - lp;
            }

            for (size_t i = 0; i < n; ++i)
            {
                const auto h = run[i];
                // The lower limit only keeps 2^n normal: e^-708 leaves 1 - e exactly 1, as e^x's 0
                // does. A NaN h still reaches the output through the mix below.
                const auto e = expOf (std::max (-k * std::abs (h) * lnBase, -708.0));
                const auto s = std::copysign ((1.0 - e) * expRange, h);
                const auto y = (1.0 - 2.0 / (expOf (2.0 * (k * s)) + 1.0)) * tanhRange;
                run[i] = h + mix * (y - h);
            }

            for (size_t i = 0; i < n; ++i)
            {
                const auto lp = (lowGain * run[i] + lowState) * lowScale;
                lowState = 2.0 * lp - lowState;
                io[i] = static_cast<Sample> (lp);
            }
        }
        highPass.state[c] = highState;
        lowPass.state[c] = lowState;
    }

    /** e^x for x in -708 .. 709 without a library call: x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2
        in two parts, Cody and Waite), e^r from its Taylor series to degree 12 (truncation below
        2e-16 relative) and 2^n put into the exponent bits. Within a few ulp of std::exp; NaN
        gives NaN. */
    static double expOf (double x) noexcept
    {
        constexpr double shifter = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer
        const auto shifted = x * 1.4426950408889634 + shifter;
        const auto n = shifted - shifter;
        const auto r = (x - n * 6.93145751953125e-1) - n * 1.42860682030941723212e-6;
        auto p = 1.0 / 479001600.0;
        p = p * r + 1.0 / 39916800.0;
        p = p * r + 1.0 / 3628800.0;
        p = p * r + 1.0 / 362880.0;
        p = p * r + 1.0 / 40320.0;
        p = p * r + 1.0 / 5040.0;
        p = p * r + 1.0 / 720.0;
        p = p * r + 1.0 / 120.0;
        p = p * r + 1.0 / 24.0;
        p = p * r + 1.0 / 6.0;
        p = p * r + 0.5;
        p = p * r + 1.0;
        p = p * r + 1.0;
        // The low bits of the shifted sum hold n; n + 1023 shifted into the exponent field is 2^n.
        const auto scale = std::bit_cast<double> ((std::bit_cast<std::uint64_t> (shifted) + 1023u) << 52);
        return p * scale;
    }

    /** Sets the working rate of both filters (Hz). */
    void setSampleRate (double rate) noexcept
    {
        highPass.sampleRate = rate;
        lowPass.sampleRate = rate;
    }

    void reset() noexcept
    {
        highPass.reset();
        lowPass.reset();
    }

    TptOnePole highPass, lowPass;
    double steepness = 6.0;
    double wet = 0.0;

private:
    /** Samples are shaped in runs of this length, the filtered values held on the stack. */
    static constexpr size_t chunkLength = 64;

    /** 2.71828^x is exp (x ln 2.71828): the curve's base is 2.71828, not e. */
    static constexpr double lnBase = 0.99999932734728203;

    /** The curve's two normalisations, recomputed only when the steepness changed. */
    void updateCurveConstants() noexcept
    {
        if (steepness == constantsSteepness)
            return;
        constantsSteepness = steepness;
        inverseExpRange = 1.0 / (1.0 - std::exp (-steepness * lnBase));
        inverseTanhOfSteepness = 1.0 / std::tanh (steepness);
    }

    double constantsSteepness = -1.0, inverseExpRange = 1.0, inverseTanhOfSteepness = 1.0;
};

/** A first-order shelf of one channel: the input plus (gain - 1) times the TPT one-pole's
    low-pass (low shelf) or high-pass (high shelf) part at `frequency`. A gainMinusOne of 0 is
    the identity. Double precision; audio thread only. */
class EnergyShelf
{
public:
    enum class Kind
    {
        low,
        high
    };

    explicit EnergyShelf (Kind shelfKind = Kind::low) : kind (shelfKind) {}

    /** One sample, for a gain that changes from sample to sample. The one-pole multiplies by
        1 / (1 + g), computed when the frequency or rate changes, rather than dividing by 1 + g:
        a division in the chain from one sample to the next costs several times a multiplication. */
    double process (double in) noexcept
    {
        const auto g = cache.gainFor (frequency, sampleRate);
        const auto lp = (g * in + state) * cache.scale;
        state = 2.0 * lp - state;
        return kind == Kind::low ? in + gainMinusOne * lp : in + gainMinusOne * (in - lp);
    }

    /** A run of samples in place at the current gain, the state in a local over the run. */
    void process (double* io, size_t numSamples) noexcept
    {
        const auto g = cache.gainFor (frequency, sampleRate);
        const auto scale = cache.scale, amount = gainMinusOne;
        auto s = state;
        if (kind == Kind::low)
        {
            for (size_t i = 0; i < numSamples; ++i)
            {
                const auto in = io[i];
                const auto lp = (g * in + s) * scale;
                s = 2.0 * lp - s;
                io[i] = in + amount * lp;
            }
        }
        else
        {
            for (size_t i = 0; i < numSamples; ++i)
            {
                const auto in = io[i];
                const auto lp = (g * in + s) * scale;
                s = 2.0 * lp - s;
                io[i] = in + amount * (in - lp);
            }
        }
        state = s;
    }

    void reset() noexcept { state = 0.0; }

    Kind kind;
    double sampleRate = 44100.0;
    double frequency = 1000.0;
    double gainMinusOne = 0.0;
    double state = 0.0;

private:
    TptOnePole::GainCache cache;
};
} // namespace mazzel
