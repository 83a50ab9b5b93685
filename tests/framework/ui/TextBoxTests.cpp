/*
 * Tests a numeric text box bound to one parameter: a normalised value from 0 to 1 is shown in a
 * display range, and typed text travels back through parsing, limiting to the range and
 * normalising. Many checks put text into the editor silently and call commitText directly, while
 * one test goes through key presses, pasting and Return. Parameter changes reach the text
 * asynchronously, so tests that wait for them pump messages before reading it. The last two tests
 * cover the look's field geometry and font, and the free functions that format values.
 */
#include "framework/core/ResourceIndex.h"
#include "framework/ui/valuebox/OrvaneTextBox.h"
#include "framework/ui/valuebox/ValueTextFormats.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::uitest;
using orvane::test::pumpMessages;
using orvane::test::pumpUntil;
using orvane::test::ValueBoxEntry;
using orvane::test::enterIntoValueBox;
using orvane::test::pressReturnInValueBox;

namespace
{
struct TextBoxTest : ::testing::Test
{
    // Makes a box that shows the parameter mapped onto minValue to maxValue with one decimal. The
    // text is refreshed by hand because the formatter is set only after construction. The box
    // works on the fixture's state and must not outlive it.
    std::unique_ptr<OrvaneTextBox> makeBox (const char* id, float minValue, float maxValue)
    {
        auto box = std::make_unique<OrvaneTextBox> (fixture.state, juce::Identifier (id), minValue, maxValue,
                                                    juce::Colour (0xFFFFFF96));
        box->textFromValue = [] (float v) { return juce::String (v, 1); };
        box->refreshText();
        return box;
    }

    // Gives the normalised value, not the displayed one. The id must name an existing parameter,
    // since the pointer is used unchecked.
    float valueOf (const char* id) { return fixture.state.getParameter (id)->getValue(); }

    PresetFixture fixture;
};
} // namespace

TEST_F (TextBoxTest, ShowsTheParameterMappedOntoTheDisplayRange)
{
    auto percent = makeBox ("Blend", 0.0f, 100.0f);
    EXPECT_EQ (percent->getEditor().getText(), "50.0");

    // The same 0.5 on another range: -12 + 0.5 x 24 = 0.0. After the change to 0.75 below, the sum
    // is -12 + 18 = 6.0.
    auto level = makeBox ("Blend", -12.0f, 12.0f);
    EXPECT_EQ (level->getEditor().getText(), "0.0");

    // A change from anywhere, also while the box is hidden, refreshes the text asynchronously.
    level->setVisible (false);
    fixture.setParameter ("Blend", 0.75f);
    // The wait also ends when its time is up, so the condition is checked again afterwards and a
    // failure reports the text actually shown.
    pumpUntil ([&] { return level->getEditor().getText() == "6.0"; }, 500);
    EXPECT_EQ (level->getEditor().getText(), "6.0");
}

TEST_F (TextBoxTest, ReturnCommitsTheTypedNumberAsOneGesture)
{
    auto box = makeBox ("Blend", 0.0f, 100.0f);
    GestureCounter gestures (*fixture.state.getParameter ("Blend"));

    struct Case
    {
        const char* typed;
        float expected;
    };
    // Numbers outside the range commit its nearer end: 150 becomes 100, or 1.0, and -30 becomes 0.
    // The text .5 means 0.5 of 100, hence 0.005 and not 0.5.
    const Case cases[] = {
        {"25", 0.25f}, {"150", 1.0f}, {"-30", 0.0f}, {"99.5", 0.995f}, {".5", 0.005f},
    };
    for (const auto& c : cases)
    {
        // The false suppresses the editor's change message, so commitText is the only thing that
        // can write the parameter.
        box->getEditor().setText (c.typed, false);
        box->commitText();
        EXPECT_NEAR (valueOf ("Blend"), c.expected, 1.0e-6f) << c.typed;
    }
    // One begin and one end for each of the five texts, including the two that were limited to the
    // range.
    EXPECT_EQ (gestures.begins, 5);
    EXPECT_EQ (gestures.ends, 5);

    pumpUntil ([&] { return box->getEditor().getText() == "0.5"; }, 500);
    EXPECT_EQ (box->getEditor().getText(), "0.5"); // the formatted value replaces the typed text
}

