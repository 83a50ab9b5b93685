#include "framework/core/AmpValueTexts.h"

#include <cmath>

namespace orvane::Parameters
{
juce::String cutTowardZero (double number)
{
    if (!std::isfinite (number))
        return "0";
    const auto whole = static_cast<long long> (std::trunc (number));
    if (whole == 0 && number < 0.0)
        return "-0";
    return juce::String (whole);
}

juce::String tenthsText (float value, int)
{
    return cutTowardZero (static_cast<double> (value * 10.0f));
}

juce::String plusMinusSixText (float value, int)
{
    return cutTowardZero (static_cast<double> (value * 12.0f - 6.0f));
}

juce::String speedText (float value, int)
{
    return cutTowardZero (static_cast<double> (value * 340.0f + 60.0f)) + " ms";
}

juce::String bypassText (bool value, int)
{
    return value ? "Effect Off" : "Effect On";
}
} // namespace orvane::Parameters
