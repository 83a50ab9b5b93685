/*
 * Joins a knob and a value box so that mouse actions on the knob control the box. The inner knob
 * handles presses and drags itself and then passes them to the widget, which shows, opens or hides
 * the box according to its options. Events keep their original component on the way, and the
 * widget uses that to tell the knob's events from its own and from those of the box's field.
 */
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"

namespace orvane
{
namespace
{
// Works on its own copy of the style, so the stored options keep what the caller set.
RotaryKnob::Style passingMouseExit (RotaryKnob::Style style)
{
    style.mouseExitToParent = true;
    return style;
}
} // namespace

RotaryKnobWithTextBox::RotaryKnobForText::RotaryKnobForText (juce::AudioProcessorValueTreeState& tree,
                                                             const juce::String& parameterId, Style knobStyle)
    : RotaryKnob (tree, parameterId, passingMouseExit (std::move (knobStyle)))
{
}

void RotaryKnobWithTextBox::RotaryKnobForText::mouseDown (const juce::MouseEvent& event)
{
    // The slider handles the press first, so its drag has begun before the parent shows the box.
    RotaryKnob::mouseDown (event);
    if (auto* parent = getParentComponent())
        parent->mouseDown (event);
}

void RotaryKnobWithTextBox::RotaryKnobForText::mouseDrag (const juce::MouseEvent& event)
{
    RotaryKnob::mouseDrag (event);
    if (auto* parent = getParentComponent())
        parent->mouseDrag (event);
}

void RotaryKnobWithTextBox::RotaryKnobForText::mouseDoubleClick (const juce::MouseEvent& event)
{
    // A plain double click never reaches the slider's own handler, so it opens the box without
    // triggering the slider's double-click action. With shift, ctrl or alt held, the slider gets
    // it and the box stays out of it.
    if (!event.mods.isShiftDown() && !event.mods.isCtrlDown() && !event.mods.isAltDown())
    {
        if (auto* parent = getParentComponent())
            parent->mouseDoubleClick (event);
        return;
    }
    RotaryKnob::mouseDoubleClick (event);
}

//==============================================================================
RotaryKnobWithTextBox::RotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                              const juce::String& suffix)
    : RotaryKnobWithTextBox (tree, parameterId, suffix, Options{})
{
}

// The options are moved in first and then read by the knob and the box. This relies on `options`
// being declared before both members, since members are initialised in declaration order.
RotaryKnobWithTextBox::RotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                              const juce::String& suffix, Options widgetOptions)
    : options (std::move (widgetOptions)), knob (tree, parameterId, options.knobStyle),
      textBox (tree, parameterId.isNotEmpty() ? juce::Identifier (parameterId) : juce::Identifier(), options.minValue,
               options.maxValue, suffix, options.box)
{
    // The box starts hidden. The knob is added after it and so starts in front where the two
    // overlap.
    addChildComponent (textBox);
    addAndMakeVisible (knob);
    // The box's field tells the widget when the pointer leaves it.
    if (options.hideOnlyOutsideWidget)
        textBox.getEditor().addMouseListener (this, false);
}

RotaryKnobWithTextBox::~RotaryKnobWithTextBox()
{
    // Runs even when the constructor added no listener, which JUCE ignores.
    textBox.getEditor().removeMouseListener (this);
}

bool RotaryKnobWithTextBox::isFromKnob (const juce::MouseEvent& event) noexcept
{
    // With hideOnlyOutsideWidget the widget also listens to the field. Without this test, a click
    // into the field while typing would count as a knob press and show the box read-only.
    return event.eventComponent != this && event.eventComponent != &textBox.getEditor();
}

void RotaryKnobWithTextBox::resized()
{
    knob.setBounds (knobX, knobY, knobSize, knobSize);
    textBox.setBounds (textBoxBounds);
}

void RotaryKnobWithTextBox::mouseDown (const juce::MouseEvent& event)
{
    // With a drag distance set, a press alone shows nothing and mouseDrag takes over; exactly one
    // of the two handlers shows the box.
    if (!isFromKnob (event) || options.showAfterDragPixels > 0)
        return;
    textBox.showValue();
}

void RotaryKnobWithTextBox::mouseDrag (const juce::MouseEvent& event)
{
    if (!isFromKnob (event) || options.showAfterDragPixels <= 0)
        return;
    // The distance is the straight line from the press, not the path travelled. With a setting of
    // 5, a drag 4 px away shows nothing and one 5 px away shows the box. The visibility test keeps
    // later drag events from showing it again.
    if (event.getDistanceFromDragStart() >= options.showAfterDragPixels && !textBox.isVisible())
        textBox.showValue();
}

void RotaryKnobWithTextBox::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (!isFromKnob (event))
        return;
    textBox.openForTyping (options.selectAllWhenTyping);
}

void RotaryKnobWithTextBox::mouseExit (const juce::MouseEvent& event)
{
    // The event may be relative to the knob or the field, so its position is converted to the
    // widget's coordinates before the bounds test.
    if (options.hideOnlyOutsideWidget && getLocalBounds().contains (event.getEventRelativeTo (this).getPosition()))
        return;
    textBox.hideBox();
}
} // namespace orvane
