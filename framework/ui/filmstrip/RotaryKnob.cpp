/*
 * Turns a Style into a slider bound to one parameter and paints it in one of four ways. The
 * constructor copies the style's colours and picture into the knob's own look-and-feel, attaches
 * the parameter and then installs the look-and-feel. On each paint the slider passes its position,
 * 0 to 1, to drawRotarySlider, which branches on the stored drawing kind. The style also decides
 * the mouse area, the popup and whether a mouse exit travels on to the parent.
 */
#include "framework/ui/filmstrip/RotaryKnob.h"

#include "framework/core/Parameters.h"
#include "framework/ui/valuebox/PlainKnob.h"

namespace orvane
{
RotaryKnob::Style RotaryKnob::styleForMode (int mode)
{
    Style style;
    if (mode == filmStripMode)
    {
        style.drawing = Drawing::filmStrip;
        style.imageName = defaultStripName;
    }
    else
    {
        style.drawing = Drawing::vectorArc;
    }
    return style;
}

RotaryKnob::Style RotaryKnob::knobForValueBox (const juce::String& imageName)
{
    Style style;
    style.drawing = Drawing::filmStrip;
    style.imageName = imageName;
    style.popupDisplay = false;
    style.mouseExitToParent = true;
    return style;
}

RotaryKnob::Style RotaryKnob::plainKnobForValueBox()
{
    // The empty name replaces the default "knob", so the constructor loads no picture for a ring
    // that is drawn as a path.
    auto style = knobForValueBox ({});
    style.drawing = Drawing::gradientRing;
    style.rotaryRange = RotaryRange{PlainKnob::startAngle, PlainKnob::endAngle, true};
    return style;
}

RotaryKnob::RotaryKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int mode)
    : RotaryKnob (tree, parameterId, styleForMode (mode))
{
}

RotaryKnob::RotaryKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, Style knobStyle)
    : lookAndFeel ({}, knobStyle.drawing), style (std::move (knobStyle))
{
    lookAndFeel.ringColour = style.ringColour;
    // Without a track colour the inherited trackColour keeps its default and is not used, because
    // drawsTrack stays false.
    lookAndFeel.drawsTrack = style.trackColour.has_value();
    if (style.trackColour.has_value())
        lookAndFeel.trackColour = *style.trackColour;
    if (style.imageName.isNotEmpty())
        lookAndFeel.knobImage =
            FilmStrip::fromResource (style.imageName, style.frameCount, style.firstFrame, style.squareSource);

    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    if (style.rotaryRange.has_value())
        setRotaryParameters (style.rotaryRange->startAngle, style.rotaryRange->endAngle, style.rotaryRange->stopAtEnd);

    bound = tree.getParameter (parameterId) != nullptr;
    // The attachment gives the slider the parameter's range, text conversion and current value, so
    // stepSliderDrag below works on a slider that is already set up.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, *this);
    orvane::Parameters::stepSliderDrag (*this, tree.getParameter (parameterId));

    // The vector arc falls back to this white when the style has no ringColour.
    setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
    setLookAndFeel (&lookAndFeel);

    // With a null parent the bubble opens as its own desktop window; showValuePopupOn replaces
    // that with a parent component.
    if (style.popupDisplay)
        setPopupDisplayEnabled (true, true, nullptr, popupHoverTimeoutMs);
}

RotaryKnob::~RotaryKnob()
{
    // Members are destroyed before the Slider base, which would otherwise still refer to a
    // destroyed look-and-feel.
    setLookAndFeel (nullptr);
}

bool RotaryKnob::hitTest (int x, int y)
{
    return hitRectangle.contains (x, y);
}

void RotaryKnob::resized()
{
    juce::Slider::resized();
    // The rectangle is empty before the first resize, so hitTest refuses every point until then.
    hitRectangle = style.hitArea.resolve (getWidth(), getHeight());
}

void RotaryKnob::mouseExit (const juce::MouseEvent& event)
{
    juce::Slider::mouseExit (event);
    // The event is passed on unchanged, so its coordinates are still relative to the knob and not
    // to the parent.
    if (style.mouseExitToParent)
        if (auto* parent = getParentComponent())
            parent->mouseExit (event);
}

