/*
 * Builds the effect unit's panel and ties each control to a parameter in the plug-in's state. The
 * constructor creates the controls and starts the timer; resized then pairs a local array of them
 * with the rows of the layout table to find their bounds. Those bounds come from an embedded text
 * table that is parsed once and shared by all panels.
 */
#include "BreloFxEditor.h"

#include "BreloFXPanelTable.h"
#include "BreloFxLayout.h"
#include "BreloFxParameters.h"

#include <iterator>

namespace brelofx
{
// panelLayout() is static, so it can be called here before any member of this panel exists.
MainPanel::MainPanel (OrvanePlugin& plugin) : AmpFxPanel (plugin, presetParameterIds(), panelLayout())
{
    const auto& ids = parameterIds();
    auto& state = *plugin.state;
    const auto colour = juce::Colour (knobColour);

    addControl (bypassSwitch, std::make_unique<orvane::VerticalAnimatedButtonFlipped> (state, ids.bypass.toString()));
    addControl (bypassLamp, std::make_unique<orvane::classics::RedLedMoreRealistic> (state, ids.bypass.toString()));
    addControl (autoGainButton, std::make_unique<orvane::modern::AutoGainButton> (state, ids.autoGain.toString()));
    addControl (inputKnob,
                std::make_unique<orvane::AmpFX::PlaindBOnBottom> (state, ids.input.toString(), -12.0f, 12.0f, colour));
    addControl (outputKnob,
                std::make_unique<orvane::AmpFX::PlaindBOnBottom> (state, ids.output.toString(), -12.0f, 12.0f, colour));
    addControl (blendKnob, std::make_unique<orvane::AmpFX::PlainPercentageOnRight> (state, ids.blend.toString(), 0.0f,
                                                                                    100.0f, colour));
    addControl (reverbKnob, std::make_unique<orvane::AmpFX::HarvoxNoPercentage> (state, ids.reverb.toString(),
                                                                                 "Reverb: ", 0.0f, 10.0f));
    addControl (speedKnob,
                std::make_unique<orvane::AmpFX::HarvoxSpeedMS> (state, ids.speed.toString(), "Speed: ", 60.0f, 400.0f));
    addControl (intensityKnob, std::make_unique<orvane::AmpFX::HarvoxNoPercentage> (state, ids.intensity.toString(),
                                                                                    "Int: ", 0.0f, 10.0f));
    // Started last because the callback uses bypassSwitch without a null check; 50 ms gives about
    // 20 animation steps a second.
    startTimer (50);
}

MainPanel::~MainPanel()
{
    // The controls are destroyed after this body and before the base class, so the callback must
    // have ended by now.
    stopTimer();
}

void MainPanel::resized()
{
    AmpFxPanel::resized();
    // The order must follow the rows of panelControls, because the loop below matches control and
    // row by index alone.
    juce::Component* controls[] = {bypassSwitch.get(), bypassLamp.get(), autoGainButton.get(),
                                   inputKnob.get(),    outputKnob.get(), blendKnob.get(),
                                   reverbKnob.get(),   speedKnob.get(),  intensityKnob.get()};
    // Nine controls plus the preset box and two meters make the twelve rows. Only the count is
    // checked: two swapped entries still compile and trade places on the panel.
    static_assert (std::size (controls) + 3 == std::size (layout::panelControls), "one control per row, in row order");
    for (size_t i = 0; i < std::size (controls); ++i)
        controls[i]->setBounds (panelLayout().bounds (layout::panelControls[i].name));
}

void MainPanel::timerCallback()
{
    bypassSwitch->animationStep();
    AmpFxPanel::timerCallback();
}

const orvane::PanelLayout& MainPanel::panelLayout()
{
    // Parsed at the first call; later calls return the same table, so the reference stays valid
    // after a panel closes.
    static const auto table = orvane::PanelLayout::parse (BreloFXBinaryData::panelTable);
    return table;
}
} // namespace brelofx
