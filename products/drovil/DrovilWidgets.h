#pragma once

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/Knobs.h"
#include "framework/ui/kit/StyledKnob.h"
#include "framework/ui/kit/VUMeter.h"
#include "framework/ui/presetbar/PresetBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace drovil
{
/** The product's picture switches: where each cuts its pictures from its image. */
namespace sprites
{
inline const orvane::SpriteCut onOff{"MainOnOff", {0, 0, 170, 114}, {0, 114, 170, 114}, {8, 2, 62, 44}};
inline const orvane::SpriteCut oversampling{"Oversampling", {0, 116, 328, 114}, {0, 0, 328, 114}, {5, 7, 122, 44}};
inline const orvane::SpriteCut clipper{"clipper_button", {0, 114, 320, 115}, {0, 0, 320, 115}, {4, 7, 122, 44}};
inline const orvane::SpriteCut lampOn{"button-light", {4, 5, 239, 255}, {4, 5, 239, 255}, {48, 30, 22, 22}};
inline const orvane::SpriteCut lampOff{"button-light", {34, 205, 149, 212}, {34, 205, 149, 212}, {48, 44, 22, 22}};
inline const orvane::SpriteCut leverOn{"Button-On", {0, 0, 105, 105}, {0, 0, 105, 105}, {27, 27, 51, 51}};
inline const orvane::SpriteCut leverOff{"Button-Off", {0, 0, 105, 105}, {0, 0, 105, 105}, {27, 27, 51, 51}};
inline const orvane::SpriteCut styleOn{"Button-On", {0, 0, 105, 105}, {0, 0, 105, 105}, {32, 32, 41, 41}};
inline const orvane::SpriteCut styleOff{"Button-Off", {0, 0, 105, 105}, {0, 0, 105, 105}, {32, 32, 41, 41}};
} // namespace sprites

/** The product's film-strip knobs: strip, knob, value box and hit rectangle. */
namespace knobs
{
// {knob bounds, value-box bounds, hit rectangle, film strip}
inline const orvane::KnobStyle big{{23, 30, 88, 88}, {25, 2, 80, 32}, {30, 23, 88, 88}, "vombel_knob"};
inline const orvane::KnobStyle small{{25, 26, 38, 38}, {13, 0, 60, 30}, {25, 26, 38, 38}, "vombel_knob"};
inline const orvane::KnobStyle threshold{{-7, 17, 121, 121}, {0, 0, 90, 30}, {0, 28, 102, 102}, "brisol_knob"};
inline const orvane::KnobStyle glowSlider{{-28, 0, 157, 155}, {23, 10, 55, 30}, {16, 43, 65, 23}, "slider-glow"};

/** The blend knob: the kit's vector ring in 0xFF6B6B6B with its percentage below it. */
juce::String blendText (float percent);
inline const orvane::KnobStyle blend{{0, 0, 46, 47}, {0, 68, 50, 30}, {}, nullptr, juce::Colour (0xFF6B6B6B), blendText};

/** One knob of the panel: its parameter, style, text range, unit and decimals. */
struct Row
{
    const char* parameterId;
    const orvane::KnobStyle* style;
    float minimum, maximum;
    const char* unit;
    int decimals;
};

/** Every styled knob of the panel, in construction order. */
inline const Row rows[]{
    {"Input", &big, -12.0f, 12.0f, "dB", 1},     {"Output", &big, -12.0f, 0.0f, "dB", 1},
    {"SCF", &small, 30.0f, 150.0f, "Hz", 0},     {"Thresh", &threshold, -23.0f, 0.0f, "dB", 1},
    {"Attack", &small, 26.0f, 395.0f, "ms", 0},  {"Ratio", &small, 1.2f, 8.0f, "", 1},
    {"Release", &small, 7.0f, 183.0f, "ms", 0},  {"TapeTube", &glowSlider, 0.0f, 100.0f, "", 0},
    {"MSMatrix", &glowSlider, 0.0f, 100.0f, "", 0},
};
} // namespace knobs

/** The preset bar: the kit's preset box with its text centred over the whole list, previous and
    next stacked in one column beside it, then save and delete; nothing takes the keyboard focus. */
class DrovilStackPresetBox final : public orvane::PresetBox
{
public:
    DrovilStackPresetBox (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& manager);
    ~DrovilStackPresetBox() override;

    /** The look-and-feel whose list text fills the list, centred, height 12, kerning 0.15. */
    struct WiderLookAndFeel final : public orvane::CustomLookAndFeel
    {
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    };

    WiderLookAndFeel widerLookAndFeel;
};

/** The gain-reduction meter: two film-strip bars of the per-channel gain reduction over 6 dB
    ("VuScale" on) or 20 dB, the matching scale picture and an "LR" or "MS" label ("MidSideOn").
    A click toggles "VuScale". Message thread; parameter changes arrive from any thread and are
    applied asynchronously. */
class GRMS final : public juce::Component,
                   public juce::AudioProcessorValueTreeState::Listener,
                   public orvane::MessageThreadUpdater
{
public:
    GRMS (juce::AudioProcessorValueTreeState& tree, const std::atomic<float>& leftDb, const std::atomic<float>& rightDb,
          const std::atomic<float>& spareDb);
    ~GRMS() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    bool isZoomed() const noexcept { return vuScale != nullptr && vuScale->get(); }
    bool showsMidSide() const noexcept { return midSide != nullptr && midSide->get(); }

    juce::AudioProcessorValueTreeState& tree;
    juce::Image zoomScale, normScale, lrLabel, msLabel;
    orvane::VUMeter meter;
    juce::AudioParameterBool* vuScale = nullptr;
    juce::AudioParameterBool* midSide = nullptr;
};
} // namespace drovil
