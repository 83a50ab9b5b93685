/*
 * Checks how typed text becomes a number and how that number becomes a parameter value. The first
 * test hands strings straight to the reader and to its stricter whole-text variant. The second
 * sends them through getValueForText and back through getText, so a row passes when the parameter
 * ends up showing the expected text. The third feeds in text that holds no usable value and
 * expects the current value back. The display functions at the top give the float parameters texts
 * that are reversed, rescaled or rounded, so that the shown number often differs from the stored
 * one.
 */
#include "framework/core/Parameters.h"
#include "framework/core/TypedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace orvane;

namespace
{
using Range = juce::NormalisableRange<float>;

// The centre value lands at normalised 0.5 and must lie strictly between start and end, since the
// skew comes from the logarithm of its relative position.
Range skewed (float start, float end, float step, float centre)
{
    Range range (start, end, step);
    range.setSkewForCentre (centre);
    return range;
}

juce::String wholeHertz (float x, int)
{
    return juce::String (static_cast<int> (x)) + " Hz";
}
juce::String hertzOrKilohertz (float x, int)
{
    // From 1000 up, two decimals of kHz are coarser than the 1 Hz step, so neighbouring values
    // share a text: 1500 and 1501 both show "1.50 kHz".
    return x < 1000.0f ? juce::String (juce::roundToInt (x)) + " Hz" : juce::String (x / 1000.0f, 2) + " kHz";
}
juce::String reversedMs (float x, int)
{
    // Over the range 100 to 2000 this mirrors the ends: the value 100 shows "2000 mSec" and 2000
    // shows "100 mSec".
    return juce::String (static_cast<int> (2100.0f - x)) + " mSec";
}
juce::String tenthMs (float x, int)
{
    return juce::String (x, 1) + " ms";
}
juce::String widthText (float x, int)
{
    return "width: " + juce::String (juce::roundToInt (x * 100.0f)) + "%";
}
juce::String cutSigned (float x, int)
{
    // Maps 0..1 to -6..6 and cuts toward zero, so everything between -1 and 1 becomes 0. The next
    // line keeps the two sides apart: 0.45 gives -0.6 and shows "-0", while 0.5 gives 0 and shows
    // "0".
    const auto whole = static_cast<int> (std::trunc (x * 12.0f - 6.0f));
    return whole == 0 && x * 12.0f - 6.0f < 0.0f ? "-0" : juce::String (whole);
}
juce::String effectText (bool on, int)
{
    // The texts run against the bool: true shows "Effect Off", so typing that must switch the
    // parameter on.
    return on ? "Effect Off" : "Effect On";
}

// The ID "P" can repeat because these parameters stand alone and are never added to a processor.
std::unique_ptr<Parameters::ContinuousAudioParameterFloat> floatOf (Range range, float defaultValue,
                                                                    juce::String (*text) (float, int))
{
    return std::make_unique<Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID ("P", 1), "P", range, defaultValue, Parameters::textAttributes (text));
}
} // namespace

