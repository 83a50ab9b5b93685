#include "framework/core/TextHelpers.h"

#include <cmath>

namespace orvane
{
namespace
{
/** value × 10 rounded to the nearest integer, a half rounding up; kept within a printable range. */
juce::int64 tenthsRoundedHalfUp (float value)
{
    if (! std::isfinite (value))
        return 0;

    const auto tenths = std::floor (static_cast<double> (value) * 10.0 + 0.5);
    return static_cast<juce::int64> (juce::jlimit (-1.0e15, 1.0e15, tenths));
}
} // namespace

juce::String gainDbText (float decibels)
{
    const auto tenths = tenthsRoundedHalfUp (decibels);
    const auto magnitude = tenths < 0 ? -tenths : tenths;

    juce::String text;
    if (std::isfinite (decibels) && decibels > 0.0f)
        text << "+";
    else if (tenths < 0)
        text << "-";

    text << juce::String (magnitude / 10) << "." << juce::String (magnitude % 10) << " dB";
    return text;
}

juce::String percentText (float percent)
{
    return juce::String (tenthsRoundedHalfUp (percent) / 10) + " %";
}
} // namespace orvane
