#pragma once

#include "framework/ui/kit/EnabledButton.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/Knobs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tobrin
{
/** The frequency text of the frequency knob: the value rounded to a whole number, "Hz" below
    1000 (118.6 shows "119 Hz"), thousands with one decimal place and " KHz" from there on. */
juce::String hertzText (float value);

/** The oversampling button, shared with the amplifier products. */
using Enabled = orvane::EnabledButton;

/** The punch switch, cut from "SwitchTobrin"; only its central block (30, 30, 42, 38) takes the mouse. */
class AdvancedSwitch final : public orvane::OrvaneImageToggleButton
{
public:
    AdvancedSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);

    static juce::Rectangle<int> offImageArea() { return {656, 0, 656, 660}; }
    static juce::Rectangle<int> onImageArea() { return {0, 0, 656, 660}; }
    static juce::Rectangle<int> clickArea() { return {30, 30, 42, 38}; }
};

namespace classics::TOBRIN
{
/** The large film-strip knob ("tobrin_knob") showing 0 to 100 %: knob (1, 30, 110, 110), value box
    (57, 10, 46, 30), taking the mouse in (16, 26, 100, 100). */
class BigPercentage final : public orvane::OrvaneRotaryKnobWithTextBox
{
public:
    BigPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void resized() override;
};

/** The frequency knob ("tobrin_knob") showing 33 to 119 Hz: knob (3, 32, 90, 90), value box
    (46, 8, 54, 30), taking the mouse in (29, 37, 86, 86). */
class BigHz final : public orvane::OrvaneRotaryKnobWithTextBox
{
public:
    BigHz (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void resized() override;
};

/** The small vector knob of the blend, its ring in 0xAAC95F45, showing 0 to 100 % on its right:
    knob (0, 16, 46, 46), value box (53, 24, 50, 30); the knob takes the mouse. */
class PlainPercentageOnRight final : public orvane::OrvaneRotaryKnobWithTextBox
{
public:
    PlainPercentageOnRight (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void resized() override;
};

/** The picture fader of the input and output gains, showing -12 to +12 dB. The panel tilts the
    whole widget; the value box turns back by the opposite angle, so that its text stays level.
    orientation 0: a fader on the left of the panel (tilted by -0.32 rad), 1: on the right (+0.255 rad). */
class TobrinVerticalSlider final : public orvane::OrvaneVerticalSliderWithTextBox
{
public:
    /** Draws the track "VerticalSliderBackground" into (13, 10, 17, 172), the head "tobrin slider head"
        into (0, position - 15, 45, 25) and a 2-pixel white line from below the head to the foot. */
    class TobrinSliderLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        TobrinSliderLookAndFeel();
        ~TobrinSliderLookAndFeel() override;

        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
        /** The travel: the slider's height less at most 30 pixels at the top and 20 at the foot; no text box. */
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        /** The white line a head position gives: (21, sliderPos + 4, 2, maxSliderPos - sliderPos), whole pixels. */
        static juce::Rectangle<int> lineFor (float sliderPos, float maxSliderPos);

        juce::Image headImage;
        juce::Image trackImage;
    };

    TobrinVerticalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int orientation);
    ~TobrinVerticalSlider() override;

    void resized() override;

    /** The value box's turn for an orientation, radians. */
    static float textBoxAngleFor (int orientation) noexcept { return orientation == 1 ? -0.255f : 0.32f; }

    int orientation;
    TobrinSliderLookAndFeel sliderLookAndFeel;
};
} // namespace classics::TOBRIN
} // namespace tobrin