TEST (TypedText, ReadsTheNumberAndUnitOfATextAndNothingFromText)
{
    struct Row
    {
        const char* text;
        // The number after its unit is applied, in Hz, ms or dB: "2.1 kHz" gives 2100 and "1.5 s"
        // gives 1500.
        double scaled;
    };
    // In "50's" the letter is no seconds unit, or the result would be 50000. An "e" without digits
    // after it is no exponent, so "3e" reads 3. A number too large for a double reads as plus or
    // minus beyondAnyRange, and one too small reads as 0.
    for (const auto& row : {Row{"-6.0 dB", -6.0}, Row{"width: 10%", 10.0}, Row{"HP: 286Hz", 286.0},
                            Row{"2.1 kHz", 2100.0}, Row{"2.1k", 2100.0}, Row{"1.5 s", 1500.0}, Row{"250 mSec", 250.0},
                            Row{"+3.5 dB", 3.5}, Row{".5", 0.5}, Row{"50's", 50.0},
                            // The minus and dash signs a minus is written with.
                            Row{"\u2212" "6 dB", -6.0}, Row{"\u2012" "6", -6.0}, Row{"\u2013" "6 dB", -6.0},
                            Row{"\u2014" "6", -6.0}, Row{"\ufe63" "6", -6.0}, Row{"\uff0d" "6", -6.0},
                            Row{"gain: \u2212" "0.5 dB", -0.5},
                            // Exponents, and numbers beyond a double.
                            Row{"1e3", 1000.0}, Row{"2.5E-1", 0.25}, Row{"1.5e+3 Hz", 1500.0}, Row{"1e\u2212" "1", 0.1},
                            Row{"3e", 3.0}, Row{"2.1e3k", 2100000.0}, Row{"100000000000000000000", 1.0e20},
                            Row{"1e400", TypedText::beyondAnyRange}, Row{"-1e999 dB", -TypedText::beyondAnyRange},
                            Row{"1e-400", 0.0}})
    {
        // The rows hold UTF-8 bytes; the plain juce::String constructor accepts ASCII only and
        // would spoil the dash signs.
        const auto reading = TypedText::read (juce::String::fromUTF8 (row.text));
        // Must be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE (reading.has_value()) << row.text;
        EXPECT_DOUBLE_EQ (reading->scaled(), row.scaled) << row.text;
    }
    EXPECT_EQ (TypedText::read ("1e400 kHz")->scaled(), TypedText::beyondAnyRange * 1000.0) << "finite once scaled";
    // The limit counts the whole text, unit included: this many digits are read, but one more
    // digit or an added " dB" makes the text too long.
    const auto longest = juce::String::repeatedString ("1", TypedText::longestText);
    // "nan" and "inf" are refused although C's number parsing accepts them. The last text is 24000
    // characters long and is refused even though it begins with a readable number.
    for (const auto& text : {juce::String(), juce::String ("abc"), juce::String ("nan"), juce::String ("inf"),
                             juce::String ("-inf"), juce::String ("Off"), juce::String ("-"), juce::String ("."),
                             longest + "1", longest + " dB", juce::String::repeatedString ("-6 dB ", 4000)})
        EXPECT_FALSE (TypedText::read (text).has_value()) << text.substring (0, 40);
    EXPECT_TRUE (TypedText::read (longest).has_value()) << "the longest text read";

    // The value boxes' whole-text rule: the same numbers, signs and limit.
    for (const auto& [text, number] : {std::pair{" -2.5 ", -2.5}, std::pair{"\u2212" "2.5", -2.5},
                                       std::pair{"\u2013" "2.5", -2.5}, std::pair{"1e3", 1000.0},
                                       std::pair{"2.5E-1", 0.25}, std::pair{"-1e999", -TypedText::beyondAnyRange}})
        EXPECT_EQ (TypedText::wholeNumber (juce::String::fromUTF8 (text)), number) << text;
    // Stricter than read: surrounding spaces pass, but a unit, a plus sign or an unfinished
    // exponent makes the whole text invalid, where read takes "+3.5 dB" and "3e".
    for (const auto& text : {juce::String(), juce::String ("-"), juce::String ("."), juce::String ("e3"),
                             juce::String ("5 dB"), juce::String ("+5"), juce::String ("1.2.3"), juce::String ("1e"),
                             juce::String ("--5"), longest + "1"})
        EXPECT_FALSE (TypedText::wholeNumber (text).has_value()) << text.substring (0, 40);
}

