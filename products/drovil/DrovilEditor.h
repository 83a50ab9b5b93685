#pragma once

#include "DrovilProcessor.h"
#include "DrovilWidgets.h"

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/kit/AudioDisplay.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace drovil
{
/** The panel at its design size of 1200 x 570 pixels, laid out from layout::places: the preset
    bar, the level meters and their dB texts, nine film-strip knobs and sliders whose value the
    dot-matrix read-out shows while the pointer is over them, the picture switches, the lamp and
    lever pairs that fade and move as their parameters change, the waveform display with the
    gain-reduction trace, and the gain-reduction meter. With a mono input it shows the mono
    background and hides the mid/side controls. Its 33 ms timer repaints the meters, renders the
    scopes and follows the input's channel count. Message thread; parameter changes from any
    thread only raise flags for the asynchronous update. */
class MainPanel final : public orvane::OrvaneMainPanel,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public orvane::MessageThreadUpdater,
                        public juce::Value::Listener
{
public:
    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    void valueChanged (juce::Value&) override;

    /** The read-out for a control id (empty for anything but a knob of the panel). */
    juce::String readoutFor (const juce::String& controlId) const;

    /** An on and an off component over each other, bound to one parameter. */
    struct Pair
    {
        std::unique_ptr<orvane::SpriteSwitch> on, off;
        juce::String parameterId;
        int restY = 0; ///< levers only
    };

    /** The pairs and the knobs by parameter id (null when none). */
    Pair* pairFor (const juce::String& parameterId);
    orvane::OrvaneRotaryKnobWithTextBoxAndTooltip* knobFor (const juce::String& parameterId) const;

    OrvanePlugin& plugin;
    std::unique_ptr<DrovilStackPresetBox> presetBox;
    std::unique_ptr<GRMS> grMeter;
    orvane::OrvaneAudioDisplay display;
    std::unique_ptr<orvane::SpriteSwitch> bypassSwitch, oversamplingSwitch, clipperSwitch;
    std::unique_ptr<orvane::StyledKnobWithTextBox> blendKnob;
    std::vector<std::unique_ptr<orvane::OrvaneRotaryKnobWithTextBoxAndTooltip>> knobs;
    Pair midSideLamps, saturationLamps, compressorLever, wildLever, autoGainLever, styleLever;

    juce::Image dirtImage, switchPlate, stereoBackground, monoBackground;
    juce::Font readoutFont;
    juce::String readoutText;
    juce::Value activeControl;
    bool shownMono = false;

    static constexpr int timerMs = 33;
    static constexpr int fadeMs = 150, leverMs = 200;

private:
    enum Flag
    {
        compOnFlag,
        saturationFlag,
        animalFlag,
        autoGainFlag,
        styleFlag,
        midSideFlag,
        numFlags
    };

    void makePair (Pair& pair, const char* parameterId, const orvane::SpriteCut& onCut, const orvane::SpriteCut& offCut);
    void showPairState (Pair& pair, bool on, bool animate);
    void moveLever (Pair& pair, bool animate);
    void moveStyleLever (bool animate);
    bool isOn (const juce::String& parameterId) const;
    void fadeComponent (juce::Component& component, bool visible, bool animate);

    std::array<std::atomic<bool>, numFlags> changed{};
    std::array<const char*, numFlags> flagIds{};
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between half and twice the stored size at the stored aspect ratio; it records its size in the
    processor and in the state. Message thread. */
class AudioPluginAudioProcessorEditor final : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF5DFFDA;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);

    /** The host parameter under a control: the one whose id is the component's ID, else -1. */
    int getControlParameterIndex (juce::Component& component) override;
};
} // namespace drovil
