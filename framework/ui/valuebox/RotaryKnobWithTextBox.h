#pragma once

#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/valuebox/MsecTextbox.h"

namespace orvane
{
/** A film-strip knob (or, with RotaryKnob::plainKnobForValueBox, PlainKnob's ring) with a value
    box: pressing the knob shows the value (read-only) while dragging, a double click opens the box
    for typing (focus and, unless the options say otherwise, the whole text selected), and leaving
    the knob or the widget hides the box again, even in the middle of typing (the typed text stays
    until the next refresh), unless the options keep it open while the pointer stays inside the
    widget. Return commits as MsecTextbox does.

    The four layout members are public; a panel assigns them (for example by knob mode) and then
    lays the widget out. Message thread. */
class RotaryKnobWithTextBox : public juce::Component
{
public:
    struct Options
    {
        /** The knob; whatever it says, it passes mouseExit on to the widget. */
        RotaryKnob::Style knobStyle = RotaryKnob::knobForValueBox();
        /** The box's range (what "%" is a percentage of; the shown range of a normalised box). */
        float minValue = 0.0f;
        float maxValue = 1.0f;
        MsecTextbox::Options box;
        /** Distance in pixels a drag of the knob must cover before it shows the box; 0 shows it
            at the press. */
        int showAfterDragPixels = 0;
        /** Leaving the knob or the box hides the box only when the pointer leaves the widget's
            bounds: moving from the knob onto its box, even while typing, keeps it open. */
        bool hideOnlyOutsideWidget = false;
        /** Whether a double click selects the whole text of the box it opens for typing. */
        bool selectAllWhenTyping = true;
    };

    RotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                           const juce::String& suffix);
    RotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                           const juce::String& suffix, Options options);
    ~RotaryKnobWithTextBox() override;

    /** Knob at (knobX, knobY, knobSize, knobSize), box at textBoxBounds. */
    void resized() override;
    /** From the knob: shows the box disabled (unless a drag distance is asked for). */
    void mouseDown (const juce::MouseEvent& event) override;
    /** From the knob: shows the box disabled once the drag covers the asked distance. */
    void mouseDrag (const juce::MouseEvent& event) override;
    /** From the knob: opens the box for typing. */
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    /** Its own, the knob's or (with hideOnlyOutsideWidget) the box's: hides the box and the caret
        (with hideOnlyOutsideWidget only for a pointer outside the widget). */
    void mouseExit (const juce::MouseEvent& event) override;

    juce::Rectangle<int> textBoxBounds{48, 0, 52, 31};
    int knobX = 0;
    int knobY = 0;
    int knobSize = 153;

    /** The knob inside the widget: passes presses, drags and plain double clicks on to it. */
    class RotaryKnobForText : public RotaryKnob
    {
    public:
        RotaryKnobForText (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, Style knobStyle);

        /** The slider's own press (starting the drag), then the parent's. */
        void mouseDown (const juce::MouseEvent& event) override;
        /** The slider's own drag, then the parent's. */
        void mouseDrag (const juce::MouseEvent& event) override;
        /** Without shift, ctrl and alt only the parent's; otherwise the slider's own. */
        void mouseDoubleClick (const juce::MouseEvent& event) override;
    };

    RotaryKnobForText& getKnob() noexcept { return knob; }
    MsecTextbox& getTextBox() noexcept { return textBox; }
    const Options& getOptions() const noexcept { return options; }

private:
    /** An event the knob passed on (not the widget's own, nor the box field's). */
    bool isFromKnob (const juce::MouseEvent& event) noexcept;

    Options options;
    RotaryKnobForText knob;
    MsecTextbox textBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobWithTextBox)
};
} // namespace orvane
