#pragma once

#include "BreloProcessor.h"
#include "BreloWidgets.h"

#include "framework/ui/kit/AmpFxPanel.h"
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
class MainPanel final : public orvane::AmplifierPanel
{
public:
    static constexpr int designWidth = AudioPluginAudioProcessor::defaultWidth;
    static constexpr int designHeight = AudioPluginAudioProcessor::defaultHeight;

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        backgrounds show, looked up by the control's name in layout::panelControls. */
    static const orvane::PanelLayout& layout();

    void resized() override;
    void timerCallback() override;

    BreloPresetBox presetBox;
    OrvanePlugin* plugin;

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
};

/** The plug-in window: the family's window over this panel (its accent the knobs' grey). */
using AudioPluginAudioProcessorEditor = orvane::AmpFamilyEditor<AudioPluginAudioProcessor, MainPanel>;
} // namespace brelo
