/*
 * Supplies the amplifier's preset bar and knobs by filling in style records for shared framework
 * widgets. Each knob class only picks a style and a text function and passes them, with its
 * parameter id and display range, to StyledKnobWithTextBox. Two style functions hold the geometry:
 * one for the small drawn knobs, one for the film-strip knobs.
 */
#include "NorvelWidgets.h"

#include "framework/ui/kit/AmpKnobStyles.h"
#include "framework/ui/valuebox/ValueTextFormats.h"

namespace norvel
{
// norvelStyle() is static, so it can be called here while the base class is still waiting to be
// constructed.
NorvelPresetBox::NorvelPresetBox (juce::AudioProcessorValueTreeState& valueTree, orvane::PresetManager& manager,
                                  juce::StringArray presetParameterIds)
    : AmpsTransparentPresetBox (valueTree, manager, std::move (presetParameterIds), norvelStyle())
{
}

orvane::AmpsTransparentPresetBox::Style NorvelPresetBox::norvelStyle()
{
    Style style;
    // Neighbouring buttons overlap slightly: previous ends at 253 + 28 = 281 while next starts at
    // 277, and next ends at 305 while save starts at 301. Save and delete just meet at 329.
    style.layout = {{0, 0, 256, 26}, {253, 0, 28, 28}, {277, 0, 28, 28}, {301, 0, 28, 28}, {329, 0, 28, 28}};
    style.textColour = juce::Colour (0xFF787878);
    style.nameBlockWidth = 300;
    style.nameFontHeight = 14.0f;
    style.accentColour = juce::Colour (0xFF787878);
    return style;
}

juce::String toneText (float v)
{
    // The label and number come from the shared helper and the unit is appended here, so 2 reads
    // "Tone: 2 dB". The four functions below work the same way with a percent sign.
    return orvane::labelAndWholeNumberText ("Tone: ", v) + " dB";
}
juce::String levelText (float v)
{
    return orvane::labelAndWholeNumberText ("Level: ", v) + " %";
}
juce::String gainText (float v)
{
    return orvane::labelAndWholeNumberText ("Gain: ", v) + " %";
}
juce::String springText (float v)
{
    return orvane::labelAndWholeNumberText ("Spring: ", v) + " %";
}
juce::String slapText (float v)
{
    return orvane::labelAndWholeNumberText ("Slap: ", v) + " %";
}

// The knob is centred over its text box: its middle lies at 15 + 32 / 2 = 31, half of the box's
// width of 62. valueText is a plain function pointer, so a lambda with captures cannot be passed.
orvane::KnobStyle plainKnobStyle (juce::Colour ringColour, juce::String (*valueText) (float))
{
    orvane::KnobStyle style;
    style.knobBounds = {15, 16, 32, 32};
    style.textBoxBounds = {0, 82, 62, 30};
    style.ringColour = ringColour;
    style.valueText = valueText;
    return style;
}

// The default text box is centred across the strip, with 7 pixels left on each side: 7 + 80 + 7 =
// 94. No ring colour is set, so that field keeps the default of KnobStyle.
orvane::KnobStyle stripKnobStyle (juce::String (*valueText) (float), juce::Rectangle<int> textBox)
{
    orvane::KnobStyle style;
    style.knobBounds = {0, 0, 94, 94};
    style.textBoxBounds = textBox;
    style.filmStrip = "norvel_knob";
    style.valueText = valueText;
    return style;
}
} // namespace norvel

namespace norvel::Norvel
{
// Shares its geometry with PlainPercentageOnRight; only the text function differs.
PlaindBOnBottom::PlaindBOnBottom (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                  float minimum, float maximum, juce::Colour colour)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, plainKnobStyle (colour, orvane::dBOnBottomText))
{
}

PlainPercentageOnRight::PlainPercentageOnRight (juce::AudioProcessorValueTreeState& tree,
                                                const juce::String& parameterId, float minimum, float maximum,
                                                juce::Colour colour)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, plainKnobStyle (colour, orvane::percentOnBottomText))
{
}

NorvelDbTone::NorvelDbTone (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                            float maximum)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, stripKnobStyle (toneText))
{
}

NorvelPercentageLevel::NorvelPercentageLevel (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                              float minimum, float maximum)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, stripKnobStyle (levelText))
{
}

NorvelPercentageGain::NorvelPercentageGain (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                            float minimum, float maximum)
    : NorvelPercentageLevel (tree, parameterId, minimum, maximum)
{
    // The base constructor has already installed levelText. The text function is replaced first
    // and the box refreshed after it, so that the knob reads "Gain: 11 %" at once instead of
    // keeping a "Level: 11 %" made earlier.
    textBox.textFromValue = gainText;
    textBox.refreshText();
}

// Passes its own text box, starting at the left edge and 15 pixels wider than the default, because
// "Spring: " is the longest of the labels.
NorvelPercentageSpring::NorvelPercentageSpring (juce::AudioProcessorValueTreeState& tree,
                                                const juce::String& parameterId, float minimum, float maximum)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, stripKnobStyle (springText, {0, 0, 95, 30}))
{
}

NorvelPercentageSlap::NorvelPercentageSlap (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                            float minimum, float maximum)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, stripKnobStyle (slapText))
{
}
} // namespace norvel::Norvel
