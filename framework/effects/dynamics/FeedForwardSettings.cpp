/*
 * Holds threshold, ratio and times, and keeps the values derived from them in step: each setter
 * stores its input, limited or not according to the rule, and then update recomputes everything,
 * so the gain laws read matching numbers.
 */
#include "framework/effects/dynamics/FeedForwardSettings.h"

#include "framework/effects/dynamics/DynamicsMath.h"

namespace orvane::dynamics
{
FeedForwardSettings::FeedForwardSettings (Rule valueRule, float startThresholdDb, float startRatio) noexcept
    : rule (valueRule), thresholdDb (startThresholdDb), ratio (startRatio)
{
    update();
}

void FeedForwardSettings::setThresholdDb (float decibels) noexcept
{
    thresholdDb = rule == Rule::soundRanges ? soundThresholdDb (decibels) : decibels;
    update();
}

void FeedForwardSettings::setRatio (float newRatio) noexcept
{
    ratio = rule == Rule::soundRanges ? soundRatio (newRatio) : newRatio;
    update();
}

void FeedForwardSettings::setAttack (float milliseconds) noexcept
{
    attackMs = milliseconds;
    update();
}

void FeedForwardSettings::setRelease (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    update();
}

void FeedForwardSettings::update() noexcept
{
    // -20 dB gives 0.1 and an inverse of 10. Under soundRanges the setter's floor of -199 dB keeps
    // the threshold above 0 and its inverse finite.
    threshold = rule == Rule::soundRanges ? (float)std::pow (10.0, 0.05 * (double)thresholdDb)
                                          : juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;
    envelope.setAttack (attackMs);
    envelope.setRelease (releaseMs);
}
} // namespace orvane::dynamics
