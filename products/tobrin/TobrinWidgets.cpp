/*
 * Builds the panel's switch, knobs and faders on the framework's widgets, adding pictures, value
 * texts and fixed positions. Each constructor gives the base the parameter and, for knobs and
 * faders, the ends of the shown range, then installs its own text function on the value box. Each
 * resized places the knob, the box and the mouse area in the widget's own coordinates. The fader
 * also brings its own look-and-feel, which draws it and sets its travel.
 */
#include "TobrinWidgets.h"

#include "framework/core/ResourceIndex.h"
#include "framework/core/TextHelpers.h"

namespace tobrin
{
namespace
{
/** Cuts a button's two images from one picture and installs them (off while false, on while true). */
void installCutOuts (orvane::OrvaneImageToggleButton& button, const juce::String& pictureName,
                     juce::Rectangle<int> offArea, juce::Rectangle<int> onArea)
{
    const auto picture = orvane::getImageNamed (pictureName);
    // The cut-outs share the picture's pixels instead of copying them. If the picture is not
    // valid, both images are null.
    button.normalImage = picture.isValid() ? picture.getClippedImage (offArea) : juce::Image();
    button.onImage = picture.isValid() ? picture.getClippedImage (onArea) : juce::Image();
    button.installImages (true);
}

// The component ID is what the editor's parameter lookup goes by. An id unknown to the tree leaves
// it unset.
void identify (juce::Component& component, juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    if (auto* parameter = tree.getParameter (parameterId))
        component.setComponentID (parameter->getParameterID());
}

/** Adds 1.5e-8 before rounding, so that exact halves of positive values round up. */
int roundAccurate (double value) noexcept
{
    // Without the small addition, roundToInt takes an exact half to the even neighbour, so 2.5
    // would give 2 and not 3.
    return juce::roundToInt (value + 1.5e-8);
}
} // namespace

juce::String hertzText (float value)
{
    // NaN and infinities count as 0, and the limit keeps the number within the range of an int
    // before it is converted.
    const auto finite = std::isfinite (value) ? value : 0.0f;
    // Rounding comes before the unit is chosen, so 999.6 becomes 1000 and shows "1.0 KHz", never
    // "1000 Hz".
    const auto whole = juce::roundToInt (juce::jlimit (-1.0e9f, 1.0e9f, finite));
    if (whole > 999)
        return juce::String (static_cast<double> (whole) / 1000.0, 1) + " KHz";
    return juce::String (roundAccurate (whole * 10.0) / 10) + " Hz";
}

//==============================================================================
AdvancedSwitch::AdvancedSwitch (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& parameterId)
    : OrvaneImageToggleButton (parameterTree, parameterId)
{
    identify (*this, parameterTree, parameterId);
    // The on image is the left half and the off image starts at x = 656, so the picture has to be
    // 1312 pixels wide to fill both.
    installCutOuts (*this, "SwitchTobrin", offImageArea(), onImageArea());
    hitArea = clickArea();
}

//==============================================================================
namespace classics::TOBRIN
{
BigPercentage::BigPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, 0.0f, 100.0f)
{
    setKnobImage ("tobrin_knob");
    // The base has already built the box by now, so the text is refreshed to pick up the new
    // function.
    textBox.textFromValue = [] (float v) { return orvane::percentText (v); };
    textBox.refreshText();
}

void BigPercentage::resized()
{
    // The knob starts at y = 30 and the box ends at 40, so they overlap by ten pixels.
    knob->setBounds (1, 30, 110, 110);
    textBox.setBounds (57, 10, 46, 30);
    hitArea = {16, 26, 100, 100};
}

BigHz::BigHz (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, 33.0f, 119.0f)
{
    setKnobImage ("tobrin_knob");
    // The range ends at 119, so this knob stays in the "Hz" branch of hertzText.
    textBox.textFromValue = [] (float v) { return hertzText (v); };
    textBox.refreshText();
}

void BigHz::resized()
{
    knob->setBounds (3, 32, 90, 90);
    textBox.setBounds (46, 8, 54, 30);
    hitArea = {29, 37, 86, 86};
}

PlainPercentageOnRight::PlainPercentageOnRight (juce::AudioProcessorValueTreeState& tree,
                                                const juce::String& parameterId)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, 0.0f, 100.0f)
{
    // The leading AA is the alpha, 170 of 255, so what lies under the ring shows through.
    knob->plainLookAndFeel.arcColour = juce::Colour::fromString ("AAC95F45");
    knob->setLookAndFeel (&knob->plainLookAndFeel);
    textBox.textFromValue = [] (float v) { return orvane::percentText (v); };
    textBox.refreshText();
}

