#pragma once

#include "MazzelProcessor.h"

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/ProductFrameEditor.h"
#include "framework/ui/kit/VUMeter.h"
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace mazzel
{
/** The value boxes' units, matched exactly (case-sensitive): "db" the value rounded to 0.1 and
    " dB"; "hz" whole Hz below 1000, else KHz with one decimal; "ms" whole ms; "%" the whole
    percentage of the box's range; any other unit text ("dB" too) the value with one decimal and
    no unit. */
orvane::MsecUnitTable valueBoxUnits();

/** A knob with its value box in one of the panel's three sizes: mode 0 the large film-strip
    knob, mode 1 the medium one, mode 2 the small arc; each takes the mouse only inside its knob's
    area and places knob and box inside the widget by its mode. */
std::unique_ptr<orvane::RotaryKnobWithTextBox> makeKnob (juce::AudioProcessorValueTreeState& state,
                                                         const juce::String& parameterId, int mode, float minimum,
                                                         float maximum, const juce::String& unit);

/** The panel at its design size of 500 x 625: the background, seven knobs with value boxes,
    eight lamp switches, the preset box, the input meter and, in one place, the output meter or
    the gain-reduction meter turned upside down (the small picture at the top right switches
    between them; the choice lives in the processor's meterMode), and the peak readouts, which a
    click resets. Its 16 ms timer repaints the meters and readouts. Message thread. */
class MazzelPanel final : public juce::Component,
                          private juce::Timer,
                          private orvane::MessageThreadUpdater,
                          private juce::Value::Listener
{
public:
    explicit MazzelPanel (MazzelPlugin& plugin);
    ~MazzelPanel() override;

    /** The panel table ("resources/panel.txt"). */
    static const orvane::PanelLayout& layout();

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The meter-mode picture flips the meters; the left readout resets the input peaks, the
        right one the output and reduction peaks. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** The readout texts as paint draws them. */
    juce::String inputReadoutText() const;
    juce::String outputReadoutText() const;
    juce::String reductionReadoutText() const;

    /** The control of that panel-table key (knobs, switches), or null. */
    juce::Component* controlNamed (const juce::String& key) const;

    /** The meters follow `showReduction` (what handleAsyncUpdate does). */
    void applyMeterMode();
    void timerCallback() override;

    MazzelPlugin& plugin;
    orvane::VUMeter inputMeter, outputMeter, reductionMeter;
    std::vector<std::pair<juce::String, std::unique_ptr<orvane::RotaryKnobWithTextBox>>> knobs;
    std::vector<std::pair<juce::String, std::unique_ptr<orvane::ImageToggleButton>>> switches;
    std::unique_ptr<orvane::GlobalPresetBox> presetBox;
    juce::Image background, outputShownImage, reductionShownImage;
    std::atomic<bool> showReduction{false};

    /** The meter-mode picture, the input readout and the output and reduction readouts. */
    const juce::Rectangle<int> meterModeArea{445, 125, 40, 40};
    const juce::Rectangle<int> inputReadoutArea{3, 460, 62, 50};
    const juce::Rectangle<int> outputReadoutArea{436, 460, 62, 80};

private:
    void handleAsyncUpdate() override;
    void valueChanged (juce::Value& value) override;

    juce::Value meterMode;
};

/** The plug-in window: the product frame's editor around MazzelPanel. */
class MazzelAudioProcessorEditor final : public orvane::ProductFrameEditor<MazzelAudioProcessor, MazzelPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFFC88764;

    explicit MazzelAudioProcessorEditor (MazzelAudioProcessor& owner)
        : ProductFrameEditor (owner, juce::Colour (accentColour))
    {
    }
};
} // namespace mazzel
