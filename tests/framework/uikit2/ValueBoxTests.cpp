/*
 * Checks the value boxes from both sides: unit tables turn a parameter's value into text, and
 * typed text passes an input filter and is committed as a value. The later tests put a box beside
 * a knob and send made-up mouse events straight to the handlers to see when the box shows, opens
 * and hides. A commit reaches the parameter at once, while a parameter's change reaches the box's
 * text through the message queue, so tests of that direction pump messages.
 */
#include "KitTestSupport.h"

#include "framework/ui/valuebox/MsecTextbox.h"
#include "framework/ui/valuebox/PlainKnob.h"
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"
#include "framework/ui/valuebox/SimpleHorizontalSlider.h"
#include "framework/ui/valuebox/ValueBoxInput.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orvane;
using namespace orvane::test;

namespace
{
// Each test gets its own processor with the parameters at their defaults, so no value carries over
// from one test to the next.
struct ValueBoxes : ::testing::Test
{
    void SetUp() override { registerKitResources(); }
    KitProcessor processor;
};

struct TextCase
{
    const char* suffix;
    // The range matters to units that show a share of it or mirror it, such as "%" and "msr". For
    // "db", "hz" and "ms" the 0 to 1 in many rows has no effect on the text.
    float value, minValue, maxValue;
    const char* text;
};

void expectTexts (const MsecUnitTable& table, std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
    {
        const auto& unit = table.find (c.suffix);
        // A unit without a formatter ends the helper here, before the call below, and the
        // remaining cases are not run.
        ASSERT_TRUE (unit.toText) << c.suffix;
        EXPECT_EQ (unit.toText (c.value, c.minValue, c.maxValue), juce::String (c.text))
            << "\"" << c.suffix << "\" " << c.value;
    }
}

/** Counts what a parameter reports to the host: value changes and gesture starts. */
struct HostReports : juce::AudioProcessorParameter::Listener
{
    explicit HostReports (juce::AudioProcessorParameter& watched) : parameter (watched)
    {
        // The parameter keeps a pointer to this listener, so the destructor takes it off again;
        // the parameter must outlive this object.
        parameter.addListener (this);
    }
    ~HostReports() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++count; }
    // Called at the start and at the end of a gesture, so a whole one adds two. The test that uses
    // the count compares it with zero.
    void parameterGestureChanged (int, bool) override { ++count; }

    juce::AudioProcessorParameter& parameter;
    int count = 0;
};

// For comparing floats exactly where a tolerance would hide a difference in the last bit. The
// bytes are copied because reading a float through an integer pointer is undefined.
std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}
} // namespace

TEST (MsecUnitTable, StandardUnitsFormatAsTheBoxesShowThem)
{
    // "db" rounds to one decimal and drops a zero decimal and the minus sign of a zero: -6.04
    // gives -6 and -0.04 gives 0. "hz" below 1000 fits rounding to one decimal and then cutting:
    // 440.94 becomes 440.9 and 440, but 999.96 becomes 1000.0 and 1000. A percentage is the share
    // of the range: -24 in -48 to 0 is 24 / 48, so 50 %. An unknown suffix gives the bare number
    // with one decimal.
    expectTexts (MsecUnitTable::standard(),
                 {
                     {"db", -0.06f, 0, 1, "-0.1 dB"},    {"db", 0.04f, 0, 1, "0 dB"},
                     {"db", -0.04f, 0, 1, "0 dB"},       {"db", -6.04f, 0, 1, "-6 dB"},
                     {"db", 2.25f, 0, 1, "2.3 dB"},      {"db", 12.5f, 0, 1, "12.5 dB"},
                     {"hz", 440.94f, 0, 1, "440 Hz"},    {"hz", 999.4f, 0, 1, "999 Hz"},
                     {"hz", 999.96f, 0, 1, "1000 Hz"},   {"hz", -0.5f, 0, 1, "0 Hz"},
                     {"hz", 1000.0f, 0, 1, "1.0 KHz"},   {"hz", 1500.0f, 0, 1, "1.5 KHz"},
                     {"hz", 1260.0f, 0, 1, "1.3 KHz"},   {"hz", 20000.0f, 0, 1, "20.0 KHz"},
                     {"ms", 249.6f, 0, 1, "250 ms"},     {"ms", -2.6f, 0, 1, "-3 ms"},
                     {"ms", 2.5f, 0, 1, "3 ms"},         {"%", 0.25f, 0, 1, "25 %"},
                     {"%", 5.0f, 0, 10, "50 %"},         {"%", 0.3f, 0.3f, 0.3f, "0 %"}, // an empty range
                     {"%_repeats", 0.25f, 0, 1, "25 %"}, {"%_repeats", -24.0f, -48, 0, "50 %"},
                     {"", 0.26f, 0, 1, "0.3"},           {"dB", 2.26f, 0, 1, "2.3"}, // compared exactly
                     {"", 2.25f, 0, 1, "2.2"}, // fixed notation rounds the binary value
                     {"Hz", 440.0f, 0, 1, "440.0"},
                 });
}