void PlainPercentageOnRight::resized()
{
    knob->setBounds (0, 16, 46, 46);
    textBox.setBounds (53, 24, 50, 30);
    // Read after the knob has been placed; otherwise the area would still be that of the previous
    // layout.
    hitArea = knob->getBounds();
}

//==============================================================================
TobrinVerticalSlider::TobrinSliderLookAndFeel::TobrinSliderLookAndFeel()
{
    headImage = orvane::getImageNamed ("tobrin slider head");
    trackImage = orvane::getImageNamed ("VerticalSliderBackground");
}

TobrinVerticalSlider::TobrinSliderLookAndFeel::~TobrinSliderLookAndFeel() = default;

juce::Rectangle<int> TobrinVerticalSlider::TobrinSliderLookAndFeel::lineFor (float sliderPos, float maxSliderPos)
{
    // Both ends are cut to whole pixels before subtracting: positions 60.7 and 180.2 give a line
    // from 64 that is 180 - 60 = 120 high. With the head at the foot the height is 0 and nothing
    // is drawn.
    const auto top = static_cast<int> (sliderPos);
    return {21, top + 4, 2, static_cast<int> (maxSliderPos) - top};
}

void TobrinVerticalSlider::TobrinSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int, int height,
                                                                      float sliderPos, float, float maxSliderPos,
                                                                      juce::Slider::SliderStyle, juce::Slider&)
{
    g.drawImage (trackImage, {13.0f, 10.0f, 17.0f, 172.0f});
    // The test keeps a height of 0 out of the division. For a position of 60 the head covers 45 to
    // 70, and the line, drawn last from 64, lies over its lowest six pixels.
    const auto position =
        height > 0 ? sliderPos / static_cast<float> (height) * static_cast<float> (height) : sliderPos;
    g.drawImage (headImage, {0.0f, position - 15.0f, 45.0f, 25.0f});
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.fillRect (lineFor (sliderPos, maxSliderPos));
}

juce::Slider::SliderLayout TobrinVerticalSlider::TobrinSliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto width = slider.getWidth(), height = slider.getHeight();
    // The foot is served first and the top gets what is left, so the travel cannot turn negative.
    // A height of 190 leaves 140 from y = 30; a height of 40 leaves 20, 20 and no travel.
    const auto bottom = juce::jmin (height, 20);
    const auto top = juce::jmin (height - bottom, 30);
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = {0, top, width, height - bottom - top};
    return layout;
}

TobrinVerticalSlider::TobrinVerticalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                            int orientationToUse)
    : OrvaneVerticalSliderWithTextBox (tree, parameterId, -12.0f, 12.0f), orientation (orientationToUse)
{
    // Set on the whole widget; children without a look-and-feel of their own inherit it.
    setLookAndFeel (&sliderLookAndFeel);
    textBox.textFromValue = [] (float v) { return orvane::gainDbText (v); };
    textBox.refreshText();
}

TobrinVerticalSlider::~TobrinVerticalSlider()
{
    // The look-and-feel is a member and is destroyed before the component base, so the link to it
    // has to be cut first.
    setLookAndFeel (nullptr);
}

void TobrinVerticalSlider::resized()
{
    knob->setBounds (10, 33, 50, 190);
    // The turn is about the widget's own origin, and the bounds below are those before it. An
    // orientation other than 1 is treated as the left fader.
    textBox.setTransform (juce::AffineTransform::rotation (textBoxAngleFor (orientation)));
    textBox.setBounds (orientation == 1 ? juce::Rectangle<int> (37, 36, 64, 30)
                                        : juce::Rectangle<int> (60, 14, 64, 30));
    hitArea = getLocalBounds();
}
} // namespace classics::TOBRIN
} // namespace tobrin
