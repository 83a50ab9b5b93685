#pragma once

#include "TobrinProcessor.h"
#include "TobrinWidgets.h"

#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/RedLed.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/presetbar/PresetBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tobrin
{
/** The panel at its design size of 500 x 625 pixels: the background picture, the preset bar, the
    input and output meters with their dB readouts, and one control per host parameter. Its timer
    repaints only the meters and the readouts, every 50 ms. Message thread. */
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

    std::unique_ptr<orvane::ModernPresetBox> presetBox;
    std::unique_ptr<orvane::classics::RedLed> bypassLed;
    std::unique_ptr<Enabled> oversamplingButton;
    std::unique_ptr<orvane::classics::RedLed> autoGainLed;
    std::unique_ptr<orvane::classics::RedLed> driveOnLed;
    std::unique_ptr<AdvancedSwitch> punchSwitch;
    std::unique_ptr<classics::TOBRIN::TobrinVerticalSlider> inputSlider;
    std::unique_ptr<classics::TOBRIN::TobrinVerticalSlider> outputSlider;
    std::unique_ptr<classics::TOBRIN::BigPercentage> driveKnob;
    std::unique_ptr<classics::TOBRIN::BigPercentage> resonanceKnob;
    std::unique_ptr<classics::TOBRIN::BigHz> frequencyKnob;
    std::unique_ptr<classics::TOBRIN::PlainPercentageOnRight> blendKnob;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between half and twice the stored size at the stored aspect ratio; it records its size in the
    processor and in the state. Message thread. */
class AudioPluginAudioProcessorEditor final
    : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF737373;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);

    /** The index of the host parameter whose id is the component's ID, or -1. */
    int getControlParameterIndex (juce::Component& component) override;
};
} // namespace tobrin
