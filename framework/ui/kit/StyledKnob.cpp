#include "framework/ui/kit/StyledKnob.h"

namespace orvane
{
StyledKnobWithTextBox::StyledKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                              float minimum, float maximum, const KnobStyle& knobStyle)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, minimum, maximum), style (knobStyle)
{
    if (style.filmStrip != nullptr && *style.filmStrip != 0)
    {
        setKnobImage (style.filmStrip);
    }
    else
    {
        knob->plainLookAndFeel.arcColour = style.ringColour;
        knob->setLookAndFeel (&knob->plainLookAndFeel);
    }

    if (style.valueText != nullptr)
        textBox.textFromValue = style.valueText;
    textBox.refreshText();
}

void StyledKnobWithTextBox::resized()
{
    knob->setBounds (style.knobBounds);
    textBox.setBounds (style.textBoxBounds);
    hitArea = style.hitArea.isEmpty() ? style.knobBounds : style.hitArea;
}
} // namespace orvane
