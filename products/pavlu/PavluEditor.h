#pragma once

#include "PavluProcessor.h"
#include "PavluWidgets.h"

#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/presetbar/PicturePresetBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace pavlu
{
/** The fuzz front at its design size of 1057 x 653 pixels: the stereo or mono background, the
    preset box, the two level meters and nine controls placed from the panel table (PavluLayout.h).
    Its 50 ms timer repaints the meters and, when the input turns mono or stereo, swaps the
    background and hides or shows the width knob (hidden until the first tick decides). The
    pointer entering the background hides the small knobs' value boxes. Message thread. */
class MainPanel final : public orvane::OrvaneMainPanel
{
public:
    static constexpr int designWidth = AudioPluginAudioProcessor::defaultWidth;
    static constexpr int designHeight = AudioPluginAudioProcessor::defaultHeight;

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void mouseEnter (const juce::MouseEvent& event) override;

    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        background shows, looked up by the control's name in layout::panelControls. */
    static const orvane::PanelLayout& layout();

    /** The background the current input shows (may be invalid). */
    const juce::Image& currentBackground() const noexcept;

    juce::Image stereoBackground, monoBackground;
    orvane::PicturePresetBox presetBox;
    bool shownMono = false;

    std::unique_ptr<orvane::ImageToggleButton> bypassSwitch;
    std::unique_ptr<orvane::ImageToggleButton> boostSwitch;
    std::unique_ptr<orvane::ImageToggleButton> oversamplingSwitch;
    std::unique_ptr<RotaryKnobWithTextBox> sustainKnob;
    std::unique_ptr<orvane::RotaryKnob> gainSelector;
    std::unique_ptr<RotaryKnobWithTextBox> outputKnob;
    std::unique_ptr<SmallKnobWithTextBox> toneKnob;
    std::unique_ptr<SmallKnobWithTextBox> blendKnob;
    std::unique_ptr<SmallKnobWithTextBox> widthKnob;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable between half
    and twice the design size at its aspect ratio; it records its size in the processor and in the
    state and tells the host which parameter a control shows. Message thread. */
class AudioPluginAudioProcessorEditor final : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFFA29C8F;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);

    /** The host index of the parameter whose id is the component's id, or -1. */
    int getControlParameterIndex (juce::Component& component) override;
};
} // namespace pavlu
