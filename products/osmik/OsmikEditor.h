#pragma once

#include "OsmikLayout.h"
#include "OsmikProcessor.h"
#include "OsmikWidgets.h"

#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/PlacedControls.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace osmik
{
/** The panel at its design size of 500 x 625 pixels: the background picture (its mono form for a
    mono input), two VU needles driven by the input meter's smoothed levels, the preset bar, the
    input and output bar meters with their dB readouts, five film-strip knobs, two arc knobs, six
    LEDs and the reel/cassette selector, placed from the panel table (OsmikLayout.h). With a mono
    input the "Width" knob is hidden. Its 50 ms timer repaints the meters, readouts and needles
    and follows the mono state. Message thread. */
class MainPanel final : public orvane::OrvaneMainPanel
{
public:
    /** Every control the panel table placed, with its row. */
    orvane::PlacedControls<layout::ControlPlacement> placed{layout::panelControls};

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** The panel table ("resources/panel.txt"). */
    static const orvane::PanelLayout& layout();

    /** The control the panel table's row of that name places (null for none). */
    juce::Component* controlNamed (const char* name) const;

    /** The needles' angles of the last paint (radians), left then right. */
    std::array<float, 2> needleAngles{};

    juce::Image backgroundStereo, backgroundMono, needleImage;
    std::unique_ptr<OsmikPresetBox> presetBox;
    std::vector<std::unique_ptr<juce::Component>> controls;

private:
    juce::Component& create (const layout::ControlPlacement& row, juce::AudioProcessorValueTreeState& state);
    void paintNeedles (juce::Graphics& g);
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
} // namespace osmik
