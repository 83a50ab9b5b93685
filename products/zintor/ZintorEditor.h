#pragma once

#include "ZintorLayout.h"
#include "ZintorProcessor.h"
#include "ZintorWidgets.h"

#include "framework/ui/kit/ModeSelector.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/PlacedControls.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace zintor
{
/** The panel at its design size of 500 x 625 pixels: the background picture (its mono form for a
    mono input), the preset bar, the input and output bar meters with their dB readouts, the
    needle meter (gain reduction or input level, as "VUType" says), six lamps, five character
    selectors, eight knobs and the output fader, placed from the panel table ("resources/panel.txt").
    With a mono input the "Width" knob is hidden. Its 50 ms timer repaints the meters, readouts
    and needle and follows the mono state. Message thread. */
class MainPanel final : public orvane::OrvaneMainPanel
{
public:
    /** Every control the panel table placed, with its row. */
    orvane::PlacedControls<layout::ControlPlacement> placed{layout::panelControls};

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        backgrounds show, looked up by the control's name in layout::panelControls. */
    static const orvane::PanelLayout& layout();

    void resized() override;
    void timerCallback() override;

    /** The control the panel table's row of that name places (null for none). */
    juce::Component* controlNamed (const char* name) const;

    /** The needle's value of the last paint (dB) and its angle (radians). */
    float needleValue = 0.0f, needleAngle = 0.0f;

    juce::Image backgroundStereo, backgroundMono, needleImage;
    std::unique_ptr<ZintorPresetBox> presetBox;
    std::vector<std::unique_ptr<juce::Component>> controls;

private:
    juce::Component& create (const layout::ControlPlacement& row, juce::AudioProcessorValueTreeState& state);
    void paintNeedle (juce::Graphics& g);

    OrvanePlugin& plugin;
    juce::RangedAudioParameter* vuType = nullptr;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> needleSmoother;
    float lastGainReductionNeedle = 0.0f, lastInputNeedle = -100.0f;
    int lastMode = 0;
    bool modeChanged = false;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between half and twice the design size at its aspect ratio; it records its size in the
    processor and in the state. Message thread. */
class AudioPluginAudioProcessorEditor final : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFFAD6400;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);
};
} // namespace zintor
