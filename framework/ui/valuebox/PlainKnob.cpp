/*
 * Draws a rotary slider as a ring segment and ties it to one parameter. The slider attachment
 * carries values both ways between slider and parameter, while the nested look-and-feel paints the
 * ring from the slider position. An optional solid colour held by the look-and-feel decides
 * between a plain and a gradient fill.
 */
#include "framework/ui/valuebox/PlainKnob.h"

#include "framework/core/Parameters.h"

namespace orvane
{
PlainKnob::PlainKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setRotaryParameters (startAngle, endAngle, true);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    // Recorded separately because the attachment is created for an unknown id too, so its
    // existence tells nothing about the binding.
    bound = tree.getParameter (parameterId) != nullptr;
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, *this);
    orvane::Parameters::stepSliderDrag (*this, tree.getParameter (parameterId));

    setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
    setLookAndFeel (&lookAndFeel);
    setPopupDisplayEnabled (true, true, nullptr, popupHoverTimeoutMs);
}

PlainKnob::~PlainKnob()
{
    // The look-and-feel member is destroyed before the Slider base, which must not be left
    // pointing at it.
    setLookAndFeel (nullptr);
}

void PlainKnob::setSolidRingColour (juce::Colour colour)
{
    // The look-and-feel does not know which component it paints, so the knob has to ask for the
    // repaint itself.
    lookAndFeel.solidColour = colour;
    repaint();
}

juce::ColourGradient PlainKnob::RotaryKnobLookAndFeel::gradientFor (int x, int y, int width, int height)
{
    // At the origin with a size of 40 x 40, the gradient runs from (10, 32) to (20, 20).
    return juce::ColourGradient (juce::Colour (0xFFFADCB4), static_cast<float> (x + width / 4),
                                 static_cast<float> (y) + 0.8f * static_cast<float> (height), juce::Colour (0xFFD0D20E),
                                 static_cast<float> (width / 2), static_cast<float> (height / 2), false);
}

juce::Path PlainKnob::RotaryKnobLookAndFeel::ringPath (int x, int y, int width, int height, float sliderPos,
                                                       float rotaryStartAngle, float rotaryEndAngle)
{
    juce::Path path;
    // A 40 x 30 area gives a radius of 15 - 2 = 13. With the knob's own angles, a slider position
    // of 0.5 ends the segment at 2.01 pi, just past the top.
    const auto radius = juce::jmin (static_cast<float> (height) * 0.5f, static_cast<float> (width) * 0.5f) - 2.0f;
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    if (radius <= 0.0f || angle == rotaryStartAngle)
        return path;

    // The inner proportion of 0.88 leaves a band 12 % of the radius wide, about 1.6 px at a radius
    // of 13.
    path.addPieSegment (static_cast<float> (x) + static_cast<float> (width) * 0.5f - radius,
                        static_cast<float> (y) + static_cast<float> (height) * 0.5f - radius, 2.0f * radius,
                        2.0f * radius, rotaryStartAngle, angle, innerCircleProportion);
    return path;
}

void PlainKnob::RotaryKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                         float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                         juce::Slider&)
{
    if (solidColour.has_value())
        g.setColour (*solidColour);
    else
        g.setGradientFill (gradientFor (x, y, width, height));
    g.fillPath (ringPath (x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle));
}
} // namespace orvane
