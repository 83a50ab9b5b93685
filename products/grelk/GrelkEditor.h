#pragma once

#include "GrelkProcessor.h"

#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/kit/ProductFrameEditor.h"
#include "framework/ui/kit/VUMeter.h"
#include "framework/ui/valuebox/MsecTextbox.h"
#include "framework/ui/valuebox/PlainKnob.h"
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"

namespace grelk
{
/** Grelk's film-strip knob with a value box, in one of four layouts: the box over the knob's top
    at (34, 2, 60, 30), (43, 2, 42, 30) or (55, 2, 66, 30) (layouts 0 to 2), or across the full
    width above a knob shortened by up to 20 pixels (layout 3). Message thread. */
class FilmStripKnob final : public orvane::RotaryKnobWithTextBox
{
public:
    FilmStripKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int valueBoxLayout,
                   float displayMinimum, float displayMaximum, const juce::String& suffix);

    void resized() override;

    const int valueBoxLayout;
};

/** A small vector knob (PlainKnob's gradient ring) with its value box beside it (on the left for
    the blend, on the right for the output gain). A click on the knob shows the box, a double click
    opens it for typing (the caret at the end, nothing selected), leaving the knob hides it.
    Message thread. */
class PlainKnobWithTextBox final : public orvane::RotaryKnobWithTextBox
{
public:
    PlainKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                          float displayMinimum, float displayMaximum, const juce::String& suffix, bool textBoxOnLeft);

    const bool textBoxOnLeft;
};

/** One position of the gate ("PRE", "BOTH" or "POST"): shows its selected picture while
    "GateLocation" holds its index and sets that index, as one gesture, when clicked. Three of them
    act as one radio group through the parameter alone. Message thread. */
class GateSelectionButton final : public juce::DrawableButton
{
public:
    enum class Type
    {
        pre = 0,
        both = 1,
        post = 2
    };

    GateSelectionButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, Type type);
    ~GateSelectionButton() override;

    const Type type;

private:
    std::unique_ptr<juce::ParameterAttachment> parameterAttachment;
};

/** Grelk's panel at its design size of 500 x 625: nine knobs with value boxes, eight switches, the
    gate position buttons, the preset box and the two meters over the background picture, every
    place from the panel table. Its timer (16 ms) repaints the meters and fades the gate switch
    with this instance's input level: opaque at -96 dB and below, invisible at 0 dB while the gate
    is on; opaque while it is off. Message thread. */
class GrelkPanel final : public juce::Component, private juce::Timer
{
public:
    explicit GrelkPanel (GrelkPlugin& plugin);
    ~GrelkPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** One timer tick (also for tests). */
    void refresh();

    /** The gate switch's transparency byte for an input level and gate state. */
    static juce::uint8 gateIndicatorTransparency (float inputLevelDb, bool gateOn) noexcept;

    GrelkPlugin& plugin;
    juce::Image backgroundImage;
    orvane::VUMeter inputMeter, outputMeter;
    FilmStripKnob preDriveKnob, lowPassKnob, highPassKnob, timeKnob, preDelayKnob, gateKnob, postDriveKnob;
    PlainKnobWithTextBox blendKnob, outGainKnob;
    orvane::ImageToggleButton bypassButton, preDriveOnButton, filterOnButton, timeOnButton, preDelayOnButton,
        postDriveOnButton, gateOnButton;
    orvane::GlobalPresetBox presetBox;
    orvane::ImageToggleButton overSamplingButton;
    GateSelectionButton gatePreButton, gateBothButton, gatePostButton;

private:
    void timerCallback() override { refresh(); }

    juce::uint8 gateTransparency = 0;
};

using GrelkVerbAudioProcessorEditor = orvane::ProductFrameEditor<GrelkVerbAudioProcessor, GrelkPanel>;
} // namespace grelk