TEST (MsecUnitTable, ProductTablesFormatTheirOwnUnits)
{
    // "msr" mirrors the value in its range: 100 + 2000 - 100 gives 2000. "R%" is not linear: -3 in
    // -48 to 0 would be about 94 % as a share, while 50 % fits ten to the power of -3 / 10, about
    // 0.501.
    expectTexts (MsecUnitTable::delay(), {
                                             {"Hz", 440.94f, 30, 6000, "440 Hz"}, // ignoring case
                                             {"hz", 12000.0f, 180, 12000, "12.0 KHz"},
                                             {"ms", 1.4f, 1, 3500, "1 ms"},
                                             {"msr", 100.0f, 100, 2000, "2000 ms"},
                                             {"msr", 2000.0f, 100, 2000, "100 ms"},
                                             {"R%", -3.0f, -48, 0, "50 %"},
                                             {"R%", 0.0f, -48, 0, "100 %"},
                                             {"R%", -48.0f, -48, 0, "0 %"},
                                             {"%", 0.5f, 0, 1, "50 %"},
                                             {"x", 3.14f, 0, 1, "3.1"},
                                         });

    const auto filters = MsecUnitTable::filterSection();
    // The cut-off units put their name before the frequency, in capitals even when asked for as
    // "hp". Here "%" takes the value as a percentage already and cuts its decimals: 45.678 gives
    // 45%.
    expectTexts (filters, {
                              {"LP", 440.94f, 0, 1, "LP: 440 Hz"},
                              {"hp", 2500.0f, 0, 1, "HP: 2.5 KHz"},
                              {"ms", 12.6f, 0, 1, "13 ms"},
                              {"ms7", 12.4f, 0, 1, "12 ms"},
                              {"%", 45.678f, 0, 1, "45%"},
                              {"DB", -0.06f, 0, 1, "-0.1 dB"},
                          });
    // A unit can also say where a box takes its value from. An empty source, as for "ms7", means
    // that the unit does not say.
    EXPECT_EQ (filters.find ("ms2").source, MsecValueSource::rangeOfNormalised);
    EXPECT_FALSE (filters.find ("ms7").source.has_value());
    EXPECT_EQ (filters.find ("LP").fontHeight, 12.0f);

    // The suffix is empty in each case, so the size of the value picks the unit: 16.96 still reads
    // as a level and 440.44 as a frequency.
    expectTexts (MsecUnitTable::levelOrFrequency(), {
                                                        {"", 3.46f, 0, 1, "3.5 dB"},
                                                        {"", -12.0f, 0, 1, "-12.0 dB"},
                                                        {"", 16.96f, 0, 1, "17.0 dB"},
                                                        {"", 440.44f, 0, 1, "440 Hz"},
                                                    });
}

TEST_F (ValueBoxes, TypedNumbersAreReadInTheBoxesUnit)
{
    struct Case
    {
        const char* id;
        const char* suffix;
        float minValue, maxValue;
        const char* typed;
        float expectedPlain;
    };
    // For dB, Hz and ms the box's 0 to 1 plays no part and the parameter's own range limits the
    // value: 99 becomes 24 and 5 becomes 20. A percentage runs over the box's range: 25 in 0 to 10
    // is 2.5.
    const Case cases[] = {
        {"Gain", "db", 0, 1, "-6", -6.0f},   // dB, not a percentage
        {"Gain", "db", 0, 1, "99", 24.0f},   // clamped to the range
        {"Freq", "hz", 0, 1, "440", 440.0f}, // Hz
        {"Freq", "hz", 0, 1, "5", 20.0f},    // below the range: its minimum
        {"Time", "ms", 0, 1, "100", 100.0f}, // ms
        {"Mix", "%", 0, 1, "50", 0.5f},      // a percentage of the box's range
        {"Mix", "%", 0, 1, "150", 1.0f},     // beyond: the maximum
        {"Mix", "%", 0, 1, "-.5", 0.0f},     // a number below the range: its minimum
        {"Drive", "%", 0, 10, "25", 2.5f},   {"Mix", "%_repeats", 0, 1, "40", 0.4f},
        {"Mix", "other", 0, 1, "0.3", 0.3f}, // the value itself
    };

    for (const auto& c : cases)
    {
        processor.setPlain (c.id, processor.state.getParameter (c.id)->getDefaultValue());
        MsecTextbox box (processor.state, juce::Identifier (c.id), c.minValue, c.maxValue, c.suffix);
        box.getEditor().setText (c.typed, false);
        // The commit writes to the parameter directly, so the value can be read without pumping.
        box.commitText();
        EXPECT_NEAR (processor.getPlain (c.id), c.expectedPlain, 1.0e-3f)
            << c.id << " \"" << c.suffix << "\" " << c.typed;
    }
}

