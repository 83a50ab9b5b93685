#pragma once

#include "framework/ui/filmstrip/FilmStrip.h"
#include "framework/ui/filmstrip/HitArea.h"
#include "framework/ui/kit/KnobLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace orvane
{
/** A rotary knob bound to one parameter of the tree, drawn as one frame of a film strip, as a
    vector arc or as one picture turned to the knob's angle.

    Style `Style` gathers how the products' knobs differ: the picture and how its frames are cut,
    the area that takes the mouse, the value popup, whether leaving the knob is passed on to the
    parent (knobs inside a widget that shows a value box), and the rotary range. An id the tree
    does not know gives a knob that draws and drags but changes no parameter. Message thread. */
class RotaryKnob : public juce::Slider
{
public:
    enum class Drawing
    {
        filmStrip,    ///< one frame of the strip, scaled into the bounds
        vectorArc,    ///< a ring segment from the start angle to the value, in the thumb colour (or
                      ///< Style::ringColour), over a track ring when Style::trackColour is set
        rotatedImage, ///< the whole picture stretched to the bounds and turned by the value's angle
        gradientRing  ///< PlainKnob's gradient-filled ring segment from the start angle to the value
    };

    struct RotaryRange
    {
        float startAngle = 0.0f; ///< radians
        float endAngle = 0.0f;   ///< radians
        bool stopAtEnd = true;
    };

    struct Style
    {
        Drawing drawing = Drawing::filmStrip;
        /** The picture's resource name without ".png". */
        juce::String imageName;
        /** How the film strip is cut (see FilmStrip): 0 = square frames. */
        int frameCount = 0;
        int firstFrame = 0;
        bool squareSource = true;
        HitArea hitArea;
        /** Shows the value in a bubble while dragging and on hover (2000 ms time-out). */
        bool popupDisplay = true;
        /** Passes mouseExit on to the parent component. */
        bool mouseExitToParent = false;
        /** The rotary range; the slider's default when empty. */
        std::optional<RotaryRange> rotaryRange;
        /** The gradient ring and the vector arc filled in this one colour instead of the gradient
            or the thumb colour. */
        std::optional<juce::Colour> ringColour;
        /** The vector arc drawn over a ring in this colour spanning the whole rotary range (the
            kit's plain ring: both rings on the same square, the value ring in ringColour or the
            thumb colour). */
        std::optional<juce::Colour> trackColour;
    };

    /** Popup time-out after the mouse leaves, in milliseconds. */
    static constexpr int popupHoverTimeoutMs = 2000;
    /** The mode that draws the film strip in the mode constructor. */
    static constexpr int filmStripMode = 1;
    /** The picture of the mode constructor's film strip. */
    static constexpr const char* defaultStripName = "Knob";
    /** Proportion of the radius left open inside the arc. */
    static constexpr float innerCircleProportion = 0.88f;

    /** Mode 1: the film strip "Knob" (square frames); any other mode: the vector arc. */
    static Style styleForMode (int mode);
    /** The knob of the widgets with a value box: always the film strip (square frames), no value
        popup, mouseExit passed on to the parent. */
    static Style knobForValueBox (const juce::String& imageName = "knob");
    /** The same knob drawn and turned as PlainKnob: the gradient ring over PlainKnob's sweep. */
    static Style plainKnobForValueBox();

    RotaryKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int mode);
    RotaryKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, Style style);
    /** Removes the look-and-feel first, then releases it and the attachment. */
    ~RotaryKnob() override;

    bool hitTest (int x, int y) override;
    void resized() override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** True when the knob is attached to a parameter. */
    bool isBound() const noexcept { return bound; }
    const Style& getStyle() const noexcept { return style; }
    /** The area that takes the mouse, as computed at the last resize. */
    juce::Rectangle<int> getHitArea() const noexcept { return hitRectangle; }

    /** The knob's look-and-feel: its own rotary drawing, and the kit's value bubble (a black
        rounded body with a white outline, no arrow). */
    class RotaryKnobLookAndFeel : public PlainKnobLookAndFeel
    {
    public:
        RotaryKnobLookAndFeel (FilmStrip strip, Drawing drawing);
        ~RotaryKnobLookAndFeel() override;

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        /** The arc of the vector drawing: radius min(width, height) / 2 - 2, centred in the bounds,
            from the start angle to start + p (end - start). Empty when the radius is not positive. */
        static juce::Path arcPath (int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                                   float rotaryEndAngle);

        FilmStrip knobImage;
        Drawing drawing;
        std::optional<juce::Colour> ringColour;
        /** The vector arc is drawn as the plain ring, over a track in `trackColour`. */
        bool drawsTrack = false;
    };

    RotaryKnobLookAndFeel& getKnobLookAndFeel() noexcept { return lookAndFeel; }

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    RotaryKnobLookAndFeel lookAndFeel;
    Style style;
    juce::Rectangle<int> hitRectangle;
    bool bound = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnob)
};

/** Shows the slider's value in a bubble on parent while it is dragged and on hover (time-out
    RotaryKnob::popupHoverTimeoutMs), so that the bubble is not cut at the slider's own bounds. */
void showValuePopupOn (juce::Slider& slider, juce::Component& parent);

/** The knob, its value shown in a bubble on parent (showValuePopupOn). */
template <typename Knob> std::unique_ptr<Knob> withValuePopupOn (std::unique_ptr<Knob> knob, juce::Component& parent)
{
    showValuePopupOn (*knob, parent);
    return knob;
}
} // namespace orvane