// The comparison is made on the shown text and not on the value, since several steps may share one
// text.
TEST (TypedText, ATypedTextLandsOnTheStepThatShowsIt)
{
    // Each row: a parameter, a typed text and the text its value must show. The displays are
    // offset, reversed, skewed, cut toward zero and finer than the search's spread of samples.
    struct Row
    {
        // Shared, because many rows use the same parameter and an initializer list copies its
        // rows.
        std::shared_ptr<juce::RangedAudioParameter> parameter;
        const char* typed;
        const char* shown;
    };
    const std::shared_ptr<juce::RangedAudioParameter> lowPass =
        floatOf (Range (1000.0f, 12000.0f, 1.0f), 1000.0f, wholeHertz);
    const std::shared_ptr<juce::RangedAudioParameter> filter =
        floatOf (skewed (20.0f, 20000.0f, 1.0f, 1000.0f), 1000.0f, hertzOrKilohertz);
    const std::shared_ptr<juce::RangedAudioParameter> speed =
        floatOf (Range (100.0f, 2000.0f, 1.0f), 1050.0f, reversedMs);
    // A step of 0.1 between 1 and 3500 gives 34991 values, each with its own text.
    const std::shared_ptr<juce::RangedAudioParameter> time =
        floatOf (skewed (1.0f, 3500.0f, 0.1f, 400.0f), 150.0f, tenthMs);
    const std::shared_ptr<juce::RangedAudioParameter> width = floatOf (Range (0.0f, 1.0f, 0.01f), 1.0f, widthText);
    const std::shared_ptr<juce::RangedAudioParameter> level =
        floatOf (Range (0.0f, 1.0f, 0.001f), 0.5f, Parameters::levelText);
    // Many steps share a text here: "-5" covers 0.001 to 0.083, because only 0 itself reaches -6.
    const std::shared_ptr<juce::RangedAudioParameter> tone = floatOf (Range (0.0f, 1.0f, 0.001f), 0.5f, cutSigned);
    const std::shared_ptr<juce::RangedAudioParameter> effect = std::make_shared<Parameters::SwitchParameter> (
        juce::ParameterID ("E", 1), "Effect", false,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction (effectText));
    const std::shared_ptr<juce::RangedAudioParameter> decade = std::make_shared<Parameters::ChoiceParameter> (
        juce::ParameterID ("D", 1), "Decade", juce::StringArray{"50's", "60's", "70's", "80's"}, 3);

    // A bare number is matched against the shown number: "1.5" on the filter finds "1.50 kHz",
    // although 1.5 Hz would lie below the range. Numbers outside the range land on the end that
    // shows the nearest number, so for the reversed speed 1e400 gives "2000 mSec", which is the
    // stored value 100.
    for (const auto& row : {Row{lowPass, "2100Hz", "2100 Hz"},
                            Row{lowPass, "2.1 kHz", "2100 Hz"},
                            Row{lowPass, "  2100 ", "2100 Hz"},
                            Row{lowPass, "50000", "12000 Hz"},
                            Row{filter, "1.5 kHz", "1.50 kHz"},
                            Row{filter, "1.5", "1.50 kHz"},
                            Row{filter, "440", "440 Hz"},
                            Row{filter, "440 HZ", "440 Hz"},
                            Row{speed, "2000 mSec", "2000 mSec"},
                            Row{speed, "2 s", "2000 mSec"},
                            Row{speed, "150", "150 mSec"},
                            Row{time, "123.4 ms", "123.4 ms"},
                            Row{time, "3.2 s", "3200.0 ms"},
                            Row{time, "1.05", "1.0 ms"},
                            Row{width, "10", "width: 10%"},
                            Row{width, "WIDTH:10%", "width: 10%"},
                            Row{level, "-6", "-6.0 dB"},
                            Row{level, "3.25 dB", "3.2 dB"},
                            Row{level, "0.0", "0.0 dB"},
                            Row{level, "-0.0", "-0.0 dB"},
                            Row{tone, "-0", "-0"},
                            Row{tone, "0", "0"},
                            Row{tone, "-5", "-5"},
                            Row{effect, "effect off", "Effect Off"},
                            Row{effect, "EFFECT ON", "Effect On"},
                            Row{decade, "50's", "50's"},
                            Row{decade, "60", "60's"},
                            Row{decade, "70 'S", "70's"},
                            // Another minus sign, exponents, and numbers beyond the range.
                            Row{level, "\u2212" "6 dB", "-6.0 dB"},
                            Row{level, "\u2013" "6", "-6.0 dB"},
                            Row{level, "\u2212" "0.0 dB", "-0.0 dB"},
                            Row{tone, "\u2212" "5", "-5"},
                            Row{tone, "\u2212" "0", "-0"},
                            Row{filter, "1e3", "1.00 kHz"},
                            Row{filter, "2.5E-1 kHz", "250 Hz"},
                            Row{speed, "1e3", "1000 mSec"},
                            Row{lowPass, "100000000000000000000", "12000 Hz"},
                            Row{lowPass, "-100000000000000000000", "1000 Hz"},
                            Row{filter, "100000000000000000000", "20.00 kHz"},
                            Row{speed, "1e400", "2000 mSec"},
                            Row{speed, "-1e400", "100 mSec"},
                            Row{level, "100000000000000000000", "12.0 dB"},
                            Row{level, "-1e20 dB", "-12.0 dB"},
                            Row{decade, "1e20", "80's"}})
    {
        // The value is normalised to 0..1, which is also what getText expects; 128 is the greatest
        // text length and leaves these texts uncut.
        const auto value = row.parameter->getValueForText (juce::String::fromUTF8 (row.typed));
        EXPECT_EQ (row.parameter->getText (value, 128), juce::String (row.shown)) << row.typed;
    }
}

// Unusable text must return the current normalised value, neither the default nor an end of the
// range.
TEST (TypedText, TextThatIsNoValueLeavesTheParameterWhereItIs)
{
    auto gain = floatOf (Range (-18.0f, 18.0f, 0.1f), 0.0f, Parameters::levelText);
    Parameters::SwitchParameter on (juce::ParameterID ("S", 1), "S", true);
    Parameters::ChoiceParameter choice (juce::ParameterID ("C", 1), "C", juce::StringArray{"Home", "Studio"}, 1);
    // The default sits at normalised 0.5, so falling back to it would be noticed. 0.37 stands for
    // -4.68, between two 0.1 steps, so a result snapped to a step would fail the exact comparison
    // too.
    gain->setValue (0.37f);
    const auto longText = juce::String::repeatedString ("1", TypedText::longestText + 1);
    for (const auto& junk : {juce::String(), juce::String ("   "), juce::String ("abc"), juce::String ("nan"),
                             juce::String ("inf"), juce::String ("-inf"), juce::String ("dB"), longText,
                             juce::String::repeatedString ("-6 dB ", 4000)})
    {
        EXPECT_EQ (gain->getValueForText (junk), 0.37f) << junk;
        // True is normalised 1, and so is index 1 of two choices.
        EXPECT_EQ (on.getValueForText (junk), 1.0f) << junk;
        EXPECT_EQ (choice.getValueForText (junk), 1.0f) << junk;
    }
    // A number means nothing to names without one.
    EXPECT_EQ (choice.getValueForText ("3"), 1.0f);
}