// What a user types (key by key) or pastes lands at the value the text says, or leaves the
// value when the box refuses it.
TEST_F (ValueBoxes, ATypedOrPastedTextLandsAtTheValueItSays)
{
    struct Case
    {
        const char* id;
        const char* suffix;
        const char* text;
        float typed, pasted; ///< the plain values; each parameter starts at its default
    };
    // The two columns differ where the text is too long. Typed key by key, "123456" stops at five
    // characters, and 12345 is then limited to 24 for Gain. Pasted, it is refused whole, so Freq
    // stays at its default of 1000 and Mix at 0.5.
    const Case cases[] = {
        {"Gain", "db", "\u2212" "6", -6.0f, -6.0f}, // the minus sign
        {"Gain", "db", "\u2013" "6", -6.0f, -6.0f}, // an en dash
        {"Gain", "db", "-6", -6.0f, -6.0f},
        {"Gain", "db", "6", 6.0f, 6.0f},
        {"Gain", "db", "1e1", 10.0f, 10.0f},
        {"Gain", "db", "abc", 0.0f, 0.0f},
        {"Gain", "db", "123456", 24.0f, 0.0f}, // "12345" (clamped), and the paste refused
        {"Freq", "hz", "123456", 12345.0f, 1000.0f},
        {"Mix", "%", "\u2212" "6", 0.0f, 0.0f}, // below the range: its end
        {"Mix", "%", "6", 0.06f, 0.06f},
        {"Mix", "%", "1e1", 0.1f, 0.1f},
        {"Mix", "%", "123456", 1.0f, 0.5f},
    };
    for (const auto& c : cases)
        for (const auto how : {ValueBoxEntry::keys, ValueBoxEntry::paste})
        {
            const auto text = juce::String::fromUTF8 (c.text);
            const auto* what = how == ValueBoxEntry::keys ? "typed" : "pasted";
            auto& parameter = *processor.state.getParameter (c.id);
            // JUCE gives the default as a number from 0 to 1 and setPlain takes plain units, so it
            // is converted first; Freq starts at 1000.
            processor.setPlain (c.id, parameter.convertFrom0to1 (parameter.getDefaultValue()));
            MsecTextbox box (processor.state, juce::Identifier (c.id), 0.0f, 1.0f, c.suffix);
            const auto shown = box.getEditor().getText();

            enterIntoValueBox (box.getEditor(), text, how);
            const auto expected = how == ValueBoxEntry::keys ? c.typed : c.pasted;
            // A paste that is expected to leave the value alone is one the field refuses. This is
            // checked before Return, which may rewrite the text. The comparison is exact, so a
            // default that differs in its last bit would skip the check and not fail it.
            if (how == ValueBoxEntry::paste && expected == processor.getPlain (c.id))
            {
                EXPECT_EQ (box.getEditor().getText(), shown) << what << " " << text << ": refused, the text stays";
            }
            // Return is pressed after a refused paste too: committing the untouched text must not
            // move the value.
            pressReturnInValueBox (box.getEditor());
            EXPECT_NEAR (processor.getPlain (c.id), expected, 1.0e-3f) << c.id << " " << what << " " << text;
        }
}

TEST (ValueBoxInput, AnInsertionIsTakenWholeWithItsMinusSignsAsHyphensOrRefusedWhole)
{
    const ValueBoxInputFilter filter (5);
    // Every minus sign the typed-text reading knows.
    for (const auto minus : {0x2d, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2212, 0xfe58, 0xfe63, 0xff0d})
    {
        // Four characters, within the limit of five, so the length cannot be the reason for a
        // refusal.
        const auto text = juce::String::charToString (static_cast<juce::juce_wchar> (minus)) + "2.5";
        EXPECT_EQ (filter.take (text, 0), juce::String ("-2.5")) << std::hex << minus;
    }

    struct Case
    {
        const char* insertion;
        int kept;
        const char* taken; ///< null: refused
    };
    // The second number counts the characters that stay in the field. Together with the insertion
    // they may come to five: "2E-1" beside 1 just fits, "12" beside 4 does not. Within the limit
    // digits, a point, a minus and an exponent's letter pass, while a plus, a space or a line
    // break refuses the whole insertion.
    const Case cases[] = {
        {"1e1", 0, "1e1"},       {"2.5E-1", 0, nullptr}, // six characters
        {"2E-1", 1, "2E-1"},     {"12345", 0, "12345"},  {"6", 4, "6"},       {"6", 5, nullptr},
        {"12", 4, nullptr},      {"", 5, ""},            {"abc", 0, nullptr}, {"6 dB", 0, nullptr},
        {" 6", 0, nullptr},      {"+6", 0, nullptr},     {"6\n", 0, nullptr}, {"\u00b76", 0, nullptr},
    };
    for (const auto& c : cases)
    {
        const auto taken = filter.take (juce::String::fromUTF8 (c.insertion), c.kept);
        // An empty insertion is taken as an empty text, which is not the same as a refusal.
        EXPECT_EQ (taken.has_value(), c.taken != nullptr) << c.insertion << " beside " << c.kept;
        // EXPECT does not stop the test, so this keeps a wrongly refused case from reading an
        // empty optional.
        if (taken.has_value() && c.taken != nullptr)
        {
            EXPECT_EQ (*taken, juce::String (c.taken)) << c.insertion;
        }
    }
    EXPECT_EQ (ValueBoxInputFilter (0).take ("1234567890", 20), juce::String ("1234567890")); // no limit
}