TEST_F (TextBoxTest, TextThatIsNotANumberNeverCommits)
{
    auto box = makeBox ("Blend", 0.0f, 100.0f);
    GestureCounter gestures (*fixture.state.getParameter ("Blend"));

    for (const auto* typed : {"", "-", ".", "-.", "1-2", "1.2.3", "--1"})
    {
        box->getEditor().setText (typed, false);
        box->commitText();
        EXPECT_FLOAT_EQ (valueOf ("Blend"), 0.5f) << "\"" << typed << "\"";
        // No messages are pumped between the commit and this check, so a refused text has to be
        // replaced at once, not by the asynchronous refresh.
        EXPECT_EQ (box->getEditor().getText(), "50.0") << "\"" << typed << "\""; // the value in force again
    }
    // Writing 0.5 again would pass the value check above but would still notify listeners, so the
    // counter has to stay at zero.
    EXPECT_EQ (gestures.changes, 0);

    EXPECT_EQ (OrvaneTextBox::parseNumber ("-2.5"), -2.5f);
    EXPECT_EQ (OrvaneTextBox::parseNumber (" 7 "), 7.0f);
    // The reader every typed text goes through: other minus signs, exponents, numbers beyond a
    // float (beyond every range), and no text longer than any value's own.
    EXPECT_EQ (OrvaneTextBox::parseNumber (juce::String::fromUTF8 ("\u2212" "2.5")), -2.5f);
    EXPECT_EQ (OrvaneTextBox::parseNumber ("1e3"), 1000.0f);
    EXPECT_EQ (OrvaneTextBox::parseNumber ("2.5E-1"), 0.25f);
    // The result has to lie between -1e30 and -1e29, a huge but finite number. Had parsing failed,
    // value_or would give 0, which passes this line but fails the next, so the pair also proves
    // that a number came back.
    EXPECT_GE (OrvaneTextBox::parseNumber ("-1e400").value_or (0.0f), -1.0e30f);
    EXPECT_LE (OrvaneTextBox::parseNumber ("-1e400").value_or (0.0f), -1.0e29f);
    EXPECT_FALSE (OrvaneTextBox::parseNumber (juce::String::repeatedString ("1", 257)).has_value());
    box->getEditor().setText ("1e400", false);
    box->commitText();
    EXPECT_FLOAT_EQ (valueOf ("Blend"), 1.0f) << "a number beyond the range commits its end";
}

// What a user types (key by key) or pastes lands at the value the text says, or leaves the
// value when the box refuses it.
TEST_F (TextBoxTest, ATypedOrPastedTextLandsAtTheValueItSays)
{
    // The typed and pasted results differ only for the six-character text. Keys arrive one by one,
    // so the first five are taken and the sixth is refused; a paste is one insertion, accepted or
    // refused as a whole.
    struct Case
    {
        float minValue, maxValue;
        const char* text;
        float typed, pasted; ///< the normalised values; the Blend starts at 0.5
    };
    // Expected values are (number - minimum) / width: on -12 to 12, the text -6 gives 6 / 24 =
    // 0.25 and 1e1 gives 22 / 24.
    const Case cases[] = {
        {-12.0f, 12.0f, "\u2212" "6", 0.25f, 0.25f}, // the minus sign
        {-12.0f, 12.0f, "\u2013" "6", 0.25f, 0.25f}, // an en dash
        {-12.0f, 12.0f, "-6", 0.25f, 0.25f},
        {-12.0f, 12.0f, "6", 0.75f, 0.75f},
        {-12.0f, 12.0f, "1e1", 22.0f / 24.0f, 22.0f / 24.0f},
        {-12.0f, 12.0f, "abc", 0.5f, 0.5f},
        {-12.0f, 12.0f, "123456", 1.0f, 0.5f}, // "12345", and the paste refused
        {0.0f, 100.0f, "\u2212" "6", 0.0f, 0.0f}, // below the range: its end
        {0.0f, 100.0f, "6", 0.06f, 0.06f},
        {0.0f, 100.0f, "1e1", 0.1f, 0.1f},
        {0.0f, 100.0f, "123456", 1.0f, 0.5f},
    };
    for (const auto& c : cases)
        for (const auto how : {ValueBoxEntry::keys, ValueBoxEntry::paste})
        {
            const auto text = juce::String::fromUTF8 (c.text);
            const auto* what = how == ValueBoxEntry::keys ? "typed" : "pasted";
            // Reset before the box is made, so its first text already shows 0.5 and no refresh
            // from the previous case is pending.
            fixture.setParameter ("Blend", 0.5f);
            auto box = makeBox ("Blend", c.minValue, c.maxValue);
            const auto shown = box->getEditor().getText();

            enterIntoValueBox (box->getEditor(), text, how);
            // In this table a pasted result of 0.5 marks a refusal. A new case whose accepted
            // paste lands in the middle of the range would be mistaken for one.
            if (how == ValueBoxEntry::paste && c.pasted == 0.5f)
            {
                EXPECT_EQ (box->getEditor().getText(), shown) << what << " " << text << ": refused, the text stays";
            }
            // Return is pressed after a refusal too: committing the untouched text must leave the
            // value where it was.
            pressReturnInValueBox (box->getEditor());
            EXPECT_NEAR (valueOf ("Blend"), how == ValueBoxEntry::keys ? c.typed : c.pasted, 1.0e-6f)
                << what << " " << text << " into " << c.minValue << " to " << c.maxValue;
        }
}

