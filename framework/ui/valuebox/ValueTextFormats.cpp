#include "framework/ui/valuebox/ValueTextFormats.h"

#include "framework/core/TextHelpers.h"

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
    const auto value = finiteOrZero (v);

    if (value < 1000.0f)
    {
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
    const auto trimmed = text.trim();
    auto digits = 0;
    auto points = 0;

    for (int i = 0; i < trimmed.length(); ++i)
    {
        const auto c = trimmed[i];
        if (c == '-' && i == 0)
            continue;
        if (c == '.')
        {
            if (++points > 1)
                return std::nullopt;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        ++digits;
    }

    if (digits == 0)
        return std::nullopt;

    const auto value = trimmed.getDoubleValue();
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}
} // namespace orvane
