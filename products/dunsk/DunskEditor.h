#pragma once

#include "DunskLayout.h"
#include "DunskProcessor.h"

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/ProductFrameEditor.h"
#include "framework/ui/kit/VUMeter.h"
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"

#include <array>
#include <memory>
#include <vector>

namespace dunsk
{
/** Dunsk's level meter: the kit's meter in its vertical whole-dB mode, two bars (each 0.37 of
    the width, at the two edges) in 0xFF23CD7D whose depth below the top is the level's distance
    below full scale in whole dB, 0 to 100, smoothed over 5 paints from 100 (so the bars rise into
    place). The panel repaints it. Message thread. */
void styleLevelMeter (orvane::VUMeter& meter);

/** Dunsk's panel at its design size of 500 x 625: the switches, the knobs with their value boxes,
    the note-value knob shown in place of the time box while "Sync" is on (the random-speed box
    hidden with it), the random switch that takes the mouse only inside its lamp, the meters and
    the preset bar. Message thread (the "Sync" listener may be called on any thread and only
    schedules the update). */
class DunskPanel : public juce::Component,
                   private juce::Timer,
                   private juce::AudioProcessorValueTreeState::Listener,
                   public orvane::MessageThreadUpdater
{
public:
    explicit DunskPanel (DunskPlugin& plugin);
    ~DunskPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Applies the "Sync" visibility rules. */
    void handleAsyncUpdate() override;

    /** The control of a panel row, or null. */
    juce::Component* control (const char* name) const;

    orvane::VUMeter inputMeter, outputMeter;
    std::unique_ptr<orvane::GlobalPresetBox> presetBox;
    std::vector<std::unique_ptr<juce::Component>> controls; // in the order of layout::panelControls

    static const orvane::PanelLayout& panelLayout();

    /** "background.png", drawn to cover the panel. */
    juce::Image background;

private:
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState& state;
};

using DunskDelayAudioProcessorEditor = orvane::ProductFrameEditor<DunskDelayAudioProcessor, DunskPanel>;
} // namespace dunsk
