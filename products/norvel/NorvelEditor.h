#pragma once

#include "NorvelProcessor.h"
#include "NorvelWidgets.h"

#include "framework/ui/kit/AmpFxPanel.h"
#include "framework/ui/kit/EnabledButton.h"
#include "framework/ui/kit/LeverSwitch.h"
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
class MainPanel final : public orvane::AmplifierPanel
{
public:
    static constexpr int designWidth = AudioPluginAudioProcessor::defaultWidth;
    static constexpr int designHeight = AudioPluginAudioProcessor::defaultHeight;

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void resized() override;
    void timerCallback() override;

    /** The panel table every control takes its bounds from (and the backgrounds their names). */
    static const orvane::PanelLayout& panelLayout();

    NorvelPresetBox presetBox;
    OrvanePlugin* plugin;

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
};

/** The plug-in window: the family's window over this panel (its accent the knobs' grey). */
using AudioPluginAudioProcessorEditor = orvane::AmpFamilyEditor<AudioPluginAudioProcessor, MainPanel>;
} // namespace norvel
