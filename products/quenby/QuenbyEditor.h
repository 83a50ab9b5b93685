#pragma once

#include "QuenbyLayout.h"
#include "QuenbyProcessor.h"
#include "QuenbyWidgets.h"

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/kit/ModeSelector.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace quenby
{
/** The panel at its design size of 884 x 1127 pixels, laid out from its table: the preset
    box, the switches, the Mark, Mode and Speed selectors, the four knobs, the two film-strip
    meters and the mode lamp (layout::panelControls). "MK 2" shows the background "background", the three-way Speed
    selector and the mode lamp; "MK 1" shows "background_mk1" and the two-speed switch instead.
    Its timer (50 ms) sets the meters and the lamp. Message thread, except parameterChanged. */
class MainPanel final : public orvane::OrvaneMainPanel,
                        private juce::AudioProcessorValueTreeState::Listener,
                        private orvane::MessageThreadUpdater
{
public:
    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        backgrounds show, looked up by the control's name in layout::panelControls. */
    static const orvane::PanelLayout& layout();

    void resized() override;
    void timerCallback() override;

    /** The lamp image for a "Mode" index and an output level in dB: green for "Level", unlit for
        "BYP", red for "Crunch", each bright above -18 dB. */
    static int ledIndexFor (int modeIndex, float outputDb) noexcept;

    /** The two-speed switch's click: on selects "Slow", off "Fast" (without a change gesture). */
    void mk1SpeedClicked();

    /** Applies the choices' state to the switch and the visibility (what the asynchronous update does). */
    void handleAsyncUpdate() override;

    bool isMk2() const noexcept { return markParameter == nullptr || markParameter->getIndex() != 0; }

    OrvanePlugin& plugin;
    juce::Image backgroundImage, backgroundMk1Image;
    std::array<juce::Image, 6> ledImages;
    int ledIndex = 2;
    juce::Rectangle<int> ledBounds;
    std::atomic<int> pendingMk1State{0};

    juce::AudioParameterChoice* modeParameter = nullptr;
    juce::AudioParameterChoice* speedParameter = nullptr;
    juce::AudioParameterChoice* markParameter = nullptr;

    std::unique_ptr<QuenbyPresetBox> presetBox;
    std::unique_ptr<PrePost> prePostSwitch;
    std::unique_ptr<Oversampling> oversamplingSwitch;
    std::unique_ptr<MK1> mk1SpeedSwitch;
    std::unique_ptr<Yellow> bypassLed;
    std::unique_ptr<OnOffButton> bypassSwitch;
    std::unique_ptr<orvane::ModeSelector> modeSelector, speedSelector, markSelector;
    std::unique_ptr<QUENBY::LEVELDB> inputKnob, outputKnob, toneKnob;
    std::unique_ptr<QUENBY::PlainPercentage> blendKnob;
    std::unique_ptr<OrvaneGUI::FilmStripMeter> inputFilmStripMeter, outputFilmStripMeter;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between half and twice the stored size at the stored aspect ratio; it records its size in the
    processor and in the state. Message thread. */
class AudioPluginAudioProcessorEditor final
    : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFFFAFAFA;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);

    /** The index of the host parameter whose id is the component's ID, or -1. */
    int getControlParameterIndex (juce::Component& component) override;
};
} // namespace quenby
