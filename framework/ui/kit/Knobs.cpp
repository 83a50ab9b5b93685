/*
 * Binds sliders to parameters and pairs a knob with a value box whose visibility follows the
 * mouse. The inner knob receives a mouse event first, does its slider work and hands the event to
 * the holder, which shows, opens or hides the box. The holder ignores enter, press and
 * double-click events that began on itself. A Ctrl press ends inside the knob and is not handed
 * on. A subclass must call adoptControl in its constructor, because resized and setKnobImage use
 * the knob without a null check.
 */
#include "framework/ui/kit/Knobs.h"

#include "framework/core/Parameters.h"
#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/CtrlClickFlag.h"

namespace orvane
{
namespace
{
/** Hands a mouse event on to the component's parent, in the parent's coordinates. */
void passToParent (juce::Component& from, const juce::MouseEvent& event,
                   void (juce::Component::*handler) (const juce::MouseEvent&))
{
    // The conversion changes the position but keeps originalComponent, which originatedAt relies
    // on. The call through the member pointer is still virtual, so it reaches the parent's
    // override. Without a parent the event is dropped.
    if (auto* parent = from.getParentComponent())
        (parent->*handler) (event.getEventRelativeTo (parent));
}

bool originatedAt (const juce::Component& component, const juce::MouseEvent& event)
{
    return event.originalComponent == &component;
}
} // namespace

OrvaneBaseKnob::OrvaneBaseKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    if (parameterId.isNotEmpty())
    {
        if (auto* parameter = tree.getParameter (parameterId))
        {
            // The attachment gives the slider the parameter's range and value, so stepSliderDrag
            // receives a slider that is already set up.
            attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, tree.undoManager);
            attachment->sendInitialUpdate();
            orvane::Parameters::stepSliderDrag (*this, parameter);
        }
    }

    setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
}

OrvaneBaseKnob::~OrvaneBaseKnob()
{
    // Both looks are members and die before the Slider base, so the slider must let go of them
    // first. The attachment listens to the slider and also goes while it exists.
    setLookAndFeel (nullptr);
    attachment.reset();
}

//==============================================================================
void OrvaneBaseKnobForText::mouseEnter (const juce::MouseEvent& event)
{
    if (forwardEnterAndDrag)
        passToParent (*this, event, &juce::Component::mouseEnter);
}

void OrvaneBaseKnobForText::mouseExit (const juce::MouseEvent& event)
{
    // Passed on whatever `forwardEnterAndDrag` says, because the holder hides the value box on
    // this event.
    passToParent (*this, event, &juce::Component::mouseExit);
}

void OrvaneBaseKnobForText::mouseDown (const juce::MouseEvent& event)
{
    // There is no isEnabled test here, unlike for drags: a plain press on a disabled knob still
    // reaches the holder and shows the value.
    const auto ctrlHeld = CtrlClickFlag::recordPress (event);
    juce::Slider::mouseDown (event);

    if (ctrlHeld)
    {
        // End the press at once: the gesture the slider began is closed again.
        juce::Slider::mouseUp (event);
        return;
    }

    passToParent (*this, event, &juce::Component::mouseDown);
}

void OrvaneBaseKnobForText::mouseDrag (const juce::MouseEvent& event)
{
    if (isEnabled())
        juce::Slider::mouseDrag (event);

    if (forwardEnterAndDrag)
        passToParent (*this, event, &juce::Component::mouseDrag);
}

void OrvaneBaseKnobForText::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto modified = event.mods.isShiftDown() || event.mods.isCtrlDown() || event.mods.isAltDown();

    // Slider's own double-click handling runs only with a modifier, so a plain double click opens
    // the box without resetting the value.
    if (!modified)
    {
        passToParent (*this, event, &juce::Component::mouseDoubleClick);
        return;
    }

    if (isEnabled())
        juce::Slider::mouseDoubleClick (event);
}

void OrvaneBaseKnobForText::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled())
        juce::Slider::mouseWheelMove (event, wheel);
    else
        juce::Component::mouseWheelMove (event, wheel);

    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (event.getEventRelativeTo (parent), wheel);
}

