#include "KalvoEditor.h"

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
    if (slice < selector.sourceRects.size())
        selector.sourceRects[slice].translate (0.0f, pixels);
}
} // namespace

MainPanel::MainPanel (OrvanePlugin& plugin) : OrvaneMainPanel (plugin)
{
    const auto& ids = parameterIds();
    auto& state = *plugin.state;

    presetBox = std::make_unique<PngPresetBox> (state, *plugin.presetManager, presetParameterIds());
    background = orvane::getImageNamed ("background");

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        addAndMakeVisible (*meter);
        meter->bottomColour = juce::Colour::fromString ("FF006D76");
        meter->topColour = juce::Colour::fromString ("FF75B6BB");
    }
    addAndMakeVisible (*presetBox);

    needleMeter = std::make_unique<KalvoNeedleComponent2> (
        plugin.inputNeedleDb, plugin.outputNeedleDb,
        dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids.vuType.toString())));
    addAndMakeVisible (*needleMeter);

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
    setWantsKeyboardFocus (false);

    add (inputKnob, std::make_unique<classics::YUVIK::BigDB> (state, ids.input.toString(), -12.0f, 12.0f));
    add (outputKnob, std::make_unique<classics::YUVIK::BigDB> (state, ids.output.toString(), -24.0f, 0.0f));
    add (mojoKnob, std::make_unique<classics::YUVIK::SmallPercentage> (state, ids.mojo.toString()));
    add (subKnob, std::make_unique<classics::YUVIK::SmallPercentage> (state, ids.sub.toString()));
    add (blendKnob, std::make_unique<classics::Plain::PercentageOnRight> (state, ids.blend.toString()));
    add (vuTypeSelector, std::make_unique<ModeSelector> (state, "InGR", ids.vuType.toString()));
    add (clipTypeSelector, std::make_unique<ModeSelector> (state, "ClipChoice", ids.clipType.toString()));

    startTimer (50);
}

// The controls go in reverse order of declaration (the needle first), then the preset bar.
MainPanel::~MainPanel() = default;

void MainPanel::resized()
{
    bypassLed->setBounds (83, 100, 45, 45);
    autoGainLed->setBounds (369, 100, 45, 45);
    oversamplingLed->setBounds (233, 224, 34, 34);
    mojoOnLed->setBounds (116, 412, 34, 34);
    subOnLed->setBounds (345, 412, 34, 34);
    inputKnob->setBounds (95, 168, 140, 140);
    outputKnob->setBounds (275, 168, 140, 140);
    mojoKnob->setBounds (89, 457, 96, 96);
    subKnob->setBounds (319, 457, 96, 96);

    vuTypeSelector->setBounds (213, 332, 74, 33);
    vuTypeSelector->layoutRegions (2);
    shiftSlice (*vuTypeSelector, 1, 2.0f);

    clipTypeSelector->setBounds (170, 400, 164, 41);
    clipTypeSelector->layoutRegions (3);
    shiftSlice (*clipTypeSelector, 0, -1.0f);
    shiftSlice (*clipTypeSelector, 1, 6.0f);
    shiftSlice (*clipTypeSelector, 2, 12.0f);

    blendKnob->setBounds (267, 550, 102, 53);
    presetBox->setBounds (115, 49, 276, 23);
    inputMeter.setBounds (14, 204, 36, 272);
    outputMeter.setBounds (449, 203, 36, 273);
    inputReadoutArea = {3, 480, 62, 50};
    outputReadoutArea = {433, 480, 62, 80};
    needleMeter->setBounds (194, 272, 110, 58);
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
