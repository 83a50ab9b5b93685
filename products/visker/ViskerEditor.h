#pragma once

#include "ViskerLayout.h"
#include "ViskerProcessor.h"
#include "ViskerWidgets.h"

#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/PlacedControls.h"
#include "framework/ui/kit/RedLed.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace visker
{
/** The panel at its design size of 500 x 625 pixels: the background picture (its mono form for a
    mono input), the preset bar, the input and output bar meters with their dB readouts, three
    LEDs and eight knobs, placed from the panel table (ViskerLayout.h). With a mono input the
    "Width" knob is hidden. Its 50 ms timer repaints the meters and readouts and follows the
    mono state. Message thread. */
class MainPanel final : public orvane::OrvaneMainPanel
{
public:
    /** Every control the panel table placed, with its row. */
    orvane::PlacedControls<layout::ControlPlacement> placed{layout::panelControls};

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        background shows, looked up by the control's name in layout::panelControls. */
    static const orvane::PanelLayout& layout();

    void resized() override;
    void timerCallback() override;

    /** The control the panel table's row of that name places (null for none). */
    juce::Component* controlNamed (const char* name) const;

    juce::Image backgroundStereo, backgroundMono;
    std::unique_ptr<ViskerPresetBox> presetBox;
    std::unique_ptr<orvane::classics::RedLed> bypassLed, autoGainLed, filterLed;
    std::unique_ptr<classics::VISKER::BigDB> inputKnob, outputKnob;
    std::unique_ptr<classics::VISKER::BigHZ> rateKnob;
    std::unique_ptr<classics::VISKER::SmallHZ> filterKnob;
    std::unique_ptr<classics::VISKER::BigPercentage> feedbackKnob;
    std::unique_ptr<classics::VISKER::SmallPercentage> depthKnob;
    std::unique_ptr<classics::VISKER::PlainPercentageOnLeft> blendKnob;
    std::unique_ptr<classics::VISKER::PlainPercentageOnRight> widthKnob;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between half and twice the stored size at the stored aspect ratio; it records its size in the
    processor and in the state. Message thread. */
class AudioPluginAudioProcessorEditor final : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF3C3264;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);
};
} // namespace visker