TEST (ValueBoxInput, ARefusedInsertionLeavesTheFieldAsItWas)
{
    ValueBoxField field (5);
    // setText goes round the filter, which would refuse the space and the letters; a box puts its
    // formatted value into the field in the same way.
    field.setText ("12 dB", false);
    // With the whole text selected no character is kept, so "123456" fails for its own length and
    // the other two for their characters.
    field.setHighlightedRegion ({0, 5});
    for (const auto* insertion : {"abc", "123456", "6 dB"})
    {
        field.insertTextAtCaret (insertion);
        EXPECT_EQ (field.getText(), "12 dB") << insertion;
        // The selection must survive as well, because a user's next key is meant to replace it,
        // and the next round of this loop starts from it.
        EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 5)) << insertion;
    }

    field.insertTextAtCaret (juce::String::fromUTF8 ("\u2212" "4"));
    EXPECT_EQ (field.getText(), "-4");
    EXPECT_EQ (field.getCaretPosition(), 2);
    field.keyPressed (juce::KeyPress (0x2212, {}, 0x2212)); // a minus key
    // The filter checks characters and length, not whether the text makes a number. "-4-" can
    // stand in the field, and a text of that form is turned down when it is committed.
    EXPECT_EQ (field.getText(), "-4-");
    field.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (field.getText(), "-4"); // deleting still works
}

TEST_F (ValueBoxes, TextThatIsNoNumberCommitsNothingAndShowsTheValueAgain)
{
    processor.setPlain ("Gain", 6.0f);
    MsecTextbox box (processor.state, juce::Identifier ("Gain"), 0.0f, 1.0f, "db");
    const auto shown = box.getEditor().getText();
    ASSERT_EQ (shown, "6 dB");

    auto& parameter = *processor.state.getParameter ("Gain");
    for (const auto* typed : {"-", "", "abc", ".", "--6", "6-", "1.2.3", " - "})
    {
        // A new counter for each text, so a report is counted against the text that caused it.
        HostReports reports (parameter);
        box.getEditor().setText (typed, false);
        box.commitText();
        EXPECT_FLOAT_EQ (processor.getPlain ("Gain"), 6.0f) << "\"" << typed << "\"";
        // The value alone would not reveal a commit that writes the same 6 dB again; the host
        // would still be told of it.
        EXPECT_EQ (reports.count, 0) << "\"" << typed << "\"";
        EXPECT_EQ (box.getEditor().getText(), shown) << "\"" << typed << "\"";
    }

    box.getEditor().setText ("-6", false);
    box.commitText();
    EXPECT_FLOAT_EQ (processor.getPlain ("Gain"), -6.0f) << "a number is still taken";
}

TEST_F (ValueBoxes, ANormalisedBoxShowsAndTakesItsOwnRange)
{
    MsecTextbox::Options options;
    // The box's -12 to 12 is laid over the parameter's normalised 0 to 1, whatever plain range the
    // parameter has.
    options.source = MsecValueSource::rangeOfNormalised;
    // Needed because the suffix is "dB": compared exactly it would miss "db" and show a bare
    // number.
    options.units.ignoreCase = true;
    MsecTextbox box (processor.state, juce::Identifier ("Mix"), -12.0f, 12.0f, "dB", options);

    EXPECT_EQ (box.getEditor().getText(), "0 dB"); // -12 + 24 x 0.5
    box.getEditor().setText ("6", false);
    box.commitText();
    // 6 lies (6 + 12) / 24 of the way through the box's range.
    EXPECT_FLOAT_EQ (processor.getPlain ("Mix"), 0.75f);
    EXPECT_TRUE (pumpUntil ([&] { return box.getEditor().getText() == "6 dB"; }));

    MsecTextbox empty (processor.state, juce::Identifier ("Mix"), 1.0f, 1.0f, "db", options);
    // A range without width gives 0 for any typed number instead of a division by zero.
    EXPECT_EQ (empty.normalisedValueForTyped (5.0), 0.0f);
}