//==============================================================================
RotaryKnob::RotaryKnobLookAndFeel::RotaryKnobLookAndFeel (FilmStrip strip, Drawing kind)
    : knobImage (std::move (strip)), drawing (kind)
{
}

RotaryKnob::RotaryKnobLookAndFeel::~RotaryKnobLookAndFeel() = default;

juce::Path RotaryKnob::RotaryKnobLookAndFeel::arcPath (int x, int y, int width, int height, float sliderPos,
                                                       float rotaryStartAngle, float rotaryEndAngle)
{
    juce::Path path;
    // Bounds of 40 x 60 give min(20, 30) - 2 = 18; a side of 4 pixels or less gives no arc.
    const auto radius = juce::jmin (static_cast<float> (width) * 0.5f, static_cast<float> (height) * 0.5f) - 2.0f;
    if (radius <= 0.0f)
        return path;

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Position 0 yields exactly the start angle, so the knob at its minimum shows no arc rather
    // than a segment without sweep.
    if (angle == rotaryStartAngle)
        return path;

    // Centres the circle in the bounds: for 40 x 60 at (0, 0) the radius 18 gives the square {2,
    // 12, 36, 36}. The open centre has radius 0.88 x 18 = 15.84, leaving a band about 2.2 pixels
    // wide.
    path.addPieSegment (static_cast<float> (x) + static_cast<float> (width) * 0.5f - radius,
                        static_cast<float> (y) + static_cast<float> (height) * 0.5f - radius, 2.0f * radius,
                        2.0f * radius, rotaryStartAngle, angle, innerCircleProportion);
    return path;
}

void RotaryKnob::RotaryKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                          float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                          juce::Slider& slider)
{
    switch (drawing)
    {
    case Drawing::filmStrip:
        knobImage.draw (g, {x, y, width, height}, static_cast<double> (sliderPos));
        break;

    case Drawing::rotatedImage:
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto& image = knobImage.image;
        // Also keeps the scale below from dividing by a zero image size.
        if (!image.isValid() || width <= 0 || height <= 0)
            break;
        // An angle of 0 or a full turn shows the picture as drawn: a range of 1.2 pi to 2.8 pi
        // gives 2 pi at position 0.5.
        const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
        const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
        // The order matters: the picture is scaled at the origin, moved into the bounds and only
        // then turned about their centre. A 200 x 200 picture in 50 x 50 bounds is scaled by 0.25.
        g.drawImageTransformed (image, juce::AffineTransform::scale (bounds.getWidth() / (float)image.getWidth(),
                                                                     bounds.getHeight() / (float)image.getHeight())
                                           .translated (bounds.getX(), bounds.getY())
                                           .rotated (angle, bounds.getCentreX(), bounds.getCentreY()));
        break;
    }

    case Drawing::gradientRing:
        if (ringColour.has_value())
            g.setColour (*ringColour);
        else
            g.setGradientFill (PlainKnob::RotaryKnobLookAndFeel::gradientFor (x, y, width, height));
        g.fillPath (PlainKnob::RotaryKnobLookAndFeel::ringPath (x, y, width, height, sliderPos, rotaryStartAngle,
                                                                rotaryEndAngle));
        break;

    case Drawing::vectorArc:
    default:
    {
        const auto colour = ringColour.value_or (slider.findColour (juce::Slider::thumbColourId));
        if (drawsTrack)
        {
            // Set on every paint, since the colour may come from the slider's thumb colour, which
            // can change. The base class then draws both rings, and arcPath is not used.
            arcColour = colour;
            PlainKnobLookAndFeel::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle,
                                                    rotaryEndAngle, slider);
            break;
        }
        g.setColour (colour);
        g.fillPath (arcPath (x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle));
        break;
    }
    }
}

//==============================================================================
void showValuePopupOn (juce::Slider& slider, juce::Component& parent)
{
    // Replaces the popup settings made in a knob's constructor, so it also turns the popup on for
    // a style that left it off.
    slider.setPopupDisplayEnabled (true, true, &parent, RotaryKnob::popupHoverTimeoutMs);
}
} // namespace orvane
