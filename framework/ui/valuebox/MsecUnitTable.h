#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace orvane
{
/** What a value box shows of its parameter. */
enum class MsecValueSource
{
    parameterValue,   ///< the parameter's value in its own units
    rangeOfNormalised ///< minValue + (maxValue - minValue) x the parameter's normalised value
};

/** One unit of a value box: the suffix that selects it, the text for a value and the way a typed
    number goes back to a value (both in the domain of the box's MsecValueSource).

    round(x) in the rules below is JUCE's roundToIntAccurate: x + 1.5e-8 rounded to the nearest
    integer, so halves go up. */
struct MsecUnit
{
    juce::String suffix;
    /** Selected by any suffix that begins with `suffix` (after the exact entries failed). */
    bool matchesPrefix = false;
    /** What this unit shows; the box's source when empty. */
    std::optional<MsecValueSource> source;
    /** Font height of the box's text for this unit; the look-and-feel's when empty. */
    std::optional<float> fontHeight;
    /** The text for value v with the box's range. */
    std::function<juce::String (float v, float minValue, float maxValue)> toText;
    /** The value a typed number stands for; the number itself when empty. */
    std::function<double (double typed, float minValue, float maxValue)> fromTyped;
};

/** The units a value box knows, looked up by suffix in order: exact entries first (compared
    exactly or ignoring case), then prefix entries, then the fallback. */
struct MsecUnitTable
{
    std::vector<MsecUnit> units;
    MsecUnit fallback;
    bool ignoreCase = false;

    const MsecUnit& find (const juce::String& suffix) const;

    /** "db", "hz", "ms", "%", "%_repeats", compared exactly; anything else one decimal, no unit. */
    static MsecUnitTable standard();
    /** The delay's units, ignoring case: "db", "hz", "ms", "msr" (2100 ms less the value), "%",
        "R%" (the repeats level as the knob's skewed position), else one decimal. */
    static MsecUnitTable delay();
    /** The filter section's units, ignoring case: "db" (range of the normalised value), "LP" and
        "HP" (their name, ": ", then Hz or KHz, font height 12), every suffix beginning with "ms"
        (whole ms; "ms2" from the normalised value), "%" (whole part, no space), else one decimal. */
    static MsecUnitTable filterSection();
    /** One rule for every suffix: below `threshold` the value with one decimal and " dB", from it
        on the whole number and " Hz"; shown from the range of the normalised value. */
    static MsecUnitTable levelOrFrequency (float threshold = 17.0f);
};

/** The unit rules the tables are made of. */
namespace MsecUnits
{
/** JUCE's roundToIntAccurate, with non-finite input giving 0 and the result kept in int range. */
int roundAccurate (double x) noexcept;

/** round(v x 10) / 10 as a float, written with up to six significant digits, then " dB":
    -0.06 gives "-0.1 dB", 2.25 gives "2.3 dB", -6.04 gives "-6 dB". */
MsecUnit decibels();
/** Below 1000: the integer round(v x 10) / 10 (truncating) and " Hz" (999.96 gives "1000 Hz");
    from 1000: v / 1000 with one decimal and " KHz" (1260 gives "1.3 KHz"). A typed number is Hz. */
MsecUnit hertz();
/** round(v) and " ms" (-2.6 gives "-3 ms"). A typed number is ms. */
MsecUnit milliseconds();
/** round((v - min) x 100 / (max - min)) and " %"; a typed number is a percentage of the range.
    An empty range shows 0 %. */
MsecUnit percentOfRange();
/** The repeats percentage: round((((v - min) x 48 / (max - min)) - 48 + 48) x 100 / 48) and " %";
    typed as percentOfRange. */
MsecUnit repeatsPercent();
/** (total - v) truncated and " ms"; a typed number c stands for total - c. */
MsecUnit reversedMilliseconds (float total);
/** round(exp(ln((v + floor) / floor) x skew) x 100) and " %": the position of v on a range from
    -floor to 0 skewed by `skew`; typed back through the inverse. */
MsecUnit skewedPercent (float floor, double skew);
/** v with one decimal and no unit; a typed number is the value. */
MsecUnit oneDecimal();
} // namespace MsecUnits
} // namespace orvane