TEST_F (ValueBoxes, TheBoxFollowsItsParameterAsynchronouslyAndRefusesOtherCharacters)
{
    MsecTextbox box (processor.state, juce::Identifier ("Gain"), 0.0f, 1.0f, "db");
    box.setSize (52, 31);
    EXPECT_FALSE (box.isVisible()); // the owner decides
    EXPECT_EQ (box.getEditor().getText(), "0 dB");

    // Hidden on purpose: the refresh must bring the field back, while the box around it stays as
    // its owner left it.
    box.getEditor().setVisible (false);
    processor.setPlain ("Gain", -0.06f);
    EXPECT_EQ (box.getEditor().getText(), "0 dB"); // not before the message thread runs
    EXPECT_TRUE (pumpUntil ([&] { return box.getEditor().getText() == "-0.1 dB"; }));
    EXPECT_TRUE (box.getEditor().isVisible());
    EXPECT_FALSE (box.isVisible());

    auto& editor = box.getEditor();
    editor.setText ({}, false);
    editor.insertTextAtCaret ("12ab 3.4567");
    EXPECT_EQ (editor.getText(), ""); // refused whole
    // Exactly five characters, the longest text the field takes.
    editor.insertTextAtCaret ("123.4");
    EXPECT_EQ (editor.getText(), "123.4");

    // Text typed but not committed changes nothing and goes at the next refresh.
    processor.setPlain ("Gain", 3.0f);
    EXPECT_TRUE (pumpUntil ([&] { return editor.getText() == "3 dB"; }));

    box.setVisible (true);
    // The point lies inside the box, so it is the exit event itself that hides it and not the
    // position.
    box.mouseExit (mouseEventFor (box, {1.0f, 1.0f}));
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (editor.isCaretVisible());

    const auto field = MsecTextboxLookAndFeel::fieldFor (52, 31);
    // A margin of 2 on the left, the top and the right, and 9 left free below: 52 - 4 is 48 and 31
    // - 11 is 20. At 3 x 9 both results would be negative and are held at 0.
    EXPECT_EQ (field, juce::Rectangle<int> (2, 2, 48, 20));
    EXPECT_EQ (MsecTextboxLookAndFeel::fieldFor (3, 9), juce::Rectangle<int> (2, 2, 0, 0));

    // The exit above hid the box, so it is shown again for the picture.
    box.setVisible (true);
    saveSnapshot (snapshotOf (box), "MsecTextbox");
}

TEST_F (ValueBoxes, ABoxWithoutItsParameterIsEmptyAndCommitsNothing)
{
    MsecTextbox box (processor.state, juce::Identifier ("NotInTheTree"), 0.0f, 1.0f, "db");
    EXPECT_EQ (box.getParameter(), nullptr);
    EXPECT_TRUE (box.getEditor().getText().isEmpty());
    box.getEditor().setText ("5", false);
    box.commitText();
    // No value at all, unlike the 0 of an empty range, so a commit has nothing to write.
    EXPECT_FALSE (box.normalisedValueForTyped (5.0).has_value());
}

