#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace pimbel
{
/** The echo-mode selector: a rotary knob bound to "EchoMode" that shows one of six fixed pointer
    positions of the knob strip "PimbelKnob" (frames 30, 45, 61, 77, 92, 107 for modes 1 to 6) and
    never a frame in between. Message thread. */
class EchoKonb final : public juce::Slider
{
public:
    EchoKonb (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    ~EchoKonb() override;

    /** The strip frame for an "EchoMode" value (its integer part; modes outside 2..6 show mode 1's). */
    static int frameForMode (double value) noexcept;

    class EchoKonbLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
        juce::Image strip;
    };

private:
    EchoKonbLookAndFeel lookAndFeel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

/** A level line of 97 LED frames ("led00.png" to "led96.png", frame n lit for a level n dB below
    full scale) showing one level value the audio thread writes. The panel repaints it. */
class LedLine final : public juce::Component
{
public:
    static constexpr int numFrames = 97;

    /** level: a linear level the audio thread stores (not owned; may be null, reads as silence). */
    explicit LedLine (const std::atomic<float>* level);

    void paint (juce::Graphics&) override;

    /** The frame a linear level shows: the integer part of -dB, 0 to 96 (96 for 0 or below). */
    static int frameForLevel (float level) noexcept;
    /** The frame the last paint drew. */
    int getLastFrame() const noexcept { return lastFrame; }

private:
    const std::atomic<float>* level;
    std::array<juce::Image, numFrames> frames;
    int lastFrame = numFrames - 1;
};
} // namespace pimbel
