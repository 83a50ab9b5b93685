/*
 * Defines how a value becomes text with a unit and how a typed number becomes a value again, and
 * groups these rules into tables for different kinds of value box. The functions in MsecUnits each
 * build one rule; the table functions collect them, adjusting some copies on the way. find then
 * picks a rule by suffix and falls back to a default. A rule without fromTyped means that the
 * typed number is already the value, so a rule whose text shows anything else needs a fromTyped
 * that reverses its toText.
 */
#include "framework/ui/valuebox/MsecUnitTable.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace orvane
{
namespace MsecUnits
{
// Rounds to an int without overflow: input that is not finite gives 0, and the rest is first
// limited to half the int range, about 1.07e9 either way, so the result fits.
int roundAccurate (double x) noexcept
{
    if (!std::isfinite (x))
        return 0;
    constexpr auto lowest = static_cast<double> (std::numeric_limits<int>::min() / 2);
    constexpr auto highest = static_cast<double> (std::numeric_limits<int>::max() / 2);
    return juce::roundToIntAccurate (juce::jlimit (lowest, highest, x));
}

namespace
{
/** (max - min), or 0 when the range is empty or not finite. */
float spanOf (float minValue, float maxValue) noexcept
{
    // The difference can overflow even when both limits are finite. Callers that divide test for
    // the 0 this returns.
    const auto span = maxValue - minValue;
    return std::isfinite (span) ? span : 0.0f;
}

// In a range of 0 to 2000, a typed 35 gives 0 + 2000 * 35 / 100 = 700. Numbers above 100 or below
// 0 are not limited here; MsecTextbox clamps the result.
double percentToValue (double typed, float minValue, float maxValue)
{
    return static_cast<double> (minValue) + static_cast<double> (spanOf (minValue, maxValue)) * typed / 100.0;
}

juce::String generalNumber (double number)
{
    std::ostringstream stream;
    stream << number;
    return stream.str();
}
} // namespace

MsecUnit decibels()
{
    MsecUnit unit;
    unit.suffix = "db";
    unit.toText = [] (float v, float, float)
    {
        // Rounds to tenths as an int first: 12.34 becomes 123 and then "12.3 dB", while -6 gives
        // "-6 dB" without a decimal.
        const auto n = roundAccurate (static_cast<double> (v * 10.0f));
        return generalNumber (static_cast<double> (static_cast<float> (n) / 10.0f)) + " dB";
    };
    return unit;
}

MsecUnit hertz()
{
    MsecUnit unit;
    unit.suffix = "hz";
    unit.toText = [] (float v, float, float)
    {
        // The value is rounded to tenths and the integer division then drops the tenth, so 440.9
        // shows "440 Hz" but 440.96 shows "441 Hz". From 1000 on the text changes unit: 1500 shows
        // "1.5 KHz".
        if (v < 1000.0f)
            return juce::String (roundAccurate (static_cast<double> (v * 10.0f)) / 10) + " Hz";
        return juce::String (v / 1000.0f, 1) + " KHz";
    };
    return unit;
}

MsecUnit milliseconds()
{
    MsecUnit unit;
    unit.suffix = "ms";
    unit.toText = [] (float v, float, float) { return juce::String (roundAccurate (static_cast<double> (v))) + " ms"; };
    return unit;
}

MsecUnit percentOfRange()
{
    MsecUnit unit;
    unit.suffix = "%";
    unit.toText = [] (float v, float minValue, float maxValue)
    {
        const auto span = spanOf (minValue, maxValue);
        // With limits 20 and 120, a value of 55 gives 35 * 100 / 100 = 35. An empty range shows 0
        // % instead of dividing by zero.
        const auto percent = span != 0.0f ? (v - minValue) * 100.0f / span : 0.0f;
        return juce::String (roundAccurate (static_cast<double> (percent))) + " %";
    };
    unit.fromTyped = percentToValue;
    return unit;
}

MsecUnit repeatsPercent()
{
    MsecUnit unit;
    unit.suffix = "%_repeats";
    unit.toText = [] (float v, float minValue, float maxValue)
    {
        const auto span = spanOf (minValue, maxValue);
        const auto scaled = span != 0.0f ? (v - minValue) * 48.0f / span : 0.0f;
        // The subtraction and addition of 48 cancel out, so the result is the plain percentage of
        // the range: halfway, scaled is 24 and the text is "50 %". That is why percentToValue can
        // reverse this unit too.
        return juce::String (roundAccurate (static_cast<double> ((scaled - 48.0f + 48.0f) * 100.0f / 48.0f))) + " %";
    };
    unit.fromTyped = percentToValue;
    return unit;
}

// Shows the distance from the value to total. The same subtraction works both ways: with a total
// of 2100, a value of 600 shows "1500 ms", and typing 1500 gives 600 again.
MsecUnit reversedMilliseconds (float total)
{
    MsecUnit unit;
    unit.suffix = "msr";
    unit.toText = [total] (float v, float, float)
    {
        const auto reversed = static_cast<double> (total - v);
        // The limits keep the cast within an int. The cast drops the fraction instead of rounding,
        // so 1500.7 shows 1500.
        return juce::String (std::isfinite (reversed) ? static_cast<int> (juce::jlimit (-1.0e9, 1.0e9, reversed)) : 0) +
               " ms";
    };
    unit.fromTyped = [total] (double typed, float, float) { return static_cast<double> (total) - typed; };
    return unit;
}

// Maps values from -floor to 0 onto 0 to 100 % along a power curve. With floor 48 and skew
// 10.740053, a value of -3 gives the proportion 45 / 48 = 0.9375, which raised to the skew is
// about 0.5, so the text is "50 %".
MsecUnit skewedPercent (float floor, double skew)
{
    MsecUnit unit;
    unit.suffix = "R%";
    unit.toText = [floor, skew] (float v, float, float)
    {
        const auto proportion = floor != 0.0f ? (static_cast<double> (v) + floor) / floor : 0.0;
        // exp (log (p) * skew) is p to the power of skew. The logarithm needs a positive argument,
        // so a value at or below -floor counts as position 0.
        const auto position = proportion > 0.0 ? std::exp (std::log (proportion) * skew) : 0.0;
        return juce::String (roundAccurate (position * 100.0)) + " %";
    };
    unit.fromTyped = [floor, skew] (double typed, float, float)
    {
        // Undoes the curve with the inverse power: 50 leads back to 0.9375 and so to -3, and 0 or
        // less gives -floor.
        const auto position = typed / 100.0;
        const auto proportion = position > 0.0 && skew != 0.0 ? std::exp (std::log (position) / skew) : 0.0;
        return static_cast<double> (floor) * proportion - floor;
    };
    return unit;
}

MsecUnit oneDecimal()
{
    MsecUnit unit;
    unit.toText = [] (float v, float, float) { return juce::String (v, 1); };
    return unit;
}
} // namespace MsecUnits

// The result refers into this table, so it must not be used after the table is destroyed or its
// units change.
const MsecUnit& MsecUnitTable::find (const juce::String& suffix) const
{
    const auto same = [this] (const juce::String& a, const juce::String& b)
    { return ignoreCase ? a.equalsIgnoreCase (b) : a == b; };

    // Exact matches are tried over the whole table before prefixes. In filterSection this lets
    // "ms2" reach its own unit although "ms" is also a prefix of it, whatever their order.
    for (const auto& unit : units)
        if (!unit.matchesPrefix && same (unit.suffix, suffix))
            return unit;

    // Among prefix units the first match in table order wins.
    for (const auto& unit : units)
        if (unit.matchesPrefix &&
            (ignoreCase ? suffix.startsWithIgnoreCase (unit.suffix) : suffix.startsWith (unit.suffix)))
            return unit;

    return fallback;
}

MsecUnitTable MsecUnitTable::standard()
{
    MsecUnitTable table;
    table.units = {MsecUnits::decibels(), MsecUnits::hertz(), MsecUnits::milliseconds(), MsecUnits::percentOfRange(),
                   MsecUnits::repeatsPercent()};
    table.fallback = MsecUnits::oneDecimal();
    return table;
}

MsecUnitTable MsecUnitTable::delay()
{
    MsecUnitTable table;
    table.ignoreCase = true;
    table.units = {MsecUnits::decibels(),       MsecUnits::hertz(),
                   MsecUnits::milliseconds(),   MsecUnits::reversedMilliseconds (2100.0f),
                   MsecUnits::percentOfRange(), MsecUnits::skewedPercent (48.0f, 10.740053)};
    table.fallback = MsecUnits::oneDecimal();
    return table;
}

MsecUnitTable MsecUnitTable::filterSection()
{
    MsecUnitTable table;
    table.ignoreCase = true;

    auto decibels = MsecUnits::decibels();
    // Changes only this copy: the shown value is now spread over the box's own limits instead of
    // coming from the parameter's range.
    decibels.source = MsecValueSource::rangeOfNormalised;

    const auto filter = [] (const char* name)
    {
        MsecUnit unit;
        unit.suffix = name;
        unit.fontHeight = 12.0f;
        // The prefix is captured as a juce::String, so the rule does not depend on the name
        // pointer later. A value of 2500 in the "LP" unit shows "LP: 2.5 KHz".
        unit.toText = [prefix = juce::String (name) + ": "] (float v, float, float)
        {
            if (v < 1000.0f)
                return prefix + juce::String (MsecUnits::roundAccurate (static_cast<double> (v * 10.0f)) / 10) + " Hz";
            return prefix + juce::String (v / 1000.0f, 1) + " KHz";
        };
        return unit;
    };

    auto normalisedMilliseconds = MsecUnits::milliseconds();
    normalisedMilliseconds.suffix = "ms2";
    normalisedMilliseconds.source = MsecValueSource::rangeOfNormalised;

    auto anyMilliseconds = MsecUnits::milliseconds();
    // Also accepts suffixes that merely begin with "ms"; "ms2" is still taken by the exact match
    // above.
    anyMilliseconds.matchesPrefix = true;

    MsecUnit percent;
    percent.suffix = "%";
    percent.toText = [] (float v, float, float)
    {
        // The value is shown as it stands, not as a share of the box's range: 35.4 becomes 3540
        // hundredths, and the integer division leaves "35%".
        const auto hundredths = MsecUnits::roundAccurate (static_cast<double> (v) * 100.0);
        return juce::String (hundredths / 100) + "%";
    };

    table.units = {decibels, filter ("LP"), filter ("HP"), normalisedMilliseconds, anyMilliseconds, percent};
    table.fallback = MsecUnits::oneDecimal();
    return table;
}

// Sets up only the fallback, which picks the unit from the value itself and not from a suffix.
// With a threshold of 20, -6 shows "-6.0 dB" and 440 shows "440 Hz"; a value equal to the
// threshold counts as a frequency.
MsecUnitTable MsecUnitTable::levelOrFrequency (float threshold)
{
    MsecUnitTable table;
    table.fallback.source = MsecValueSource::rangeOfNormalised;
    table.fallback.toText = [threshold] (float v, float, float)
    {
        const auto tenths = MsecUnits::roundAccurate (static_cast<double> (v) * 10.0);
        if (v < threshold)
            return juce::String (static_cast<float> (tenths) / 10.0f, 1) + " dB";
        return juce::String (tenths / 10) + " Hz";
    };
    return table;
}
} // namespace orvane
