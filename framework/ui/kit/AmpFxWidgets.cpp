/*
 * Fixes the layout, text format and size of the effect products' knobs and builds the auto-gain
 * button from one picture. The knob classes are constructors only: each passes a ready style to
 * its base class, which does the work. The button keeps its hit area equal to its bounds on every
 * resize.
 */
#include "framework/ui/kit/AmpFxWidgets.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/valuebox/ValueTextFormats.h"

namespace orvane
{
KnobStyle ampFxPlainKnobStyle (juce::Colour ringColour, juce::String (*valueText) (float))
{
    KnobStyle style;
    // The knob spans x 13 to 53 and the text box below x 2 to 64, so both centre on x = 33. The
    // knob ends at y = 59, which leaves 14 pixels above the box.
    style.knobBounds = {13, 19, 40, 40};
    style.textBoxBounds = {2, 73, 62, 30};
    style.ringColour = ringColour;
    style.valueText = valueText;
    return style;
}
} // namespace orvane

namespace orvane::AmpFX
{
namespace
{
// Shared by both Harvox knobs, so they keep the same size.
constexpr int stripKnobSize = 110;
}

PlaindBOnBottom::PlaindBOnBottom (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                  float minimum, float maximum, juce::Colour colour)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, ampFxPlainKnobStyle (colour, dBOnBottomText))
{
}

// Uses the same layout as PlaindBOnBottom, with the text box below the knob; only the text
// function differs.
PlainPercentageOnRight::PlainPercentageOnRight (juce::AudioProcessorValueTreeState& tree,
                                                const juce::String& parameterId, float minimum, float maximum,
                                                juce::Colour colour)
    : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, ampFxPlainKnobStyle (colour, percentOnBottomText))
{
}

HarvoxNoPercentage::HarvoxNoPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                        const juce::String& labelText, float minimum, float maximum)
    : HarvoxKnob (tree, parameterId, labelText, minimum, maximum, false, harvoxKnobStyle (stripKnobSize))
{
}

// Differs from HarvoxNoPercentage only in passing true for the flag before the style.
HarvoxSpeedMS::HarvoxSpeedMS (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                              const juce::String& labelText, float minimum, float maximum)
    : HarvoxKnob (tree, parameterId, labelText, minimum, maximum, true, harvoxKnobStyle (stripKnobSize))
{
}
} // namespace orvane::AmpFX

namespace orvane::modern
{
AutoGainButton::AutoGainButton (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& parameterId)
    : OrvaneImageToggleButton (parameterTree, parameterId)
{
    // The component ID is what AmpFamilyEditor uses to tell the host which parameter a control
    // shows; an unknown id leaves it unset here.
    if (auto* parameter = parameterTree.getParameter (parameterId))
        setComponentID (parameter->getParameterID());

    const auto picture = getImageNamed ("AutoGain");
    // Both states are cut from the one picture; if it is missing, both images are null.
    normalImage = picture.isValid() ? picture.getClippedImage (offImageArea()) : juce::Image();
    onImage = picture.isValid() ? picture.getClippedImage (onImageArea()) : juce::Image();
    installImages (true);
    hitArea = getLocalBounds();
}

void AutoGainButton::resized()
{
    // Calls the DrawableButton version directly, so any resize handling in OrvaneImageToggleButton
    // does not run.
    juce::DrawableButton::resized();
    hitArea = getLocalBounds();
}
} // namespace orvane::modern
