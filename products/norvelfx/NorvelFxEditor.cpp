/*
 * Builds the effect unit's front panel and positions its controls. The constructor creates each
 * control bound to a parameter in the plug-in's state, and resized() then gives each one its
 * bounds from a text table embedded in the binary. Controls and table rows are matched by position
 * in layout::panelControls, so creation, the pointer list in resized() and that array have to
 * agree.
 */
#include "NorvelFxEditor.h"

#include "NorvelFXPanelTable.h"
#include "NorvelFxLayout.h"
#include "NorvelFxParameters.h"

#include <iterator>

namespace norvelfx
{
juce::String springText (float v)
{
    return orvane::labelAndWholeNumberText ("Spring: ", v) + " %";
}

juce::String slapText (float v)
{
    return orvane::labelAndWholeNumberText ("Slap: ", v) + " %";
}

// Used by both film-strip knobs, which differ only in text function and text box.
orvane::KnobStyle springKnobStyle (juce::String (*valueText) (float), juce::Rectangle<int> textBox)
{
    orvane::KnobStyle style;
    style.knobBounds = {0, 0, 119, 119};
    style.textBoxBounds = textBox;
    style.filmStrip = "norvel_knob";
    style.valueText = valueText;
    return style;
}

// panelLayout() is static and keeps its own table, so it can serve the base constructor before any
// member of this class exists.
MainPanel::MainPanel (OrvanePlugin& plugin) : AmpFxPanel (plugin, presetParameterIds(), panelLayout())
{
    const auto& ids = parameterIds();
    auto& state = *plugin.state;
    const auto colour = juce::Colour (knobColour);

    // The lamp and the lever are both attached to "Bypass", so they follow the same value.
    addControl (bypassLamp, std::make_unique<orvane::classics::RedLedMoreRealistic> (state, ids.bypass.toString(),
                                                                                     lampClickArea()));
    addControl (bypassSwitch, std::make_unique<orvane::LeverSwitch> (state, ids.bypass.toString()));
    addControl (autoGainButton, std::make_unique<orvane::modern::AutoGainButton> (state, ids.autoGain.toString()));
    addControl (inputKnob,
                std::make_unique<orvane::AmpFX::PlaindBOnBottom> (state, ids.input.toString(), -12.0f, 12.0f, colour));
    addControl (outputKnob,
                std::make_unique<orvane::AmpFX::PlaindBOnBottom> (state, ids.output.toString(), -12.0f, 12.0f, colour));
    addControl (blendKnob, std::make_unique<orvane::AmpFX::PlainPercentageOnRight> (state, ids.blend.toString(), 0.0f,
                                                                                    100.0f, colour));
    addControl (springKnob,
                std::make_unique<orvane::StyledKnobWithTextBox> (state, ids.spring.toString(), 0.0f, 100.0f,
                                                                 springKnobStyle (springText, {0, 0, 95, 30})));
    addControl (slapKnob, std::make_unique<orvane::StyledKnobWithTextBox> (state, ids.slap.toString(), 0.0f, 100.0f,
                                                                           springKnobStyle (slapText, {7, 0, 80, 30})));
    // Ticks every 50 ms, or 20 times a second, and starts only once all the controls exist.
    startTimer (50);
}

MainPanel::~MainPanel()
{
    // Stopping first ensures that no tick arrives while the controls are being destroyed.
    stopTimer();
}

void MainPanel::resized()
{
    AmpFxPanel::resized();
    // Entry i takes the bounds of row i in layout::panelControls. The assertion compares only the
    // counts, 8 + 3 = 11, the three being the preset box and two meters. Two swapped entries would
    // still compile and trade places on screen, so keep the order in step when adding a control.
    juce::Component* controls[] = {bypassLamp.get(), bypassSwitch.get(), autoGainButton.get(), inputKnob.get(),
                                   outputKnob.get(), blendKnob.get(),    springKnob.get(),     slapKnob.get()};
    static_assert (std::size (controls) + 3 == std::size (layout::panelControls), "one control per row, in row order");
    for (size_t i = 0; i < std::size (controls); ++i)
        controls[i]->setBounds (panelLayout().bounds (layout::panelControls[i].name));
}

const orvane::PanelLayout& MainPanel::panelLayout()
{
    // Parsed once on first use and shared by every panel, so the returned reference stays valid
    // after a panel closes.
    static const auto table = orvane::PanelLayout::parse (NorvelFXBinaryData::panelTable);
    return table;
}
} // namespace norvelfx
