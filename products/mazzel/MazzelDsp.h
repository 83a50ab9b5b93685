#pragma once

#include <array>
#include <cmath>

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
            }
            return gain;
        }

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

    /** One sample of channel 0 or 1. */
    double process (int channel, double in) noexcept
    {
        const auto h = in - highPass.lowPass (channel, in);
        updateCurveConstants();
        auto s = (1.0 - std::exp (-steepness * std::abs (h) * lnBase)) * inverseExpRange;
        if (h < 0.0)
            s = -s;
        const auto y = tanhOf (steepness * s) * inverseTanhOfSteepness;
        const auto v = h + wet * (y - h);
        return lowPass.lowPass (channel, v);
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

    /** tanh (x) as 1 - 2 / (e^2x + 1): the same value to within about 1e-16 (absolute), at the
        cost of one exp rather than the library's tanh. */
    static double tanhOf (double x) noexcept { return 1.0 - 2.0 / (std::exp (2.0 * x) + 1.0); }

private:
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

    double process (double in) noexcept
    {
        const auto g = cache.gainFor (frequency, sampleRate);
        const auto lp = (g * in + state) / (1.0 + g);
        state = 2.0 * lp - state;
        return kind == Kind::low ? in + gainMinusOne * lp : in + gainMinusOne * (in - lp);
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
