#pragma once

#include "BreloProcessor.h"
#include "BreloWidgets.h"

#include "framework/ui/kit/AmpKnobStyles.h"
#include "framework/ui/kit/EnabledButton.h"
#include "framework/ui/kit/ModeSelector.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/RedLedMoreRealistic.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/kit/VerticalAnimatedButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brelo
{
/** The amplifier front at its design size of 1110 x 569 pixels: the background of the chosen
    microphone ("background-cond" or "background-dyn"), the preset bar, the two level meters and
    fifteen controls placed from the panel table (BreloLayout.h). Its 50 ms timer moves the two slide
    switches' thumbs and repaints the meters. Message thread, except parameterChanged (any thread). */
class MainPanel final : public orvane::OrvaneMainPanel,
                        private juce::AudioProcessorValueTreeState::Listener,
                        private juce::AsyncUpdater
{
public:
    static constexpr int designWidth = AudioPluginAudioProcessor::defaultWidth;
    static constexpr int designHeight = AudioPluginAudioProcessor::defaultHeight;
    static constexpr juce::uint32 knobColour = 0xFF787878, meterColour = 0xFF929292;

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        backgrounds show, looked up by the control's name in layout::panelControls. */
    static const orvane::PanelLayout& layout();

    void resized() override;
    void timerCallback() override;

    /** The background the current microphone shows (may be invalid). */
    const juce::Image& currentBackground() const noexcept;

    BreloPresetBox presetBox;
    juce::Image condenserBackground, dynamicBackground;
    OrvanePlugin* plugin;
    juce::AudioParameterChoice* microphoneParameter = nullptr;

    std::unique_ptr<orvane::VerticalAnimatedButtonFlipped> bypassSwitch;
    std::unique_ptr<orvane::VerticalAnimatedButton> brightSwitch;
    std::unique_ptr<orvane::EnabledButton> oversamplingButton;
    std::unique_ptr<orvane::classics::RedLedMoreRealistic> bypassLamp;
    std::unique_ptr<orvane::vombel::PlaindBOnBottom> inputKnob;
    std::unique_ptr<orvane::vombel::PlaindBOnBottom> outputKnob;
    std::unique_ptr<orvane::Harvox::PlainPercentageOnBottom> blendKnob;
    std::unique_ptr<orvane::Harvox::HarvoxNoPercentage> gainKnob;
    std::unique_ptr<orvane::Harvox::HarvoxRangeOf6> trebleKnob;
    std::unique_ptr<orvane::Harvox::HarvoxRangeOf6> midKnob;
    std::unique_ptr<orvane::Harvox::HarvoxRangeOf6> bassKnob;
    std::unique_ptr<orvane::Harvox::HarvoxNoPercentage> reverbKnob;
    std::unique_ptr<orvane::Harvox::HarvoxSpeedMS> speedKnob;
    std::unique_ptr<orvane::Harvox::HarvoxNoPercentage> intensityKnob;
    std::unique_ptr<orvane::ModeSelector> microphoneSelector;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between half and twice the stored size at the stored aspect ratio; it records its size in the
    processor and in the state and tells the host which parameter a control shows. Message thread. */
class AudioPluginAudioProcessorEditor final : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF787878;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);

    /** The host index of the parameter whose id is the component's id, or -1. */
    int getControlParameterIndex (juce::Component& component) override;
};
} // namespace brelo
