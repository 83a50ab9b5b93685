#pragma once

#include "TirvanLayout.h"
#include "TirvanProcessor.h"
#include "TirvanWidgets.h"

#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/PlacedControls.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

#include <memory>
#include <utility>
#include <vector>

namespace tirvan
{
/** The panel at its design size of 500 x 625: the background picture stretched over it (its mono
    form for a mono input), the preset bar, the input and output meters, eight lamps, six knobs
    with value boxes (band gains and frequencies), three drive sliders and the two arc knobs
    "MS BLEND" and "OUT", placed from the panel table. With a mono input the mid/side knob is
    hidden. Entering the panel's own surface hides every value box. Its 50 ms timer repaints the
    meters and their read-out areas and follows the mono state. Message thread. */
class MainPanel final : public orvane::OrvaneMainPanel
{
public:
    /** Every control the panel table placed, with its row. */
    orvane::PlacedControls<layout::ControlPlacement> placed{layout::panelControls};

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void timerCallback() override;

    /** The panel table ("resources/panel.txt"). */
    static const orvane::PanelLayout& layout();

    /** The mid/side knob's popup text for a value v in 0..1: "M: " (100 - n) "% <> S: " n "%",
        n the whole part of v x 100. */
    static juce::String midSideText (double value);

    /** The control the panel table's row of that key places (null for none). */
    juce::Component* controlNamed (const char* name) const;
    /** The six knobs with value boxes, low, mid, high gain, then low, mid, high frequency. */
    std::vector<KnobWithValueBox*> valueBoxKnobs() const;

    juce::Image backgroundStereo, backgroundMono;
    std::unique_ptr<orvane::GlobalPresetBox> presetBox;

    std::unique_ptr<orvane::ImageToggleButton> bypassButton, oversamplingButton, lowButton, midButton, highButton,
        lowDriveOnButton, midDriveOnButton, highDriveOnButton;
    std::unique_ptr<KnobWithValueBox> lowGainKnob, midGainKnob, highGainKnob, lowFreqKnob, midFreqKnob, highFreqKnob;
    std::unique_ptr<HorizontalSlider> lowDriveSlider, midDriveSlider, highDriveSlider;
    std::unique_ptr<orvane::RotaryKnob> midSideKnob, outGainKnob;

private:
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between 250 x 312 and 1000 x 1250 at the aspect ratio 0.8; it records its size in the
    processor and in the state ("Width", "Height"). Message thread. */
class AudioPluginAudioProcessorEditor final : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFFDE3030;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);
};
} // namespace tirvan
