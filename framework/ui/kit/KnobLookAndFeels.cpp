/*
 * Paints rotary sliders either as two vector ring segments or as one frame copied from a vertical
 * film strip. For the strip, setFilmStrip stores the image together with its frame count and frame
 * step, and each paint turns the slider position into a frame index and that into a source
 * rectangle. These values depend on one another, so change them through setFilmStrip. It does not
 * repaint, so a new strip shows at the slider's next paint.
 */
#include "framework/ui/kit/KnobLookAndFeels.h"

#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace orvane
{
juce::Rectangle<float> PlainKnobLookAndFeel::knobSquare (int x, int y, int width, int height)
{
    // For an area (10, 0, 34, 34), r = 17 - 2 = 15 and the square is (12, 2, 30, 30). A shorter
    // side of 4 or less gives no positive size, and drawRotarySlider then draws nothing.
    const auto r = juce::jmin (0.5f * static_cast<float> (width), 0.5f * static_cast<float> (height)) - 2.0f;
    return {static_cast<float> (x) + 0.5f * static_cast<float> (width) - r,
            static_cast<float> (y) + 0.5f * static_cast<float> (height) - r, 2.0f * r, 2.0f * r};
}

juce::Range<float> PlainKnobLookAndFeel::valueArc (float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                   bool reversed)
{
    // With angles 1 to 5 and position 0.25 the current angle is 2, so the arc is 1 to 2, or 2 to 5
    // when reversed. The end angle must not be below the start, because juce::Range would then
    // collapse the arc to nothing.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    return reversed ? juce::Range<float> (angle, rotaryEndAngle) : juce::Range<float> (rotaryStartAngle, angle);
}

void PlainKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto square = knobSquare (x, y, width, height);
    if (square.getWidth() <= 0.0f)
        return;

    juce::Path track;
    track.addPieSegment (square, rotaryStartAngle, rotaryEndAngle, innerCircleProportion);
    g.setColour (trackColour);
    g.fillPath (track);

    const auto arc = valueArc (sliderPos, rotaryStartAngle, rotaryEndAngle, reversedArc);
    juce::Path value;
    value.addPieSegment (square, arc.getStart(), arc.getEnd(), innerCircleProportion);
    g.setColour (arcColour);
    g.fillPath (value);
}

void PlainKnobLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                       const juce::Rectangle<float>& body)
{
    // The rounded corners leave pixels unpainted, so the bubble must let what lies behind it show
    // through.
    bubble.setOpaque (false);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (body, 8.0f);
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (body, 7.0f, 1.25f);
}

//==============================================================================
void OrvaneKnobLookAndFeel::setFilmStrip (const juce::String& resourceName, const juce::Image& strip)
{
    filmStrip = strip;
    // Undoes the mode set by the other overload when a look is reused.
    fullFrameHeight = false;

    // The table's count wins over the picture's shape. Without an entry, a 64 x 640 strip holds
    // 640 / 64 = 10 frames. The count stays at least 1 because it divides the strip height below.
    if (const auto count = ChainIds::findKnobFrameCount (resourceName))
        frameCount = juce::jmax (1, *count);
    else if (strip.isValid() && strip.getWidth() > 0)
        frameCount = juce::jmax (1, strip.getHeight() / strip.getWidth());
    else
        frameCount = 1;

    frameHeight = strip.isValid() ? strip.getHeight() / frameCount : 0;
}

void OrvaneKnobLookAndFeel::setFilmStrip (const juce::Image& strip, int frames)
{
    filmStrip = strip;
    frameCount = juce::jmax (1, frames);
    frameHeight = strip.isValid() ? strip.getHeight() / frameCount : 0;
    fullFrameHeight = true;
}

int OrvaneKnobLookAndFeel::frameIndexFor (float sliderPos) const noexcept
{
    const auto last = juce::jmax (0, frameCount - 1);
    // NaN and infinities become 0 before the conversion to int, which is undefined for them. The
    // product is truncated, not rounded: with 121 frames, 0.5 gives 60, 0.999 gives 119 and 1
    // gives 120.
    const auto position = std::isfinite (sliderPos) ? juce::jlimit (0.0f, 1.0f, sliderPos) : 0.0f;
    const auto index = static_cast<int> (static_cast<float> (last) * position);
    return juce::jlimit (0, last, index);
}

juce::Rectangle<int> OrvaneKnobLookAndFeel::sourceRectFor (float sliderPos) const noexcept
{
    const auto w = filmStrip.getWidth();
    // The step and the drawn height can differ: with width 64 and step 66, frame 3 starts at row
    // 198 and is 64 high, leaving two rows undrawn.
    return {0, frameIndexFor (sliderPos) * frameHeight, w, fullFrameHeight ? frameHeight : w};
}

void OrvaneKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float, float, juce::Slider&)
{
    // The step is 0 when the strip has fewer rows than frames, for example 100 rows for 121
    // frames.
    if (!filmStrip.isValid() || frameHeight <= 0)
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto source = sourceRectFor (sliderPos);
    g.drawImage (filmStrip, x, y, width, height, source.getX(), source.getY(), source.getWidth(), source.getHeight());
}
} // namespace orvane
