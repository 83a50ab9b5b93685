#pragma once

#include "framework/ui/kit/KnobLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace orvane
{
/** The small knob that needs no picture: a rotary slider bound to one parameter, drawn as a
    gradient-filled (or one-colour) ring segment from the start angle to the value, over a sweep of 1.52 pi from
    1.25 pi, stopping at both ends. Shows its value in the kit's popup bubble. An id the tree does
    not know gives a knob that drags but changes no parameter. Message thread. */
class PlainKnob : public juce::Slider
{
public:
    /** 1.25 pi and 2.77 pi as stored floats. */
    static constexpr float startAngle = 3.9269910f;
    static constexpr float endAngle = 8.7022114f;
    static constexpr float innerCircleProportion = 0.88f;
    static constexpr int popupHoverTimeoutMs = 2000;

    PlainKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    /** Removes the look-and-feel first, then releases it and the attachment. */
    ~PlainKnob() override;

    bool isBound() const noexcept { return bound; }

    /** Fills the ring in one colour in place of the gradient. */
    void setSolidRingColour (juce::Colour colour);

    /** The gradient ring, and the kit's value bubble. */
    class RotaryKnobLookAndFeel : public PlainKnobLookAndFeel
    {
    public:
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        /** From (x + width / 4, y + 0.8 height) in 0xFFFADCB4 to (width / 2, height / 2) in
            0xFFD0D20E; the divisions are integer ones and the end point is not offset by x, y. */
        static juce::ColourGradient gradientFor (int x, int y, int width, int height);
        /** The ring segment: outer radius min(width, height) / 2 - 2, its square's corner at
            (x + width / 2 - r, y + height / 2 - r), from the start angle to start + p (end - start).
            Empty at the start or when the radius is not positive. */
        static juce::Path ringPath (int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                                    float rotaryEndAngle);

        /** The ring's one colour; the gradient when empty. */
        std::optional<juce::Colour> solidColour;
    };

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    RotaryKnobLookAndFeel lookAndFeel;
    bool bound = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlainKnob)
};
} // namespace orvane
