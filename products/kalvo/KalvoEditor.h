#pragma once

#include "KalvoProcessor.h"
#include "KalvoWidgets.h"

#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/RedLed.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kalvo
{
/** The panel at its design size of 500 x 625 pixels: the background picture, the picture preset
    bar, the input and output bar meters with their dB readouts, the needle meter and twelve
    controls. Its timer repaints only the meters, the readouts and the needle, every 50 ms.
    Message thread. */
class MainPanel final : public orvane::OrvaneMainPanel
{
public:
    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        background shows. */
    static const orvane::PanelLayout& layout();

    void resized() override;
    void timerCallback() override;

    std::unique_ptr<PngPresetBox> presetBox;
    std::unique_ptr<orvane::classics::RedLed> bypassLed;
    std::unique_ptr<orvane::classics::RedLed> oversamplingLed;
    std::unique_ptr<orvane::classics::RedLed> autoGainLed;
    std::unique_ptr<orvane::classics::RedLed> mojoOnLed;
    std::unique_ptr<orvane::classics::RedLed> subOnLed;
    std::unique_ptr<classics::YUVIK::BigDB> inputKnob;
    std::unique_ptr<classics::YUVIK::BigDB> outputKnob;
    std::unique_ptr<classics::YUVIK::SmallPercentage> mojoKnob;
    std::unique_ptr<classics::YUVIK::SmallPercentage> subKnob;
    std::unique_ptr<ModeSelector> vuTypeSelector;
    std::unique_ptr<ModeSelector> clipTypeSelector;
    std::unique_ptr<classics::Plain::PercentageOnRight> blendKnob;
    std::unique_ptr<KalvoNeedleComponent2> needleMeter;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between half and twice the stored size at the stored aspect ratio; it records its size in the
    processor and in the state. It tells the host of no parameter under the mouse. Message thread. */
class AudioPluginAudioProcessorEditor final
    : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF1C7882;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);
};
} // namespace kalvo
