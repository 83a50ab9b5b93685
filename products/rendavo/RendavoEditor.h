#pragma once

#include "RendavoProcessor.h"

#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/kit/VUMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace rendavo
{
/** Rendavo's panel at its design size of 500 x 625: the background picture (drawn from a picture
    of twice the size), the "AutoGain" label picture at half size, the Bypass and AutoGain lamps,
    five knobs, the decade selector, two level meters and the preset bar, placed from the panel
    table. Its timer repaints the meters every 16 ms. Message thread. */
class RendavoPanel final : public juce::Component, public juce::Timer
{
public:
    /** The decade selector: a frame picture of four stacked buttons with the chosen decade's lit,
        and over it the decade names with the chosen one bright. A press on a button chooses its
        decade as one complete change gesture; any DecadeSelection change (mouse, host, preset)
        repaints it: at once on the message thread, at the panel's next tick from any other. */
    struct DecadeComponent final : public juce::Component, public juce::AudioProcessorValueTreeState::Listener
    {
        /** The button strip in component pixels (inclusive) and the tops of the four bands. */
        static constexpr int stripLeft = 21, stripRight = 110, stripTop = 28, stripBottom = 157;
        static constexpr std::array<int, 4> bandTops{28, 60, 92, 124};
        static constexpr int labelX = 53, labelY = 35, labelWidth = 25, labelHeight = 112;

        explicit DecadeComponent (juce::AudioProcessorValueTreeState& valueTree);
        ~DecadeComponent() override;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void parameterChanged (const juce::String& parameterID, float newValue) override;

        /** The decade a press at this point chooses, or -1 outside the button strip. */
        static int decadeAt (juce::Point<int> position) noexcept;
        /** The decade shown (DecadeSelection rounded), -1 when out of range. */
        int shownDecade() const noexcept;
        /** Repaints when a change arrived from another thread (the panel's timer calls it). */
        void repaintIfChanged();

        juce::AudioProcessorValueTreeState& valueTree;
        std::array<juce::Image, 4> frames;
        std::array<juce::Image, 4> labels;
        juce::RangedAudioParameter* decadeParameter = nullptr;
        std::atomic<bool> changedElsewhere{false};
    };

    /** The panel of the processor's state, preset manager and meters. */
    explicit RendavoPanel (RendavoAudioProcessor& processor);
    /** levels: input left, input right, output left, output right (the processor's meters). */
    RendavoPanel (juce::AudioProcessorValueTreeState& state, PresetManager& presetManager, std::atomic<float>* levels);
    ~RendavoPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** The panel table ("resources/panel.txt"). */
    static const orvane::PanelLayout& layout();
    /** The ids a saved preset lists, in order. */
    static juce::StringArray presetParameterIds();

    static constexpr int timerMilliseconds = 16;
    static constexpr int popupTimeoutMilliseconds = 2000;

    juce::Image background;
    juce::Image autoGainLabel;
    orvane::ImageToggleButton bypassButton, autoGainButton;
    orvane::RotaryKnob inGainKnob, outGainKnob, compressorMixKnob;
    DecadeComponent decadeComponent;
    orvane::RotaryKnob blendKnob, noiseKnob;
    orvane::VUMeter inputMeter, outputMeter;
    orvane::GlobalPresetBox presetBox;
};

/** Rendavo's plug-in window: the panel scaled uniformly by the window's width over 500, resizable
    by the host from 250 x 312 to 1000 x 1250 at the aspect ratio 0.8, opening at the stored size;
    every size is recorded in the processor and in the state ("Width", "Height"). It draws with the
    kit's look-and-feel (the embedded typeface) in the processor's royal blue. Message thread. */
class RendavoAudioProcessorEditor final : public orvane::ScaledPanelEditor<RendavoAudioProcessor, RendavoPanel>
{
public:
    explicit RendavoAudioProcessorEditor (RendavoAudioProcessor& processor);
};
} // namespace rendavo
