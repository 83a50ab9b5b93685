#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** Draws a rotary slider as a vector ring (a dark background ring over the whole rotary range and
    a value ring in `arcColour`), and a slider's value bubble as a black rounded box with a white
    outline. Message thread. */
class PlainKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PlainKnobLookAndFeel() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    /** The knob square for a slider area: side 2r, r = min(width, height) / 2 - 2, centred. */
    static juce::Rectangle<float> knobSquare (int x, int y, int width, int height);

    /** The value ring's angles: start to the current angle, or the current angle to the end. */
    static juce::Range<float> valueArc (float sliderPos, float rotaryStartAngle, float rotaryEndAngle, bool reversed);

    /** Proportion of the knob radius left open in the middle of both rings. */
    static constexpr float innerCircleProportion = 0.88f;

    /** The value ring runs from the current angle to the end instead of from the start to it. */
    bool reversedArc = false;
    juce::Colour arcColour{0xFFFFFFFF};
    /** Colour of the background ring. */
    juce::Colour trackColour{0xFF191919};
};

/** Draws a rotary slider as one frame of a film strip: square frames stacked vertically, frame
    `index` = int((frameCount - 1) * sliderPos), the frames `frameHeight` apart. An empty strip, or
    one without a frame step, draws nothing. */
class OrvaneKnobLookAndFeel : public PlainKnobLookAndFeel
{
public:
    OrvaneKnobLookAndFeel() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** Chooses the strip: the frame count from the knob film-strip table, or, for a strip the table
        does not know, the count of square frames the picture holds (height / width, at least 1);
        `frameHeight` = strip height / count (0 for an empty strip). */
    void setFilmStrip (const juce::String& resourceName, const juce::Image& strip);
    /** Chooses a strip of a known frame count whose frames need not be square: each frame is
        drawn whole, at the strip's height / frames (see fullFrameHeight). */
    void setFilmStrip (const juce::Image& strip, int frames);

    /** The frame drawn at a slider position (0 to 1), clamped to the strip. */
    int frameIndexFor (float sliderPos) const noexcept;

    /** The strip rectangle drawn at a slider position: (0, index * frameHeight, w, w), or
        (0, index * frameHeight, w, frameHeight) with fullFrameHeight. */
    juce::Rectangle<int> sourceRectFor (float sliderPos) const noexcept;

    juce::Image filmStrip;
    int frameCount = 121;
    int frameHeight = 0;
    /** Draw each frame at the frame step's height rather than as a square of the strip's width. */
    bool fullFrameHeight = false;
};
} // namespace orvane