TEST_F (ValueBoxes, KnobWithValueBoxShowsOpensAndHidesTheBox)
{
    RotaryKnobWithTextBox widget (processor.state, "Gain", "db");
    widget.setSize (152, 192);
    auto& knob = widget.getKnob();
    auto& box = widget.getTextBox();
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (0, 0, 153, 153));
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (48, 0, 52, 31));
    EXPECT_FALSE (box.isVisible());
    EXPECT_TRUE (knob.isVisible());
    // In JUCE a higher child index lies in front, so where the two overlap the knob is drawn over
    // the box and gets the mouse.
    EXPECT_EQ (widget.getIndexOfChildComponent (&knob), 1); // above the box

    widget.textBoxBounds = {50, 166, 52, 31};
    // The widget's size has not changed, so JUCE would not lay it out again by itself; the new
    // bounds take effect in this call.
    widget.resized();
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (50, 166, 52, 31));

    // A press on the knob shows the value, read-only.
    knob.mouseDown (mouseEventFor (knob, {70.0f, 70.0f}));
    EXPECT_TRUE (box.isVisible());
    EXPECT_FALSE (box.isEnabled());
    // The box stays open after the release; leaving the knob is what hides it.
    knob.mouseUp (mouseEventFor (knob, {70.0f, 70.0f}));

    // Leaving the knob hides it.
    knob.mouseExit (mouseEventFor (knob, {200.0f, 70.0f}));
    EXPECT_FALSE (box.isVisible());

    // A double click with shift held keeps it closed; a plain one opens it for typing.
    knob.mouseDoubleClick (mouseEventFor (knob, {70.0f, 70.0f}, juce::ModifierKeys::shiftModifier, 2));
    EXPECT_FALSE (box.isVisible());
    knob.mouseDoubleClick (mouseEventFor (knob, {70.0f, 70.0f}, {}, 2));
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.isEnabled());
    EXPECT_TRUE (box.getEditor().isCaretVisible());

    // Leaving in the middle of typing hides it; the typed text stays until the next refresh.
    box.getEditor().setText ("12", false);
    knob.mouseExit (mouseEventFor (knob, {200.0f, 70.0f}));
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (box.getEditor().isCaretVisible());
    // Leaving is not a commit: the text is neither written to the parameter nor replaced by its
    // value.
    EXPECT_EQ (box.getEditor().getText(), "12");

    // Presses on the widget itself (outside the knob) do nothing.
    widget.mouseDown (mouseEventFor (widget, {150.0f, 190.0f}));
    EXPECT_FALSE (box.isVisible());

    widget.textBoxBounds = {48, 0, 52, 31};
    widget.resized();
    box.setVisible (true);
    saveSnapshot (snapshotOf (widget), "RotaryKnobWithTextBox");
}

TEST_F (ValueBoxes, KnobWithValueBoxCanKeepTheBoxOpenWhileThePointerStaysOnTheWidget)
{
    RotaryKnobWithTextBox::Options options;
    options.hideOnlyOutsideWidget = true;
    RotaryKnobWithTextBox widget (processor.state, "Gain", "db", options);
    // Positions are set before setSize, whose layout uses them. The knob covers x 64 to 118 and
    // the box 8 to 68, so they overlap by 4 pixels.
    widget.knobX = 64;
    widget.knobY = 10;
    widget.knobSize = 54;
    widget.textBoxBounds = {8, 24, 60, 30};
    widget.setSize (131, 75);
    auto& knob = widget.getKnob();
    auto& box = widget.getTextBox();
    auto& field = box.getEditor();

    knob.mouseDoubleClick (mouseEventFor (knob, {27.0f, 27.0f}, {}, 2));
    ASSERT_TRUE (box.isVisible());
    field.setText ("3", false);

    // From the knob onto its box (the knob's left edge lies over the box), while typing.
    knob.mouseExit (mouseEventFor (knob, {-2.0f, 25.0f}));
    // The point (-2, 25) in the knob is (62, 35) in the widget, which is inside the box.
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (field.isCaretVisible());
    // Presses in the field go to the field: the box stays open for typing.
    widget.mouseDown (mouseEventFor (field, {5.0f, 5.0f}));
    // The event carries the field's own coordinates, so the widget must translate them or go by
    // the component. A press treated like one on the knob would make the box read-only.
    EXPECT_TRUE (box.isEnabled());

    // Out of the box and the widget: hidden.
    widget.mouseExit (mouseEventFor (field, {-20.0f, 5.0f}));
    // The field lies about 10 pixels into the widget, so 20 to the left of it is outside the
    // widget as well as the box.
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (field.isCaretVisible());

    // Leaving the knob out of the widget hides it too.
    knob.mouseDown (mouseEventFor (knob, {27.0f, 27.0f}));
    knob.mouseUp (mouseEventFor (knob, {27.0f, 27.0f}));
    ASSERT_TRUE (box.isVisible());
    // x 80 in the knob is 144 in the widget, past its width of 131.
    knob.mouseExit (mouseEventFor (knob, {80.0f, 27.0f}));
    EXPECT_FALSE (box.isVisible());
}

TEST_F (ValueBoxes, KnobWithValueBoxCanWaitForADragBeforeShowingTheBox)
{
    RotaryKnobWithTextBox::Options options;
    options.showAfterDragPixels = 2;
    options.knobStyle = RotaryKnob::styleForMode (1);
    options.knobStyle.mouseExitToParent = false; // the widget insists
    options.knobStyle.popupDisplay = false;      // a popup without a parent needs a display
    RotaryKnobWithTextBox widget (processor.state, "Mix", "%", options);
    widget.setSize (160, 160);
    auto& knob = widget.getKnob();
    // The option asked for false; the widget sets it back, as it has to hear when the pointer
    // leaves the knob.
    EXPECT_TRUE (knob.getStyle().mouseExitToParent);

    knob.mouseDown (mouseEventFor (knob, {70.0f, 70.0f}));
    EXPECT_FALSE (widget.getTextBox().isVisible());
    // The last argument is where the press began. The distance from there is 1 here and 2 in the
    // next drag, which is enough: the limit itself counts.
    knob.mouseDrag (mouseEventFor (knob, {70.0f, 71.0f}, {}, 1, {70.0f, 70.0f}));
    EXPECT_FALSE (widget.getTextBox().isVisible());
    knob.mouseDrag (mouseEventFor (knob, {70.0f, 72.0f}, {}, 1, {70.0f, 70.0f}));
    EXPECT_TRUE (widget.getTextBox().isVisible());
    // A drag opens the box for reading, as a press does without this option.
    EXPECT_FALSE (widget.getTextBox().isEnabled());
}

