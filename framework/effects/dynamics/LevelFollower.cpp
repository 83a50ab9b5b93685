/*
 * Sets up the one-pole recursion defined inline in the header and runs it over blocks. The times
 * in ms are kept beside their coefficients, so a new sample rate can rebuild the coefficients from
 * the times already set. followPair loads two channel states into vector lanes, runs the loop and
 * writes them back, so sanitise sees its result only after that write-back.
 */
#include "framework/effects/dynamics/LevelFollower.h"

namespace orvane::dynamics
{
LevelFollower::LevelFollower (Mode detectionMode) noexcept : mode (detectionMode)
{
    // expFactor already holds its 44.1 kHz value here, so an attack of 1 ms gives exp(-0.1425),
    // about 0.867.
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
}

void LevelFollower::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // Must precede the two coefficients, which are computed from it: at 48 kHz it is about -0.131,
    // so 1 ms gives about 0.877.
    expFactor = -juce::MathConstants<double>::twoPi * 1000.0 / sampleRate;
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
    states.assign ((size_t)juce::jmax (0, numChannels), 0.0f);
}

void LevelFollower::reset() noexcept
{
    std::fill (states.begin(), states.end(), 0.0f);
}

void LevelFollower::setAttack (float milliseconds) noexcept
{
    attackMs = milliseconds;
    attackCoefficient = coefficientFor (milliseconds);
}

void LevelFollower::setRelease (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    releaseCoefficient = coefficientFor (milliseconds);
}

float LevelFollower::coefficientFor (float milliseconds) const noexcept
{
    // A NaN time fails the comparison and counts as instant, like a time below 0.001 ms.
    if (!(milliseconds >= 0.001f))
        return 0.0f;
    return (float)std::exp (expFactor / (double)milliseconds);
}

void LevelFollower::followPair (size_t first, size_t second, const float* in0, const float* in1, float* out0,
                                float* out1, size_t n) noexcept
{
    auto lanes = lanesOf (first, second);
    const auto run = [&] (auto detection)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const auto level = lanes.step<decltype (detection)::value> (Lanes::Vector{in0[i], in1[i], 0.0f, 0.0f});
            out0[i] = level[0];
            out1[i] = level[1];
        }
    };
    // The mode is tested once per call and is a compile-time constant inside the sample loop.
    if (mode == Mode::peak)
        run (std::integral_constant<Mode, Mode::peak>{});
    else
        run (std::integral_constant<Mode, Mode::rms>{});
    // When first equals second, lane 0 is written last and wins.
    keepLanes (lanes, first, second);
}

void LevelFollower::sanitise() noexcept
{
    for (auto& s : states)
        if (!std::isfinite (s) || s < 1.0e-20f)
            s = 0.0f;
}
} // namespace orvane::dynamics