TEST_F (TextBoxTest, ARangeWithoutWidthChangesNothing)
{
    // With both ends at 5, each parameter value shows as 5.0, and going back would divide by a
    // width of zero. normalisedValueFor therefore returns no value, even for 5 itself, and the
    // commit has nothing to write.
    auto box = makeBox ("Blend", 5.0f, 5.0f);
    EXPECT_EQ (box->getEditor().getText(), "5.0");
    box->getEditor().setText ("7", false);
    box->commitText();
    EXPECT_FLOAT_EQ (valueOf ("Blend"), 0.5f);
    EXPECT_FALSE (box->normalisedValueFor (5.0f).has_value());
}

TEST_F (TextBoxTest, TheEditorRefusesLettersSpacesAndASixthCharacterWhole)
{
    auto box = makeBox ("Blend", 0.0f, 100.0f);
    auto& editor = box->getEditor();
    // The box starts with 50.0, so it is emptied to let the five-character limit count from zero.
    editor.setText ({}, false);
    editor.insertTextAtCaret ("a1 2.b-3456");
    EXPECT_EQ (editor.getText(), ""); // not "12.-3"
    // Not a number, yet accepted: the editor judges characters and length only, and whether the
    // text is a number is decided at the commit.
    editor.insertTextAtCaret ("12.-3");
    editor.insertTextAtCaret ("4");
    EXPECT_EQ (editor.getText(), "12.-3");
    EXPECT_FALSE (editor.isMultiLine());

    // An unknown id gives a box bound to nothing, which neither shows nor sets anything.
    OrvaneTextBox unbound (fixture.state, juce::Identifier ("NoSuchParameter"), 0.0f, 1.0f, juce::Colours::white);
    unbound.textFromValue = [] (float v) { return juce::String (v); };
    // Nothing can be read back from an unbound box, so these calls only have to get by without a
    // parameter.
    unbound.refreshText();
    unbound.getEditor().setText ("1", false);
    unbound.commitText();
    EXPECT_EQ (unbound.getParameter(), nullptr);
}

TEST_F (TextBoxTest, LeavingTheBoxHidesItAndItsCaret)
{
    auto box = makeBox ("Blend", 0.0f, 100.0f);
    // Shown first, so that finding it hidden below proves a change.
    box->setVisible (true);
    box->getEditor().setText ("80", false);
    box->mouseExit (mouseEvent (*box, {0, 0}));
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (box->getEditor().isCaretVisible());
    EXPECT_FLOAT_EQ (valueOf ("Blend"), 0.5f); // leaving applies nothing
}

TEST (TextBoxLook, TheFieldIsInsetAndTheEmbeddedFontIsTheDefault)
{
    // This test has no PresetFixture to register the resources for it.
    registerUiResources();
    // The width loses 4 and the height 11: 50 - 4 = 46 and 30 - 11 = 19. For 3 x 5 both would be
    // negative, so they stop at zero while the origin stays at 2, 2.
    EXPECT_EQ (OrvaneTextBoxLookAndFeel::fieldFor (50, 30), juce::Rectangle<float> (2.0f, 2.0f, 46.0f, 19.0f));
    EXPECT_EQ (OrvaneTextBoxLookAndFeel::fieldFor (3, 5), juce::Rectangle<float> (2.0f, 2.0f, 0.0f, 0.0f));

    if (! BinaryDataWrapper::getInstance()->find ("Baumans-Regular.ttf").isValid())
        GTEST_SKIP() << "no font file to embed on this machine";

    OrvaneTextBoxLookAndFeel look;
    const auto typeface = look.getTypefaceForFont (juce::Font (12.0f));
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "DejaVu Sans"); // the test embeds this font under the product's file name
}

TEST (ValueTexts, FormatTheDisplayValues)
{
    struct Case
    {
        juce::String (*format) (float);
        float value;
        const char* text;
    };
    // Percentages are neither plainly rounded nor plainly cut: 45.67 gives 45 but 45.96 gives 46,
    // which fits rounding to one decimal (45.7, 46.0) and then dropping it. Hertz change to KHz at
    // 1000, with 12345 shown as 12.3. Only positive decibels carry a sign in front, zero has none,
    // and NaN is shown as zero.
    const Case cases[] = {
        {formatDecibels, 3.46f, "+3.5 dB"},
        {formatDecibels, 0.0f, "0.0 dB"},
        {dBOnBottomText, -2.0f, "-2.0 dB"},
        {percentOnBottomText, 45.67f, "45 %"},
        {percentOnBottomText, 45.96f, "46 %"},
        {formatHertz, 440.26f, "440 Hz"},
        {formatHertz, 999.4f, "999 Hz"},
        {formatHertz, 1000.0f, "1.0 KHz"},
        {formatHertz, 12345.0f, "12.3 KHz"},
        {formatRateHertz, 2.5f, "2.50 Hz"},
        {formatRateHertz, std::numeric_limits<float>::quiet_NaN(), "0.00 Hz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), c.text) << c.value;
}
