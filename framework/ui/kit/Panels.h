#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/VUMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace orvane
{
/** The six meter values of a plug-in object a panel shows, in the record's order: input left,
    input right, input readout, output left, output right, output readout (linear levels written
    by the audio thread). */
struct PanelMeterSources
{
    const std::atomic<float>* inputLeft = nullptr;
    const std::atomic<float>* inputRight = nullptr;
    const std::atomic<float>* inputReadout = nullptr;
    const std::atomic<float>* outputLeft = nullptr;
    const std::atomic<float>* outputRight = nullptr;
    const std::atomic<float>* outputReadout = nullptr;

    /** The input and output meter values of a plug-in object. */
    static PanelMeterSources from (const MeterValues& input, const MeterValues& output) noexcept
    {
        return {&input.left, &input.right, &input.level, &output.left, &output.right, &output.level};
    }
};

/** The level readout: the level in dB with one decimal and " dB", white, centred in a band of the
    area at most 25 high (around the area's middle, or its top 25 pixels with `inTopBand`), one
    line; nothing for a level not above 0 or not above -97 dB (the dB value is floored at -100). */
void drawLevelText (juce::Graphics& g, juce::Rectangle<int> area, float level, int fontHeight, float offsetDb = 0.0f,
                    bool inTopBand = false);

/** The readout text drawLevelText shows for a level, empty when it shows none. */
juce::String levelReadoutText (float level, float offsetDb = 0.0f);

/** A small image pop-up with three rows: row 1 is the resting state (top band), rows 2 and 3 the
    choices. Hovering shows the row's frame of the image; a press notifies the listeners (who read
    `hoveredRow`) and hides the window, as does leaving it. */
class OptionsWindow : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** useAlternate selects the second image while true; it must outlive the window. */
    explicit OptionsWindow (bool& useAlternate);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** The row for a pointer height: 3 below y 80, 2 below y 47, else 1. */
    static int rowForY (int y) noexcept;

    /** Top of each row's frame in the images, in pixels. */
    static constexpr int frameOffsets[3]{0, 330, 660};

    juce::Image optionsImage;
    juce::Image alternateOptionsImage;
    int hoveredRow = 1;

private:
    bool& useAlternateImage;
};

/** The fallback panel: background "genericBackground", two white meters, their readouts and the
    "dirt" overlay over the meters. */
class GenericPanel : public juce::Component
{
public:
    explicit GenericPanel (const PanelMeterSources& meters);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    juce::Image background;
    juce::Image dirtImage;
    VUMeter inputMeter;
    VUMeter outputMeter;
    juce::Rectangle<int> inputReadoutArea;
    juce::Rectangle<int> outputReadoutArea;
    juce::Rectangle<float> dirtArea{45.0f, 78.0f, 411.0f, 208.0f};
};

/** What a main panel takes from its plug-in object. */
struct MainPanelSources
{
    juce::AudioProcessorValueTreeState* tree = nullptr;
    PanelMeterSources meters;
    /** True when the processor was prepared with one input channel. */
    const std::atomic<bool>* monoInput = nullptr;
    /** A flag of the plug-in object kept for the product panel. */
    const std::atomic<bool>* firstFlag = nullptr;

    /** The parameter tree, meter values and mono-input flag of a plug-in object. */
    static MainPanelSources from (CommonOrvanePlugin& plugin) noexcept
    {
        return {plugin.state.get(), PanelMeterSources::from (plugin.inputMeter, plugin.outputMeter), &plugin.monoInput,
                nullptr};
    }
};

/** The base of each product's main panel: the parameter tree, the two level meters, the options
    pop-up and button and the fallback panel. It adds none of them as children: the product panel
    adds and places what it uses and implements paint, resized and timerCallback. */
class OrvaneMainPanel : public juce::Component, public juce::Timer
{
public:
    explicit OrvaneMainPanel (const MainPanelSources& sources);
    /** A panel on the plug-in object's parameter tree, meter values and mono-input flag. */
    explicit OrvaneMainPanel (CommonOrvanePlugin& plugin);
    ~OrvaneMainPanel() override = default;

    /** Draws the background stretched over the panel and the two level readouts. */
    void paintBackgroundAndReadouts (juce::Graphics& g, int readoutFontHeight);
    /** Repaints the two meters and the parts of the readout areas inside the panel (the
        product's timer calls it). */
    void repaintMetersAndReadouts();
    /** True when the processor was prepared with one input channel. */
    bool inputIsMono() const noexcept { return monoInput != nullptr && monoInput->load(); }

    juce::AudioProcessorValueTreeState* tree;
    PanelMeterSources meterSources;
    juce::Image background;
    const std::atomic<bool>* firstFlag;
    VUMeter inputMeter;
    VUMeter outputMeter;
    juce::Rectangle<int> inputReadoutArea;
    juce::Rectangle<int> outputReadoutArea;
    /** Added to the readouts' dB values (the dB value floored at -100 first; the -97 dB limit
        applies to the sum). */
    float readoutOffsetDb = 0.0f;
    /** The readouts fill the top 25 pixels of their areas rather than a band around the middle. */
    bool readoutsInTopBand = false;
    const std::atomic<bool>* monoInput;
    /** Selects the options window's second image. */
    bool showAlternateOptions = false;
    OptionsWindow optionsWindow;
    OrvanePresetButton optionsButton;
    GenericPanel genericPanel;
};
} // namespace orvane
