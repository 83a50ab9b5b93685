/*
 * Turns the text of a panel table into a list of controls that can be looked up by key. Each line
 * is stripped of its comment, split into fields and checked, then given defaults that depend on
 * its kind before its options are applied. A line with a mistake is reported and dropped whole,
 * while the other lines are still read. The same find serves the duplicate check during parsing
 * and the later lookups through bounds.
 */
#include "framework/ui/kit/PanelLayout.h"

namespace orvane
{
namespace
{
constexpr int labelGap = 2;

bool readRectangle (const juce::String& text, juce::Rectangle<int>& result)
{
    juce::StringArray numbers;
    numbers.addTokens (text, " ,", {});
    // Runs of separators, as in "10, 20", leave empty tokens that would upset the count of four.
    numbers.removeEmptyStrings();
    if (numbers.size() != 4)
        return false;
    // Checked first because getIntValue does not report bad text: "12.5" is refused here rather
    // than read as 12.
    for (const auto& n : numbers)
        if (!n.trimCharactersAtStart ("-").containsOnly ("0123456789"))
            return false;
    result = {numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue()};
    return result.getWidth() >= 0 && result.getHeight() >= 0;
}

juce::Rectangle<int> labelBand (const PanelControl& c, const juce::String& side)
{
    // Example for "above": a face at 100, 50 of size 40 x 40 with 13-pixel text gets a band 16
    // high and 60 wide, at x = 120 - 30 = 90 and y = 50 - 2 - 16 = 32.
    const auto height = juce::roundToInt (c.textHeight) + 3;
    const auto width = std::max (c.face.getWidth(), 60);
    const auto centreX = c.face.getCentreX();
    if (side == "below")
        return {centreX - width / 2, c.face.getBottom() + labelGap, width, height};
    if (side == "left")
        return {c.face.getX() - labelGap - 70, c.face.getCentreY() - height / 2, 70, height};
    if (side == "right")
        return {c.face.getRight() + labelGap, c.face.getCentreY() - height / 2, 70, height};
    if (side == "inside")
        return c.face;
    // Reached for "above"; parse filters out unknown words and handles "none" itself.
    return {centreX - width / 2, c.face.getY() - labelGap - height, width, height};
}
} // namespace

PanelLayout PanelLayout::parse (const juce::String& text, juce::StringArray& errors)
{
    static const juce::StringArray kinds{"knob",  "slider",  "switch", "led",   "selector",
                                         "meter", "display", "button", "title", "legend",
                                         "icon"};
    static const juce::StringArray sides{"above", "below", "left", "right", "inside", "none"};
    static const juce::StringArray markKinds{"ring", "ladder", "slot", "db", "none", "prev", "next", "save", "delete"};

    PanelLayout layout;
    juce::StringArray lines;
    lines.addLines (text);

    for (int n = 0; n < lines.size(); ++n)
    {
        // A "#" cuts the line wherever it stands, so neither a label nor a colour can contain one.
        const auto line = lines[n].upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isEmpty())
            continue;

        juce::StringArray fields;
        fields.addTokens (line, "|", {});
        fields.trim();
        const auto fail = [&] (const juce::String& why)
        { errors.add ("line " + juce::String (n + 1) + ": " + why + ": \"" + lines[n] + "\""); };

        PanelControl c;
        // On a short line these reads are harmless, as StringArray gives an empty string for an
        // index past its end; the field count is tested below.
        c.kind = fields[0];
        c.key = fields[1];
        c.label = fields[2];
        if (!kinds.contains (c.kind) || c.key.isEmpty() || fields.size() < 7 ||
            !readRectangle (fields[3] + " " + fields[4] + " " + fields[5] + " " + fields[6], c.bounds))
        {
            fail ("cannot read");
            continue;
        }
        // The first control with a key wins. Dropped lines are not in the layout, so their keys
        // remain free.
        if (layout.find (c.key) != nullptr)
        {
            fail ("second control named " + c.key);
            continue;
        }

        c.face = c.bounds;
        c.marks = c.kind == "knob" ? "ring" : c.kind == "slider" ? "ladder" : c.kind == "meter" ? "db" : "none";
        c.colour = juce::Colour (0xffe6e2da);
        c.textHeight = c.kind == "title" ? 26.0f : 13.0f;
        // Holds a side word until all options are read; empty means that labelArea was given as an
        // explicit rectangle.
        juce::String side = c.kind == "title" || c.kind == "legend" ? "inside" : "above";
        bool good = true;

        for (int i = 7; i < fields.size() && good; ++i)
        {
            const auto name = fields[i].upToFirstOccurrenceOf ("=", false, false).trim();
            const auto value = fields[i].fromFirstOccurrenceOf ("=", false, false).trim();
            // The same option takes a word or four numbers, so the known words are tried first. If
            // it is repeated, the last one counts.
            if (name == "label" && sides.contains (value))
                side = value;
            else if (name == "label")
            {
                good = readRectangle (value, c.labelArea);
                side = {};
            }
            else if (name == "face")
                good = readRectangle (value, c.face);
            else if (name == "marks")
                good = markKinds.contains (c.marks = value);
            else if (name == "colour")
            {
                good = value.length() == 8 && value.containsOnly ("0123456789abcdefABCDEF");
                // Read as 64 bits because a colour with alpha ff, such as ffe6e2da, is beyond the
                // signed 32-bit range.
                c.colour = juce::Colour (static_cast<juce::uint32> (value.getHexValue64()));
            }
            else if (name == "text")
            {
                c.textHeight = value.getFloatValue();
                // Text that is not a number reads as 0 and so fails the lower limit.
                good = c.textHeight >= 6.0f && c.textHeight <= 96.0f;
            }
            else
                good = false;
            if (!good)
                fail ("cannot read \"" + fields[i] + "\"");
        }
        if (!good)
            continue;

        // Done after the loop because the band depends on the face and text height, which may come
        // after the label option.
        if (side == "none")
            c.label = {};
        else if (side.isNotEmpty())
            c.labelArea = labelBand (c, side);
        layout.controls.add (c);
    }
    return layout;
}

PanelLayout PanelLayout::parse (const char* text)
{
    juce::StringArray errors;
    auto layout = parse (juce::String::fromUTF8 (text), errors);
    // Checked in debug builds only; in a release build a bad line is simply absent from the
    // result.
    jassert (errors.isEmpty());
    return layout;
}

// The pointer leads into the controls array, so adding or removing controls can invalidate it.
const PanelControl* PanelLayout::find (const juce::String& key) const
{
    for (const auto& c : controls)
        if (c.key == key)
            return &c;
    return nullptr;
}

juce::Rectangle<int> PanelLayout::bounds (const juce::String& key) const
{
    if (const auto* c = find (key))
        return c->bounds;
    jassertfalse;
    return {};
}
} // namespace orvane
