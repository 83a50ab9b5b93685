#include "framework/ui/kit/Knobs.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/CtrlClickFlag.h"

#include <cmath>

namespace orvane
{
namespace
{
/** Hands a mouse event on to the component's parent, in the parent's coordinates. */
void passToParent (juce::Component& from, const juce::MouseEvent& event,
                   void (juce::Component::*handler) (const juce::MouseEvent&))
{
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
            attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, tree.undoManager);
            attachment->sendInitialUpdate();
        }
    }

    setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
}

OrvaneBaseKnob::~OrvaneBaseKnob()
{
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
    passToParent (*this, event, &juce::Component::mouseExit);
}

void OrvaneBaseKnobForText::mouseDown (const juce::MouseEvent& event)
{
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
    addChildComponent (textBox);
}

OrvaneKnobWithTextBox::~OrvaneKnobWithTextBox() = default;

bool OrvaneKnobWithTextBox::hitTest (int x, int y)
{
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
    textBox.setVisible (false);

    auto& editor = textBox.getEditor();
    if (editor.isCaretVisible())
        editor.setCaretVisible (false);
}

void OrvaneKnobWithTextBox::mouseDown (const juce::MouseEvent& event)
{
    if (CtrlClickFlag::isSet() || originatedAt (*this, event))
        return;

    textBox.setEnabled (false);
    textBox.setVisible (true);
}

void OrvaneKnobWithTextBox::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (originatedAt (*this, event))
        return;

    textBox.setEnabled (true);
    textBox.setVisible (true);

    auto& editor = textBox.getEditor();
    editor.setCaretVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

//==============================================================================
OrvaneRotaryKnobWithTextBox::OrvaneRotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree,
                                                          const juce::String& parameterId, float minValue,
                                                          float maxValue)
    : OrvaneKnobWithTextBox (tree, parameterId, minValue, maxValue)
{
    auto rotary = std::make_unique<OrvaneRotaryKnob> (tree, parameterId);
    rotary->forwardEnterAndDrag = false;
    rotary->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob = std::move (rotary);

    knob->setComponentID (parameterId);
    setComponentID (parameterId);
    addAndMakeVisible (*knob);
}

void OrvaneRotaryKnobWithTextBox::setKnobImage (const juce::String& name)
{
    auto& look = knob->knobLookAndFeel;
    look.setFilmStrip (name, getImageNamed (name));

    if (&knob->getLookAndFeel() != &look)
        knob->setLookAndFeel (&look);
}

OrvaneVerticalSliderWithTextBox::OrvaneVerticalSliderWithTextBox (juce::AudioProcessorValueTreeState& tree,
                                                                  const juce::String& parameterId, float minValue,
                                                                  float maxValue)
    : OrvaneKnobWithTextBox (tree, parameterId, minValue, maxValue)
{
    auto slider = std::make_unique<OrvaneVerticalSlider> (tree, parameterId);
    slider->forwardEnterAndDrag = false;
    slider->setSliderStyle (juce::Slider::LinearVertical);
    knob = std::move (slider);

    knob->setComponentID (parameterId);
    setComponentID (parameterId);
    addAndMakeVisible (*knob);
}

juce::String styledKnobText (float value, int decimals, const juce::String& unit, const juce::String& prefix)
{
    const auto number = decimals > 0 ? juce::String (value, decimals)
                                     : juce::String (static_cast<long long> (std::nearbyint (value)));
    return prefix + number + " " + unit;
}

OrvaneRotaryKnobWithTextBoxAndTooltip::OrvaneRotaryKnobWithTextBoxAndTooltip (
    juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const KnobStyle& knobStyle,
    float minValue, float maxValue, int decimals, const juce::String& unit, juce::Value& sharedActiveControl)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, minValue, maxValue), style (knobStyle), controlId (parameterId)
{
    activeControl.referTo (sharedActiveControl);
    setKnobImage (style.filmStrip);
    textBox.textFromValue = [decimals, unit] (float v) { return styledKnobText (v, decimals, unit); };
    textBox.refreshText();
}

OrvaneRotaryKnobWithTextBoxAndTooltip::~OrvaneRotaryKnobWithTextBoxAndTooltip()
{
    activeControl.referTo (juce::Value());
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::resized()
{
    knob->setBounds (style.knobBounds);
    textBox.setBounds (style.textBounds);
    hitArea = style.hitArea;
}

juce::String OrvaneRotaryKnobWithTextBoxAndTooltip::currentText() const
{
    const auto* parameter = textBox.getParameter();
    const auto normalised = parameter != nullptr ? static_cast<const juce::RangedAudioParameter*> (parameter)->getValue() : 0.0f;
    return textBox.textFromValue != nullptr ? textBox.textFromValue (textBox.displayValueFor (normalised))
                                            : juce::String();
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::announce()
{
    // Listeners of a Value hear of every update it sends, even an unchanged one: the read-out
    // follows the knob while it moves.
    activeControl.getValueSource().sendChangeMessage (true);
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseEnter (const juce::MouseEvent& event)
{
    OrvaneRotaryKnobWithTextBox::mouseEnter (event);
    textBox.setVisible (false);
    activeControl = controlId;
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseExit (const juce::MouseEvent& event)
{
    OrvaneRotaryKnobWithTextBox::mouseExit (event);
    textBox.setVisible (false);
    textBox.refreshText();
    activeControl = juce::String();
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseDown (const juce::MouseEvent& event)
{
    if (! CtrlClickFlag::isSet())
        OrvaneRotaryKnobWithTextBox::mouseDown (event);
    textBox.setVisible (false);
    announce();
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseDrag (const juce::MouseEvent& event)
{
    OrvaneRotaryKnobWithTextBox::mouseDrag (event);
    announce();
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseWheelMove (const juce::MouseEvent& event,
                                                            const juce::MouseWheelDetails& wheel)
{
    OrvaneRotaryKnobWithTextBox::mouseWheelMove (event, wheel);
    announce();
}

namespace classics::Plain
{
void PercentageOnBottom::resized()
{
    knob->setBounds (10, 0, 34, 34);
    textBox.setBounds (2, 32, 50, 30);
    hitArea = knob->getBounds();
}
} // namespace classics::Plain
} // namespace orvane
