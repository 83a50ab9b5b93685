#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orvane
{
/** Value texts the kit's value boxes install as their `textFromValue`; v is the display value.
    A non-finite value reads as 0. Any thread (each allocates its string). */

/** "+" for a positive value, the value to one decimal place, " dB": 3.46 gives "+3.5 dB". */
juce::String formatDecibels (float v);

/** The same text as formatDecibels, under the name the decibel knobs use. */
juce::String dBOnBottomText (float v);

/** The value rounded to one decimal, its decimal dropped toward zero, " %": 45.67 gives "45 %". */
juce::String percentOnBottomText (float v);

/** Below 1000: the value rounded to one decimal then shown whole, " Hz" (440.26 gives "440 Hz");
    from 1000: thousands with one decimal place, " KHz" (1000 gives "1.0 KHz"). */
juce::String formatHertz (float v);

/** The value with two decimal places, " Hz": 2.5 gives "2.50 Hz". */
juce::String formatRateHertz (float v);

/** The number a value box's typed text stands for: surrounding spaces, an optional leading minus
    ("-" or another minus sign, such as U+2212), digits with at most one "." and at least one
    digit, an optional exponent ("1e3", "2.5E-1"); nothing for any other text ("", "-", ".",
    "abc") or one longer than TypedText::longestText. The number rule every typed text is read by
    (TypedText::wholeNumber), the host's "type a value" as well. */
std::optional<double> parseTypedNumber (const juce::String& text);
} // namespace orvane