TEST_F (ValueBoxes, KnobWithValueBoxCanBeThePlainRingKnobAndOpenWithNothingSelected)
{
    RotaryKnobWithTextBox::Options options;
    options.knobStyle = RotaryKnob::plainKnobForValueBox();
    options.minValue = 0.0f;
    options.maxValue = 100.0f;
    options.selectAllWhenTyping = false;
    RotaryKnobWithTextBox widget (processor.state, "Mix", "%", options);
    widget.knobSize = 46;
    widget.textBoxBounds = {56, 17, 60, 30};
    widget.setSize (120, 60);
    auto& knob = widget.getKnob();
    EXPECT_TRUE (knob.getStyle().mouseExitToParent);
    EXPECT_FALSE (knob.getStyle().popupDisplay);

    // Turned and drawn as the plain knob, pixel for pixel.
    PlainKnob plain (processor.state, "Mix");
    // The same size as knobSize, so the two pictures can be compared pixel by pixel.
    plain.setSize (46, 46);
    const auto params = knob.getRotaryParameters(), plainParams = plain.getRotaryParameters();
    EXPECT_EQ (bitsOf (params.startAngleRadians), bitsOf (plainParams.startAngleRadians));
    EXPECT_EQ (bitsOf (params.endAngleRadians), bitsOf (plainParams.endAngleRadians));
    EXPECT_TRUE (params.stopAtEnd);
    // Both knobs are attached to "Mix", so one write moves both, to a place where part of the ring
    // is filled.
    processor.setPlain ("Mix", 0.7f);
    const auto mine = snapshotOf (knob), theirs = snapshotOf (plain);
    // The loop below reads both pictures at the coordinates of the first, so their sizes must
    // agree before it starts.
    ASSERT_EQ (mine.getBounds(), theirs.getBounds());
    int differing = 0, drawn = 0;
    for (int y = 0; y < mine.getHeight(); ++y)
        for (int x = 0; x < mine.getWidth(); ++x)
        {
            differing += mine.getPixelAt (x, y) != theirs.getPixelAt (x, y) ? 1 : 0;
            drawn += mine.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
    EXPECT_EQ (differing, 0);
    // Two blank pictures would also be equal; this makes sure that something was drawn.
    EXPECT_GT (drawn, 100);

    // A plain double click opens the box with the caret and nothing selected.
    knob.mouseDoubleClick (mouseEventFor (knob, {23.0f, 23.0f}, {}, 2));
    auto& box = widget.getTextBox();
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.isEnabled());
    EXPECT_TRUE (box.getEditor().getHighlightedRegion().isEmpty());
    knob.mouseExit (mouseEventFor (knob, {200.0f, 23.0f}));
    EXPECT_FALSE (box.isVisible());
}

