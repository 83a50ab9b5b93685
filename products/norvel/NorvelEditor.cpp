/*
 * Builds the amplifier front and keeps its meters moving. The constructor ties each control to its
 * parameter through the shared state, resized gives every component the bounds of its row in the
 * panel table, and a timer repaints the meters and readouts. The table is parsed once and shared
 * by all panels. Controls and rows are paired by position, so the array in resized and the list in
 * NorvelLayout.h have to change together.
 */
#include "NorvelEditor.h"

#include "NorvelLayout.h"
#include "NorvelPanelTable.h"
#include "NorvelParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

#include <iterator>

namespace norvel
{
// The base panel receives the microphone parameter's id because the background depends on that
// choice. The preset box works on the plugin's own state and preset manager, so the plugin must
// outlive the panel.
MainPanel::MainPanel (OrvanePlugin& pluginToShow)
    : AmplifierPanel (pluginToShow, parameterIds().microphone.toString(), 0.0f),
      presetBox (*pluginToShow.state, *pluginToShow.presetManager, presetParameterIds()), plugin (&pluginToShow)
{
    const auto& ids = parameterIds();
    auto& state = *pluginToShow.state;
    addAndMakeVisible (presetBox);

    const auto colour = juce::Colour (knobColour);
    // Lamp and lever share the "Bypass" parameter, so moving the lever also changes the lamp. The
    // lamp is added first because it stands behind the lever.
    addControl (bypassLamp, std::make_unique<orvane::classics::RedLedMoreRealistic> (state, ids.bypass.toString()));
    addControl (bypassSwitch, std::make_unique<orvane::LeverSwitch> (state, ids.bypass.toString()));
    addControl (oversamplingButton, std::make_unique<orvane::EnabledButton> (state, ids.oversampling.toString()));
    addControl (autoGainButton, std::make_unique<orvane::EnabledButton> (state, ids.autoGain.toString()));
    addControl (microphoneSwitch, std::make_unique<orvane::LeverSwitch> (state, ids.microphone.toString()));
    addControl (inputKnob,
                std::make_unique<Norvel::PlaindBOnBottom> (state, ids.input.toString(), -12.0f, 12.0f, colour));
    addControl (outputKnob,
                std::make_unique<Norvel::PlaindBOnBottom> (state, ids.output.toString(), -12.0f, 12.0f, colour));
    addControl (blendKnob,
                std::make_unique<Norvel::PlainPercentageOnRight> (state, ids.blend.toString(), 0.0f, 100.0f, colour));
    addControl (toneKnob, std::make_unique<Norvel::NorvelDbTone> (state, ids.tone.toString(), -6.0f, 6.0f));
    addControl (gainKnob, std::make_unique<Norvel::NorvelPercentageGain> (state, ids.gain.toString(), 0.0f, 100.0f));
    addControl (springKnob,
                std::make_unique<Norvel::NorvelPercentageSpring> (state, ids.spring.toString(), 0.0f, 100.0f));
    addControl (slapKnob, std::make_unique<Norvel::NorvelPercentageSlap> (state, ids.slap.toString(), 0.0f, 100.0f));
    // Every 50 ms, about 20 repaints a second.
    startTimer (50);
}

// Stops the callbacks while the controls still exist; they are destroyed once this body ends.
MainPanel::~MainPanel()
{
    stopTimer();
}

void MainPanel::resized()
{
    // Entry i takes the bounds of row i: entry 0, the lamp, reads "BYPASS" and entry 12, the
    // preset box, reads "PRESETS".
    juce::Component* controls[] = {bypassLamp.get(),
                                   bypassSwitch.get(),
                                   oversamplingButton.get(),
                                   autoGainButton.get(),
                                   microphoneSwitch.get(),
                                   inputKnob.get(),
                                   outputKnob.get(),
                                   blendKnob.get(),
                                   toneKnob.get(),
                                   gainKnob.get(),
                                   springKnob.get(),
                                   slapKnob.get(),
                                   &presetBox,
                                   &inputMeter,
                                   &outputMeter};
    // Compares the counts only, so the order has to be kept by hand: two swapped entries would
    // compile and trade places on the panel.
    static_assert (std::size (controls) == std::size (layout::panelControls), "one control per row, in row order");
    // The table's coordinates are in design pixels, so the panel must have the size they were laid
    // out for.
    static_assert (layout::panelWidth == designWidth && layout::panelHeight == designHeight);
    for (size_t i = 0; i < std::size (controls); ++i)
        controls[i]->setBounds (panelLayout().bounds (layout::panelControls[i].name));
}

const orvane::PanelLayout& MainPanel::panelLayout()
{
    // Parsed at the first call and kept until the program ends, so later layouts, and panels
    // opened later, reuse the same table.
    static const auto table = orvane::PanelLayout::parse (NorvelBinaryData::panelTable);
    return table;
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();
}
} // namespace norvel
