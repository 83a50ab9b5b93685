/*
 * Sets the geometry of the amplifier knobs and the number text they show. The two style functions
 * fill a KnobStyle, which the widget constructors pass to StyledKnobWithTextBox; the plain knobs
 * take a ready text function through it, while HarvoxKnob installs its own because its text needs
 * a label held by the object.
 */
#include "framework/ui/kit/AmpKnobStyles.h"

#include "framework/ui/valuebox/ValueTextFormats.h"

#include <cmath>

namespace orvane
{
int ampKnobWholeNumber (float v) noexcept
{
    if (!std::isfinite (v))
        return 0;
    // Widening to double before multiplying keeps the rounding to tenths precise; the integer
    // division then drops the last digit. 2.94 becomes 29.4, rounds to 29 and gives 2.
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

KnobStyle ampPlainKnobStyle (juce::Colour ringColour, juce::String (*valueText) (float))
{
    KnobStyle style;
    style.knobBounds = {6, 16, 46, 46};
    // The knob ends at y 62 and the box spans y 82 to 112, so the component needs at least 62 by
    // 112 pixels to show both.
    style.textBoxBounds = {0, 82, 62, 30};
    style.ringColour = ringColour;
    style.valueText = valueText;
    return style;
}

KnobStyle harvoxKnobStyle (int knobSize)
{
    KnobStyle style;
    style.knobBounds = {-3, 27, knobSize, knobSize};
    style.textBoxBounds = {2, 12, 96, 30};
    style.filmStrip = "tr_knob";
    return style;
}

namespace vombel
{
PlaindBOnBottom::PlaindBOnBottom (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                  float minimum, float maximum, juce::Colour colour)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, ampPlainKnobStyle (colour, dBOnBottomText))
{
}
} // namespace vombel

namespace Harvox
{
PlainPercentageOnBottom::PlainPercentageOnBottom (juce::AudioProcessorValueTreeState& tree,
                                                  const juce::String& parameterId, float minimum, float maximum,
                                                  juce::Colour colour)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, ampPlainKnobStyle (colour, percentOnBottomText))
{
}

HarvoxKnob::HarvoxKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                        const juce::String& labelText, float minimum, float maximum, bool milliseconds,
                        const KnobStyle& knobStyle)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, knobStyle), label (labelText)
{
    // The label is initialised only after the base constructor has run, so the formatter that
    // reads it is set here and not through the style.
    if (milliseconds)
        textBox.textFromValue = [this] (float v) { return labelWholeNumberAndMsText (label, v); };
    else
        textBox.textFromValue = [this] (float v) { return labelAndWholeNumberText (label, v); };
    // The base was built before this formatter existed, so the text has to be made again.
    textBox.refreshText();
}
} // namespace Harvox
} // namespace orvane