TEST_F (ValueBoxes, PlainKnobSweepsItsRingFromOneAndAQuarterPi)
{
    PlainKnob knob (processor.state, "Mix");
    EXPECT_TRUE (knob.isBound());
    const auto params = knob.getRotaryParameters();
    // The start is 1.25 pi, about 3.927, and the end 2.77 pi, about 8.702. JUCE measures these
    // angles clockwise from the top, so the ring begins at the lower left and ends at the lower
    // right.
    EXPECT_EQ (bitsOf (params.startAngleRadians), 0x407B53D2u);
    EXPECT_EQ (bitsOf (params.endAngleRadians), 0x410B3C42u);
    EXPECT_TRUE (params.stopAtEnd);
    EXPECT_NEAR (params.endAngleRadians - params.startAngleRadians, 1.52 * juce::MathConstants<double>::pi, 1.0e-5);

    using LookAndFeel = PlainKnob::RotaryKnobLookAndFeel;
    EXPECT_TRUE (
        LookAndFeel::ringPath (0, 0, 40, 30, 0.0f, params.startAngleRadians, params.endAngleRadians).isEmpty());

    // 40 x 30: outer radius 13 about (20, 15), inner radius 0.88 of it.
    const auto ring = LookAndFeel::ringPath (0, 0, 40, 30, 1.0f, params.startAngleRadians, params.endAngleRadians);
    // Turns a radius and a clockwise angle from the top into a point; the cosine is subtracted
    // because y grows downwards.
    const auto pointAt = [] (float radius, float angle)
    { return juce::Point<float> (20.0f + radius * std::sin (angle), 15.0f - radius * std::cos (angle)); };
    const auto middle = (params.startAngleRadians + params.endAngleRadians) * 0.5f;
    // The ring lies between 0.88 x 13 = 11.44 and 13, so 12.3 is on it, 13.3 is outside and 11.2
    // is in the hole.
    EXPECT_TRUE (ring.contains (pointAt (12.3f, middle)));
    EXPECT_FALSE (ring.contains (pointAt (13.3f, middle)));
    EXPECT_FALSE (ring.contains (pointAt (11.2f, middle)));
    // The 0.48 pi gap below the start is not part of the ring.
    EXPECT_FALSE (ring.contains (pointAt (12.3f, params.startAngleRadians - 0.3f)));

    const auto gradient = LookAndFeel::gradientFor (5, 7, 41, 30);
    EXPECT_EQ (gradient.point1, juce::Point<float> (15.0f, 31.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (20.0f, 15.0f));
    EXPECT_EQ (gradient.getColourAtPosition (0.0), juce::Colour (0xFFFADCB4));
    EXPECT_EQ (gradient.getColourAtPosition (1.0), juce::Colour (0xFFD0D20E));

    knob.setSize (60, 60);
    processor.setPlain ("Mix", 0.0f);
    // This pixel is 27 left of the centre, at 1.5 pi. That is a quarter pi into the sweep, so it
    // is clear at the minimum and painted at the maximum.
    EXPECT_EQ (snapshotOf (knob).getPixelAt (3, 30).getAlpha(), 0);
    processor.setPlain ("Mix", 1.0f);
    const auto image = snapshotOf (knob);
    EXPECT_EQ (image.getPixelAt (3, 30).getAlpha(), 255);
    saveSnapshot (image, "PlainKnob");

    // Dragging past the end does not wrap.
    knob.setValue (1.5, juce::sendNotificationSync);
    // The value is held at the end of the range.
    EXPECT_EQ (knob.getValue(), 1.0);
}

TEST_F (ValueBoxes, HorizontalSliderDrawsOnlyItsThumbAtFortyEightPercent)
{
    SimpleHorizontalSlider slider (processor.state, "Mix");
    EXPECT_TRUE (slider.isBound());
    auto& lookAndFeel = slider.getSliderLookAndFeel();
    // 0.48 of 50 x 20 is 24 x 9.6, cut to 24 x 9. The left edge is the position less the second
    // argument, 30 - 5, and does not depend on the thumb's width, as the half-size slider below
    // also shows.
    EXPECT_EQ (lookAndFeel.thumbBoundsFor (30.0f, 5), juce::Rectangle<int> (25, 1, 24, 9)); // 50 x 20 picture
    EXPECT_EQ (lookAndFeel.thumbBoundsFor (31.0f, 5).getX(), 26);
    // A product's thumb at another share of the picture and another top edge.
    SimpleHorizontalSlider halfSize (processor.state, "Mix", {SimpleHorizontalSlider::defaultThumbName, 0.5f, 0});
    EXPECT_EQ (halfSize.getSliderLookAndFeel().thumbBoundsFor (30.0f, 5), juce::Rectangle<int> (25, 0, 25, 10));

    slider.setSize (200, 12);
    processor.setPlain ("Mix", 0.0f);
    const auto atMinimum = snapshotOf (slider);
    processor.setPlain ("Mix", 1.0f);
    const auto atMaximum = snapshotOf (slider);
    saveSnapshot (atMaximum, "SimpleHorizontalSlider");

    // Scans row 5, which the thumb crosses with its rows 1 to 9, and gives -1 when nothing is
    // painted there.
    const auto leftmostPainted = [] (const juce::Image& image)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, 5).getAlpha() != 0)
                return x;
        return -1;
    };
    const auto left = leftmostPainted (atMinimum);
    const auto right = leftmostPainted (atMaximum);
    // Rules out the -1 of an empty row, with which the next check could still pass.
    EXPECT_GE (left, 0);
    EXPECT_GT (right, left + 100);
    EXPECT_EQ (atMinimum.getPixelAt (left, 0).getAlpha(), 0); // the thumb starts at row 1

    SimpleHorizontalSlider noThumb (processor.state, "Mix", "Missing");
    noThumb.setSize (200, 12);
    const auto empty = snapshotOf (noThumb);
    EXPECT_EQ (leftmostPainted (empty), -1);
    // "Mix" is still at 1 from above, so 0.2 is a real change that has to come through the slider.
    noThumb.setValue (0.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getPlain ("Mix"), 0.2f); // still drags its parameter
}
