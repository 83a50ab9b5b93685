#pragma once

#include "YuvikProcessor.h"

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/ProductFrameEditor.h"
#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/kit/VUMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace yuvik
{
/** The needle's position in thousandths of a turn for a gain reduction in dB: 543 at 0 dB and
    above (and for a value that is not a number), 424 at -20 dB and below, piecewise linear
    through 532, 519, 513, 506, 490, 472 and 455 at -1, -2, -2.5, -3, -5, -7 and -10 dB. */
int needlePositionFor (float gainReductionDb) noexcept;

/** The gain-reduction needle's ballistics: a deeper reduction moves the needle at once, a
    recovery glides there in ten steps; one step per paint. */
struct NeedleBallistics
{
    /** Starts from the reading at opening, so that the needle swings in to its position over the
        first ten paints: the reading itself where it lies within one turn (0 to 1), else 0. */
    void reset (float gainReductionDb) noexcept;
    /** The position (a fraction of a turn) to draw for the present reduction; one step per call. */
    float next (float gainReductionDb) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoother;
    float previous = 0.0f;
    static constexpr int stepsToTarget = 10;
};

/** The look of the Bypass and AutoGain switches: "LED OFF.png" while off, "LED ON.png" while on,
    fitted to the bounds, the whole switch taking the mouse; a press with Ctrl held is ignored. */
orvane::ImageToggleButton::Look switchLook();

/** The style of a knob by mode: 1 the film strip "knob LEFT.png", 2 "knob RIGHT.png" (121 frames,
    each drawn at the strip's height / 121), any other mode the plain ring in a lighter accent
    colour over a dark track; all over the same rotary range, the value popup left to the panel. */
orvane::RotaryKnob::Style knobStyle (int mode);

/** The four-position mode selector: one picture per position ("Frame 1.png" .. "Frame 4.png"), a
    press selects by its height (y 24-52, 53-80, 81-107, 108-135) inside one change gesture.
    Parameter changes from any thread repaint it on the message thread. */
class ModeSelector final : public juce::Component,
                           private juce::AudioProcessorParameter::Listener,
                           private orvane::MessageThreadUpdater
{
public:
    explicit ModeSelector (juce::AudioProcessorValueTreeState& tree);
    ~ModeSelector() override;

    /** The choice a press at that local height selects, or -1. */
    static int choiceAtHeight (int y) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::array<juce::Image, 4> images;
    juce::RangedAudioParameter* parameter = nullptr;

private:
    void parameterValueChanged (int, float) override { triggerAsyncUpdate(); }
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override { repaint(); }
};

/** Yuvik's level meter: the kit's meter with two solid, outlined bars (left and right levels, -60
    to 0 dB, each 0.37 of the width at the two edges) in the accent colour, each gliding to its
    level over five paints; it starts full. Its owner repaints it. */
class VUMeter final : public orvane::VUMeter
{
public:
    VUMeter (const std::atomic<float>* shown, const std::atomic<float>* left, const std::atomic<float>* right);
};

/** The panel at its design size of 500 x 625: background, switches, knobs, mode selector, two
    meters with their dB readouts, the gain-reduction needle and the preset bar; every 50 ms it
    repaints the meters, readouts and needle only. Message thread. */
class YuvikPanel final : public juce::Component, private juce::Timer
{
public:
    YuvikPanel (juce::AudioProcessorValueTreeState& state, orvane::PresetManager& presets, VUMeterState& meters,
                MorphedValues& morphed, juce::Atomic<float>& gainReduction);
    explicit YuvikPanel (YuvikPlugin& plugin);
    ~YuvikPanel() override;

    /** The panel table ("resources/panel.txt"). */
    static const orvane::PanelLayout& layout();

    /** The Speed knob's text: "Attack: A | Release: R", whole numbers. */
    static juce::String speedText (float attackMs, float releaseMs);
    /** The Ratio knob's text: "Ratio: " and one decimal. */
    static juce::String ratioText (float ratio);
    /** A readout's text for a shown level (linear): its dB + 3 with one decimal and " dB". */
    static juce::String readoutText (float level);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Rectangle<int> getRepaintArea() const noexcept { return repaintArea; }

    std::unique_ptr<orvane::GlobalPresetBox> presetBox;
    std::unique_ptr<VUMeter> inputMeter, outputMeter;
    std::unique_ptr<orvane::ImageToggleButton> bypassSwitch, autoGainSwitch;
    std::unique_ptr<orvane::RotaryKnob> inGainKnob, outGainKnob, speedKnob, ratioKnob, blendKnob, widthKnob;
    std::unique_ptr<ModeSelector> modeSelector;
    NeedleBallistics needle;
    juce::Image background, needleImage, blendWidthImage, fastSlowImage;

private:
    void timerCallback() override;

    juce::AudioProcessorValueTreeState& state;
    VUMeterState& meterState;
    MorphedValues& morphedValues;
    juce::Atomic<float>& gainReduction;
    juce::Rectangle<int> inputReadout{3, 460, 62, 50}, outputReadout{436, 460, 62, 80}, repaintArea;
};

/** The plug-in window: the frame's 500 x 625 editor holding the panel, in Yuvik's accent colour. */
class YuvikAudioProcessorEditor final : public orvane::ProductFrameEditor<YuvikAudioProcessor, YuvikPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF472272;

    explicit YuvikAudioProcessorEditor (YuvikAudioProcessor& processor);
};
} // namespace yuvik
