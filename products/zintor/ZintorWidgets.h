#pragma once

#include "framework/ui/presetbar/PresetBox.h"
#include "framework/ui/valuebox/MsecTextbox.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace zintor
{
/** The preset bar: the 29 preset parameters, black text on "PRESETS"; the ten character switches
    do not mark the preset modified (their choices do). */
class ZintorPresetBox final : public orvane::PresetBox
{
public:
    ZintorPresetBox (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& manager);
    ~ZintorPresetBox() override;
};

/** A vertical fader bound to one parameter, drawn as the thumb picture "Slider head.png" only (at a
    quarter of its size, its top edge at the slider position); the bottom 70 pixels lie outside
    the track. A click on the track does not jump the value. Message thread. */
class SimpleVerticalSlider : public juce::Slider
{
public:
    SimpleVerticalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    ~SimpleVerticalSlider() override;

    class SimpleVerticalSliderLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        SimpleVerticalSliderLookAndFeel();
        ~SimpleVerticalSliderLookAndFeel() override;

        /** A black body with corner 8 and a white outline (corner 7, 1.25 thick). */
        void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                         const juce::Rectangle<float>& body) override;
        /** The thumb only, nothing when the picture is missing. */
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                               float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
        /** The track: (0, 0, width, height - min (height, 70)); no text box. */
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        /** The thumb's rectangle for a slider position (left x, top int (sliderPos - y), a quarter of the picture). */
        juce::Rectangle<int> thumbBounds (int x, int y, float sliderPos) const;

        juce::Image thumb;
    };

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    SimpleVerticalSliderLookAndFeel lookAndFeel;
};

/** The fader with a value box: a drag of 2 pixels or more shows the box disabled, a plain double
    click opens it for typing (all text selected), leaving the fader hides it. */
class VerticalSliderWithTextBox final : public SimpleVerticalSlider
{
public:
    VerticalSliderWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                               float maximum, const juce::String& suffix);
    ~VerticalSliderWithTextBox() override;

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** The box 51 x 30, centred. */
    void resized() override;

    orvane::MsecTextbox textBox;
};

/** The needle's angle in radians for a level in dB: piecewise linear through the meter's marks
    from (-20, -3.80) to (3, -2.43), constant outside them. */
float needleAngleFor (float level) noexcept;
} // namespace zintor
