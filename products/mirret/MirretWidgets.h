#pragma once

#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/Knobs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace mirret
{
/** The decibel text of the gain sliders: "+" above 0, the value to one decimal, " dB"
    (3.25 shows "+3.3 dB", -0.04 shows "0.0 dB"). */
juce::String sliderDecibelText (float value);

/** The percentage text of the knobs: rounded to one decimal, then shown whole, " %"
    (17.5 shows "17 %", 17.96 shows "18 %"). */
juce::String knobPercentText (float value);

/** An LED switch on a bool parameter, cut from "mirret_led"; only its 21 x 21 centre takes clicks. */
class MirretLed final : public orvane::OrvaneImageToggleButton
{
public:
    MirretLed (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);

    static juce::Rectangle<int> offImageArea() { return {31, 96, 334, 203}; }
    static juce::Rectangle<int> onImageArea() { return {31, 501, 334, 192}; }
    static juce::Rectangle<int> clickArea() { return {72, 72, 21, 21}; }
};

/** The large film-strip knob: knob (11, 0, 80, 80), value box (22, 85, 60, 30). */
class MirretBigKnob final : public orvane::OrvaneRotaryKnobWithTextBox
{
public:
    using OrvaneRotaryKnobWithTextBox::OrvaneRotaryKnobWithTextBox;
    void resized() override;
};

/** The small film-strip knob: knob (11, 38, 57, 57), value box (10, 12, 60, 30). */
class MirretSmallKnob final : public orvane::OrvaneRotaryKnobWithTextBox
{
public:
    using OrvaneRotaryKnobWithTextBox::OrvaneRotaryKnobWithTextBox;
    void resized() override;
};

/** A gain fader drawn as the "mirret_slider_head" picture over the panel's own track: the slider
    (13, 0, 45, height) takes the mouse, the decibel value box sits at the foot. */
class MirretVerticalSlider final : public orvane::OrvaneVerticalSliderWithTextBox
{
public:
    /** Draws only the fader head, stretched into (0, position - 20, 44.5, 42.5). */
    class MirretSliderLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        MirretSliderLookAndFeel();
        ~MirretSliderLookAndFeel() override;

        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
        /** The slider track: the height less at most 40 pixels at the foot and 8 at the top; no text box. */
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        juce::Image headImage;
    };

    MirretVerticalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minValue,
                          float maxValue);
    ~MirretVerticalSlider() override;

    void resized() override;

    MirretSliderLookAndFeel sliderLookAndFeel;
};
} // namespace mirret
