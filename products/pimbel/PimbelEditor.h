#pragma once

#include "PimbelProcessor.h"
#include "PimbelWidgets.h"

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/VUMeter.h"
#include "framework/ui/kit/VerticalAnimatedButton.h"
#include "framework/ui/valuebox/SimpleHorizontalSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace pimbel
{
/** The 1039 x 489 panel: preset box, nine knobs (one the echo-mode selector), four sliders (the
    width slider turned upright), two slide switches, four footswitches, six LEDs, the input level
    lines and the output meter. A 10 ms timer moves the slide switches and repaints the meters every
    30 ms; the repeat-rate knob's value text follows "EchoMode" (times in mSec). Message thread,
    except parameterChanged. */
class MainPanel final : public juce::Component,
                        public juce::AudioProcessorValueTreeState::Listener,
                        private orvane::MessageThreadUpdater,
                        private juce::Timer
{
public:
    static constexpr int meterEveryTicks = 3; // the 10 ms timer repaints the meters every 30 ms

    explicit MainPanel (ProcessorParts& parts);
    ~MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** "EchoMode" changed (any thread): the repeat-rate text follows at the next message. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The repeat-rate text for an echo mode (its integer part) at a knob value 0..1:
        the whole milliseconds between the mode's times, then " mSec". */
    static juce::String repeatRateText (int echoMode, double value);

    juce::Component* findControl (const juce::String& key) const;

    juce::AudioProcessorValueTreeState& state;
    juce::Image background;
    orvane::VUMeter outputMeter;
    std::unique_ptr<orvane::RotaryKnob> repeatRateKnob;
    std::vector<std::unique_ptr<orvane::VerticalAnimatedButton>> slideSwitches;
    std::vector<std::unique_ptr<LedLine>> levelLines;
    orvane::GlobalPresetBox presetBox;

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;
    template <typename Control> Control& add (const juce::String& key, std::unique_ptr<Control> control);

    std::vector<std::pair<juce::String, std::unique_ptr<juce::Component>>> controls;
    juce::RangedAudioParameter* echoModeParameter = nullptr;
    int ticks = 0;
};

/** The plug-in window: the panel scaled as a whole to the window, between 519 x 244 and 2078 x 978
    at the panel's aspect ratio, drawn with the kit's look-and-feel (the embedded Baumans typeface,
    accent 0xFFE12766). Every size is kept in the processor and the state ("Width", "Height"). */
class PimbelAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit PimbelAudioProcessorEditor (PimbelAudioProcessor& processor);
    ~PimbelAudioProcessorEditor() override;

    void resized() override;

    PimbelAudioProcessor& processorRef;
    orvane::CustomLookAndFeel lookAndFeel;
    std::unique_ptr<MainPanel> panel;
    juce::ComponentBoundsConstrainer constrainer;
};
} // namespace pimbel
