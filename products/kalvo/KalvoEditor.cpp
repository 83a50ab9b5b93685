/*
 * Builds the panel from image-based widgets bound to the plug-in's parameter state, and hosts it
 * in a scaled window. The constructor creates each child and attaches it by parameter ID, then
 * starts the repaint timer. Positions come from a text table parsed once and looked up by name in
 * resized(), with small pixel corrections for the two selectors. From then on the widgets talk to
 * the parameters themselves, and the timer only refreshes the moving displays.
 */
#include "KalvoEditor.h"

#include "KalvoPanelTable.h"

#include "KalvoParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

namespace kalvo
{
namespace
{
/** The panel's design size. */
constexpr int designWidth = AudioPluginAudioProcessor::defaultWidth;
constexpr int designHeight = AudioPluginAudioProcessor::defaultHeight;

/** Moves one image slice of a selector up (negative) or down, keeping its size. */
void shiftSlice (orvane::ModeSelector& selector, size_t slice, float pixels)
{
    // An index past the end is ignored. The offset is added to where the rectangle already is, so
    // a second call moves it further.
    if (slice < selector.sourceRects.size())
        selector.sourceRects[slice].translate (0.0f, pixels);
}
} // namespace

// The plug-in's state and preset manager are dereferenced here, so both must exist before an
// editor is opened.
MainPanel::MainPanel (OrvanePlugin& plugin) : OrvaneMainPanel (plugin)
{
    readoutsInTopBand = true;
    const auto& ids = parameterIds();
    auto& state = *plugin.state;

    presetBox = std::make_unique<PngPresetBox> (state, *plugin.presetManager, presetParameterIds());
    background = orvane::getImageNamed ("background");

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        addAndMakeVisible (*meter);
        // The strings are ARGB hex, so the leading FF makes both gradient colours opaque.
        meter->bottomColour = juce::Colour::fromString ("FF006D76");
        meter->topColour = juce::Colour::fromString ("FF75B6BB");
    }
    addAndMakeVisible (*presetBox);

    // The cast yields null when the VU type parameter is missing or is not an
    // AudioParameterChoice.
    needleMeter = std::make_unique<KalvoNeedleComponent2> (
        plugin.inputNeedleDb, plugin.outputNeedleDb,
        dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids.vuType.toString())));
    addAndMakeVisible (*needleMeter);

    // The member owns the widget, while addAndMakeVisible only links it as a child. Later
    // additions are drawn above earlier ones.
    const auto add = [this] (auto& control, auto created)
    {
        control = std::move (created);
        addAndMakeVisible (*control);
    };
    // The LEDs carry no component ID here: the host is told of no parameter under the mouse.
    add (bypassLed, std::make_unique<orvane::classics::RedLed> (state, ids.bypass.toString(), false));
    add (oversamplingLed, std::make_unique<orvane::classics::RedLed> (state, ids.oversampling.toString(), false));
    add (autoGainLed, std::make_unique<orvane::classics::RedLed> (state, ids.autoGain.toString(), false));
    add (mojoOnLed, std::make_unique<orvane::classics::RedLed> (state, ids.mojoOn.toString(), false));
    add (subOnLed, std::make_unique<orvane::classics::RedLed> (state, ids.subOn.toString(), false));
    for (auto* led : {bypassLed.get(), oversamplingLed.get(), autoGainLed.get(), mojoOnLed.get(), subOnLed.get()})
        led->setWantsKeyboardFocus (false);
    // With focus refused by the LEDs and the panel itself, clicking them does not pull the
    // keyboard away from whatever holds it.
    setWantsKeyboardFocus (false);

    add (inputKnob, std::make_unique<classics::YUVIK::BigDB> (state, ids.input.toString(), -12.0f, 12.0f));
    // These limits match Parameters::outputLevelText, which spreads the stored 0 to 1 over the
    // same -24 to 0 dB.
    add (outputKnob, std::make_unique<classics::YUVIK::BigDB> (state, ids.output.toString(), -24.0f, 0.0f));
    add (mojoKnob, std::make_unique<classics::YUVIK::SmallPercentage> (state, ids.mojo.toString()));
    add (subKnob, std::make_unique<classics::YUVIK::SmallPercentage> (state, ids.sub.toString()));
    add (blendKnob, std::make_unique<classics::Plain::PercentageOnRight> (state, ids.blend.toString()));
    add (vuTypeSelector, std::make_unique<ModeSelector> (state, "InGR", ids.vuType.toString()));
    add (clipTypeSelector, std::make_unique<ModeSelector> (state, "ClipChoice", ids.clipType.toString()));

    // The callback dereferences needleMeter, so the needle has to be created before the timer can
    // fire.
    startTimer (50);
}

// The controls go in reverse order of declaration (the needle first), then the preset bar.
MainPanel::~MainPanel() = default;

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed on the first call and then shared by every open panel, so the returned reference
    // stays valid.
    static const auto table = orvane::PanelLayout::parse (KalvoBinaryData::panelTable);
    return table;
}

// Each control is used without a null check, so the panel must not be given a size before its
// constructor has created them.
void MainPanel::resized()
{
    const auto& panel = layout();
    bypassLed->setBounds (panel.bounds ("Bypass"));
    autoGainLed->setBounds (panel.bounds ("AutoGain"));
    oversamplingLed->setBounds (panel.bounds ("Oversampling"));
    mojoOnLed->setBounds (panel.bounds ("MojoOn"));
    subOnLed->setBounds (panel.bounds ("SubOn"));
    inputKnob->setBounds (panel.bounds ("Input"));
    outputKnob->setBounds (panel.bounds ("Output"));
    mojoKnob->setBounds (panel.bounds ("Mojo"));
    subKnob->setBounds (panel.bounds ("Sub"));

    vuTypeSelector->setBounds (panel.bounds ("VUType"));
    // The regions are laid out before the shift because shiftSlice skips slices that do not exist
    // yet. Two regions match the two entries of meterChoices().
    vuTypeSelector->layoutRegions (2);
    shiftSlice (*vuTypeSelector, 1, 2.0f);

    clipTypeSelector->setBounds (panel.bounds ("ClipType"));
    // One region for each entry of styleChoices(). The slices then get their own offsets, from 1
    // pixel up for the first to 12 pixels down for the third.
    clipTypeSelector->layoutRegions (3);
    shiftSlice (*clipTypeSelector, 0, -1.0f);
    shiftSlice (*clipTypeSelector, 1, 6.0f);
    shiftSlice (*clipTypeSelector, 2, 12.0f);

    blendKnob->setBounds (panel.bounds ("Blend"));
    presetBox->setBounds (panel.bounds ("Preset"));
    inputMeter.setBounds (panel.bounds ("InputMeter"));
    outputMeter.setBounds (panel.bounds ("OutputMeter"));
    // The readout areas are fixed in design pixels rather than read from the table: the right one
    // ends at 433 + 62 = 495 of the panel's 500.
    inputReadoutArea = {3, 480, 62, 50};
    outputReadoutArea = {433, 480, 62, 80};
    needleMeter->setBounds (panel.bounds ("Needle"));
}

void MainPanel::paint (juce::Graphics& g)
{
    paintBackgroundAndReadouts (g, 15);
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();
    needleMeter->repaint();
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour), designWidth, designHeight)
{
}
} // namespace kalvo