//==============================================================================
OrvaneKnobWithTextBox::OrvaneKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                              float minValue, float maxValue)
    : textBox (tree, parameterId, minValue, maxValue, juce::Colour (caretColour))
{
    // Added hidden, and before the knob, so the knob lies in front where the two overlap.
    addChildComponent (textBox);
}

OrvaneKnobWithTextBox::~OrvaneKnobWithTextBox() = default;

bool OrvaneKnobWithTextBox::hitTest (int x, int y)
{
    // JUCE asks a parent before its children, so a point outside `hitArea` reaches neither the
    // knob nor the box. While the area is empty, the whole widget ignores the mouse.
    return hitArea.contains (x, y);
}

void OrvaneKnobWithTextBox::mouseEnter (const juce::MouseEvent& event)
{
    if (originatedAt (*this, event))
        return;

    textBox.setVisible (true);
    passToParent (*this, event, &juce::Component::mouseEnter);
}

void OrvaneKnobWithTextBox::mouseExit (const juce::MouseEvent&)
{
    // There is no origin test here: leaving the knob or the holder itself hides the box.
    textBox.setVisible (false);

    auto& editor = textBox.getEditor();
    if (editor.isCaretVisible())
        editor.setCaretVisible (false);
}

void OrvaneKnobWithTextBox::mouseDown (const juce::MouseEvent& event)
{
    if (CtrlClickFlag::isSet() || originatedAt (*this, event))
        return;

    // A disabled box only displays the value. The presses of a double click pass through here
    // first, and mouseDoubleClick then enables the box again.
    textBox.setEnabled (false);
    textBox.setVisible (true);
}

void OrvaneKnobWithTextBox::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (originatedAt (*this, event))
        return;

    // The box must be enabled and visible before the focus call, since JUCE gives no keyboard
    // focus to a hidden or disabled component. With everything selected, typing replaces the old
    // value.
    textBox.setEnabled (true);
    textBox.setVisible (true);

    auto& editor = textBox.getEditor();
    editor.setCaretVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

void OrvaneKnobWithTextBox::adoptControl (std::unique_ptr<OrvaneBaseKnobForText> control,
                                          juce::Slider::SliderStyle style, const juce::String& parameterId)
{
    // `control` must not be null. It is configured before the move, which leaves it empty; from
    // then on this widget owns it through `knob`.
    control->forwardEnterAndDrag = false;
    control->setSliderStyle (style);
    control->setComponentID (parameterId);
    knob = std::move (control);
    setComponentID (parameterId);
    addAndMakeVisible (*knob);
}

//==============================================================================
OrvaneRotaryKnobWithTextBox::OrvaneRotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree,
                                                          const juce::String& parameterId, float minValue,
                                                          float maxValue)
    : OrvaneKnobWithTextBox (tree, parameterId, minValue, maxValue)
{
    adoptControl (std::make_unique<OrvaneRotaryKnob> (tree, parameterId), juce::Slider::RotaryHorizontalVerticalDrag,
                  parameterId);
}

void OrvaneRotaryKnobWithTextBox::setKnobImage (const juce::String& name)
{
    auto& look = knob->knobLookAndFeel;
    look.setFilmStrip (name, getImageNamed (name));

    // The look is installed once; later calls only swap the strip inside it. With an invalid image
    // the knob paints nothing.
    if (&knob->getLookAndFeel() != &look)
        knob->setLookAndFeel (&look);
}

OrvaneVerticalSliderWithTextBox::OrvaneVerticalSliderWithTextBox (juce::AudioProcessorValueTreeState& tree,
                                                                  const juce::String& parameterId, float minValue,
                                                                  float maxValue)
    : OrvaneKnobWithTextBox (tree, parameterId, minValue, maxValue)
{
    adoptControl (std::make_unique<OrvaneVerticalSlider> (tree, parameterId), juce::Slider::LinearVertical, parameterId);
}

namespace classics::Plain
{
void PercentageOnBottom::resized()
{
    // The knob covers rows 0 to 33 and the box rows 32 to 61, so they share two rows. `hitArea`
    // copies the bounds just set, so the knob must be placed first.
    knob->setBounds (10, 0, 34, 34);
    textBox.setBounds (2, 32, 50, 30);
    hitArea = knob->getBounds();
}
} // namespace classics::Plain
} // namespace orvane
