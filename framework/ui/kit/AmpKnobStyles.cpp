#include "framework/ui/kit/AmpKnobStyles.h"

#include "framework/ui/valuebox/ValueTextFormats.h"

#include <cmath>

namespace orvane
{
int ampKnobWholeNumber (float v) noexcept
{
    if (!std::isfinite (v))
        return 0;
    return juce::roundToInt (10.0 * static_cast<double> (v) + 1.5e-8) / 10;
}

juce::String labelAndWholeNumberText (const juce::String& label, float v)
{
    return label + juce::String (ampKnobWholeNumber (v));
}

juce::String labelWholeNumberAndMsText (const juce::String& label, float v)
{
    return labelAndWholeNumberText (label, v) + " ms";
}

namespace
{
void usePlainLook (OrvaneBaseKnobForText& knob, juce::Colour colour)
{
    knob.plainLookAndFeel.arcColour = colour;
    knob.setLookAndFeel (&knob.plainLookAndFeel);
}
} // namespace

namespace vombel
{
PlaindBOnBottom::PlaindBOnBottom (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                  float minimum, float maximum, juce::Colour colour)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, minimum, maximum)
{
    usePlainLook (*knob, colour);
    textBox.textFromValue = [] (float v) { return dBOnBottomText (v); };
    textBox.refreshText();
}

void PlaindBOnBottom::resized()
{
    knob->setBounds (6, 16, 46, 46);
    textBox.setBounds (0, 82, 62, 30);
    hitArea = knob->getBounds();
}
} // namespace vombel

namespace Harvox
{
PlainPercentageOnBottom::PlainPercentageOnBottom (juce::AudioProcessorValueTreeState& tree,
                                                  const juce::String& parameterId, float minimum, float maximum,
                                                  juce::Colour colour)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, minimum, maximum)
{
    usePlainLook (*knob, colour);
    textBox.textFromValue = [] (float v) { return percentOnBottomText (v); };
    textBox.refreshText();
}

void PlainPercentageOnBottom::resized()
{
    knob->setBounds (6, 16, 46, 46);
    textBox.setBounds (0, 82, 62, 30);
    hitArea = knob->getBounds();
}

HarvoxKnob::HarvoxKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                        const juce::String& labelText, float minimum, float maximum, bool milliseconds)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, minimum, maximum), label (labelText)
{
    setKnobImage ("tr_knob");
    if (milliseconds)
        textBox.textFromValue = [this] (float v) { return labelWholeNumberAndMsText (label, v); };
    else
        textBox.textFromValue = [this] (float v) { return labelAndWholeNumberText (label, v); };
    textBox.refreshText();
}

void HarvoxKnob::resized()
{
    knob->setBounds (-3, 27, 108, 108);
    textBox.setBounds (2, 12, 96, 30);
    hitArea = knob->getBounds();
}
} // namespace Harvox
} // namespace orvane
