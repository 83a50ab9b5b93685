#include "framework/effects/dynamics/LevelFollower.h"

namespace orvane::dynamics
{
LevelFollower::LevelFollower (Mode detectionMode) noexcept : mode (detectionMode)
{
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
}

void LevelFollower::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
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

void LevelFollower::sanitise() noexcept
{
    for (auto& s : states)
        if (!std::isfinite (s) || s < 1.0e-20f)
            s = 0.0f;
}
} // namespace orvane::dynamics
