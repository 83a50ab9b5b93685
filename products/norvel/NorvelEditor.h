#pragma once

#include "NorvelProcessor.h"
#include "NorvelWidgets.h"

#include "framework/ui/kit/LeverSwitch.h"
#include "framework/ui/kit/EnabledButton.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/RedLedMoreRealistic.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace norvel
{
/** The amplifier front at its design size of 739 x 616 pixels: the background of the chosen
    microphone ("background-cond" or "background-dyn"), the preset bar, the two level meters and
    twelve controls placed from the panel table (NorvelLayout.h). Its 50 ms timer repaints the
    meters. Message thread, except parameterChanged (any thread). */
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
    void resized() override;
    void timerCallback() override;

    /** The panel table every control takes its bounds from (and the backgrounds their names). */
    static const orvane::PanelLayout& panelLayout();

    /** The background the current microphone shows (may be invalid). */
    const juce::Image& currentBackground() const noexcept;

    NorvelPresetBox presetBox;
    juce::Image condenserBackground, dynamicBackground;
    OrvanePlugin* plugin;
    juce::AudioParameterChoice* microphoneParameter = nullptr;

    std::unique_ptr<orvane::classics::RedLedMoreRealistic> bypassLamp;
    std::unique_ptr<orvane::LeverSwitch> bypassSwitch;
    std::unique_ptr<orvane::EnabledButton> oversamplingButton;
    std::unique_ptr<orvane::EnabledButton> autoGainButton;
    std::unique_ptr<orvane::LeverSwitch> microphoneSwitch;
    std::unique_ptr<Norvel::PlaindBOnBottom> inputKnob;
    std::unique_ptr<Norvel::PlaindBOnBottom> outputKnob;
    std::unique_ptr<Norvel::PlainPercentageOnRight> blendKnob;
    std::unique_ptr<Norvel::NorvelDbTone> toneKnob;
    std::unique_ptr<Norvel::NorvelPercentageGain> gainKnob;
    std::unique_ptr<Norvel::NorvelPercentageSpring> springKnob;
    std::unique_ptr<Norvel::NorvelPercentageSlap> slapKnob;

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
} // namespace norvel
