#pragma once

#include "NorvelFxProcessor.h"

#include "framework/ui/kit/AmpFxPanel.h"
#include "framework/ui/kit/AmpFxWidgets.h"
#include "framework/ui/kit/LeverSwitch.h"
#include "framework/ui/kit/RedLedMoreRealistic.h"

#include <memory>

namespace norvelfx
{
/** The value texts of the two film-strip knobs; v is the value in 0..100. */
juce::String springText (float v); ///< "Spring: ", the whole number, " %"
juce::String slapText (float v);   ///< "Slap: ", the whole number, " %"

/** The film strip "norvel_knob" drawn 119 px wide from the widget's corner, its labelled value
    box at textBox; the knob takes the mouse. */
orvane::KnobStyle springKnobStyle (juce::String (*valueText) (float), juce::Rectangle<int> textBox);

/** The effect unit's front at its design size of 630 x 450 pixels: the shared effect-product
    panel (background, preset bar, meters) with a lamp and a lever switch for "Bypass", the
    automatic-gain toggle, three small knobs (Input, Output, Blend) and two film-strip knobs
    (Spring, Slap), all placed from the panel table (NorvelFxLayout.h). Message thread. */
class MainPanel final : public orvane::AmpFxPanel
{
public:
    /** The lamp's click area inside its bounds. */
    static juce::Rectangle<int> lampClickArea() { return {55, 68, 37, 38}; }

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void resized() override;

    /** The panel table every control takes its bounds from (and the background its names). */
    static const orvane::PanelLayout& panelLayout();

    std::unique_ptr<orvane::classics::RedLedMoreRealistic> bypassLamp;
    std::unique_ptr<orvane::LeverSwitch> bypassSwitch;
    std::unique_ptr<orvane::modern::AutoGainButton> autoGainButton;
    std::unique_ptr<orvane::AmpFX::PlaindBOnBottom> inputKnob;
    std::unique_ptr<orvane::AmpFX::PlaindBOnBottom> outputKnob;
    std::unique_ptr<orvane::AmpFX::PlainPercentageOnRight> blendKnob;
    std::unique_ptr<orvane::StyledKnobWithTextBox> springKnob;
    std::unique_ptr<orvane::StyledKnobWithTextBox> slapKnob;
};

using AudioPluginAudioProcessorEditor = orvane::AmpFxEditor<AudioPluginAudioProcessor, MainPanel>;
} // namespace norvelfx
