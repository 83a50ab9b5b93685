#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace orvane::TypedText
{
/** Reading a typed value back, for every text a parameter or a value box shows.

    A shown or typed text is read as one number (an optional sign, digits with at most one ".",
    at least one digit, an optional exponent: "e" or "E", an optional sign, digits) with whatever
    stands before it (a name: "width: ", "HP: ") and after it (its unit). A minus is "-" or any
    of the signs a minus is written with (U+2212 minus sign, U+2010 to U+2015 hyphens and dashes,
    U+FE58, U+FE63, U+FF0D); a plus is "+". A number too large for a double is read as
    beyondAnyRange with its sign, one too small as zero. The unit, compared without case and
    spaces, scales the number to its family's own units: "khz" and "k" are 1000 Hz, "s" and "sec"
    1000 ms ("ms" and "msec" are ms); any other unit ("%", "db", "hz", "'s") keeps the number as
    it is. A text longer than longestText characters (longer than any value's own) is no value.
    Every reading is linear in the text's length. */

/** The longest text read as a value, in characters. */
inline constexpr int longestText = 256;

/** What a number too large for a double is read as (finite, even scaled by a unit). */
inline constexpr double beyondAnyRange = 1.0e300;

/** Whether a character is a minus as the reading takes it: "-" or one of the signs a minus is
    written with (hyphen U+2010, non-breaking hyphen U+2011, figure dash U+2012, en dash U+2013,
    em dash U+2014, horizontal bar U+2015, minus sign U+2212, small em dash U+FE58, small
    hyphen-minus U+FE63, full-width hyphen-minus U+FF0D). Any thread. */
bool isMinus (char32_t c) noexcept;

/** The whole text, surrounding spaces aside, as one number without a "+" ("-2.5", "1e3",
    "2.5E-1", a minus sign U+2212 for the "-"): nothing for any other text ("", "-", ".", "abc",
    "+5", "5 dB") or one longer than longestText. The value boxes' rule. Any thread. */
std::optional<double> wholeNumber (const juce::String& text);

/** What a text says as a number. */
struct Reading
{
    /** The number as written. */
    double number = 0.0;
    /** What the unit multiplies it by (1 for a unit of no scaled family, or none). */
    double scale = 1.0;
    /** Whether anything but spaces follows the number. */
    bool hasUnit = false;

    double scaled() const noexcept { return number * scale; }
};

/** The first number in the text and the unit after it; nothing for a text with no finite number
    ("", "abc", "nan", "inf", "Off"). Any thread. */
std::optional<Reading> read (const juce::String& text);

/** The text as it is compared with a shown text: lower case, every space left out, every minus a "-". */
juce::String squeezed (const juce::String& text);

/** The normalised value, on the steps of `steps` (the parameter's range with the interval its
    texts keep to), that a text typed for the parameter stands for: a value whose own shown text
    (getText) is the typed one, compared without case and spaces; else the value whose shown
    number, in its unit's scale, lies nearest the typed number (a number typed without a unit is
    in the unit the parameter shows; where it shows more than one scale, in the one that fits its
    values best); a number beyond every shown number lands on the value showing the number at
    that end. Text that stands for no value of the parameter ("", letters only, "nan", "inf", a
    number where the parameter shows none, a text longer than longestText) gives the parameter's
    current value (getValue()).

    Reads at most about a thousand of the parameter's texts (every step of a range of up to 512
    steps, else 257 spread over the range; then, for each scale a bare number may be in, a
    bisection of at most 40 steps between each of up to 8 pairs of neighbours that enclose the
    number). Message thread (the texts allocate); the parameter's getText must not call back. */
float valueForText (const juce::RangedAudioParameter& parameter, const juce::NormalisableRange<float>& steps,
                    const juce::String& text);
} // namespace orvane::TypedText
