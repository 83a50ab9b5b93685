#pragma once

#include "FrembleProcessor.h"

#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/valuebox/PlainKnob.h"
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"
#include "framework/ui/valuebox/SimpleHorizontalSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace fremble
{
/** The lo-fi reverb's front at its design size of 500 x 625: the background (drawn to cover the
    panel, centred), the preset box, two bar meters, three film-strip knobs with value boxes
    (reverb, lo-fi and compressor amounts), the two arc knobs (Blend, Width), the two gain sliders
    standing upright (minimum at the bottom) and seven LED toggles, of which "Spring" and "Plate"
    are a radio pair. Places come from the panel table (FrembleLayout.h). Its 50 ms timer repaints
    the meters. Message thread. */
class MainPanel final : public orvane::OrvaneMainPanel
{
public:
    static constexpr int designWidth = FrembleReverbAudioProcessor::defaultWidth;
    static constexpr int designHeight = FrembleReverbAudioProcessor::defaultHeight;
    /** The radio group of the "Spring" and "Plate" toggles. */
    static constexpr int reverbTypeRadioGroup = 12;

    explicit MainPanel (ReverbCore& core);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** The panel table ("resources/panel.txt"). */
    static const orvane::PanelLayout& layout();

    /** The slider bounds whose upright transform (a quarter turn anticlockwise, then (5, 29))
        shows the slider over `shown`. */
    static juce::Rectangle<int> uprightBoundsFor (juce::Rectangle<int> shown) noexcept;
    static juce::AffineTransform uprightTransform() noexcept;

    /** The control of the table's row of that name (null for none). */
    juce::Component* controlNamed (const char* name);

    std::unique_ptr<orvane::RotaryKnobWithTextBox> reverbAmountKnob, loFiAmountKnob, compressorAmountKnob;
    std::unique_ptr<orvane::PlainKnob> blendKnob, widthKnob;
    std::unique_ptr<orvane::ImageToggleButton> bypassButton, reverbOnButton, autoGainButton, loFiOnButton,
        compressorOnButton, springButton, plateButton;
    std::unique_ptr<orvane::SimpleHorizontalSlider> inGainSlider, outGainSlider;
    orvane::GlobalPresetBox presetBox;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable between half
    and twice the design size at its aspect ratio; it records its size in the processor and in the
    state. Message thread. */
class FrembleReverbAudioProcessorEditor final
    : public orvane::ScaledPanelEditor<FrembleReverbAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFFF378C8;

    explicit FrembleReverbAudioProcessorEditor (FrembleReverbAudioProcessor& processor);
};
} // namespace fremble
