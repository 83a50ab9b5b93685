/*
 * Turns display values into value-box text, with the decibel and percent texts and the number
 * parsing delegated to shared helpers.
 */
#include "framework/ui/valuebox/ValueTextFormats.h"

#include "framework/core/TextHelpers.h"
#include "framework/core/TypedText.h"

#include <cmath>

namespace orvane
{
namespace
{
float finiteOrZero (float v) noexcept
{
    return std::isfinite (v) ? v : 0.0f;
}
} // namespace

juce::String formatDecibels (float v)
{
    return gainDbText (v);
}

juce::String dBOnBottomText (float v)
{
    return gainDbText (v);
}

juce::String percentOnBottomText (float v)
{
    return percentText (v);
}

juce::String formatHertz (float v)
{
    // A NaN would fail the comparison below and be shown in KHz.
    const auto value = finiteOrZero (v);

    if (value < 1000.0f)
    {
        // Rounding comes before the integer division: 439.96 gives 4400 tenths, so "440 Hz". The
        // clamp keeps huge negative values within int64.
        const auto tenths = static_cast<juce::int64> (std::round (juce::jlimit (-1.0e15, 1.0e15, 10.0 * value)));
        return juce::String (tenths / 10) + " Hz";
    }

    return juce::String (static_cast<double> (value) / 1000.0, 1) + " KHz";
}

juce::String formatRateHertz (float v)
{
    return juce::String (static_cast<double> (finiteOrZero (v)), 2) + " Hz";
}

std::optional<double> parseTypedNumber (const juce::String& text)
{
    return TypedText::wholeNumber (text);
}
} // namespace orvane
