/*
 * Builds a panel whose controls are filed under names and laid out together from a table, with one
 * background for stereo input and another for mono. The constructor registers each control in
 * placed, and resized lets placed position them all. The timer refreshes the meters and checks
 * whether the input is mono; a reported change leads to a full repaint, in which paint picks the
 * matching picture.
 */
#include "ViskerEditor.h"

#include "ViskerPanelTable.h"

#include "ViskerParameters.h"

#include "framework/core/ResourceIndex.h"

namespace visker
{
namespace
{
juce::Rectangle<int> toRectangle (const layout::Bounds& b)
{
    return {b.x, b.y, b.width, b.height};
}
} // namespace

MainPanel::MainPanel (OrvanePlugin& plugin) : OrvaneMainPanel (plugin)
{
    readoutsInTopBand = true;
    const auto& ids = parameterIds();
    auto& state = *plugin.state;

    presetBox = std::make_unique<ViskerPresetBox> (state, *plugin.presetManager);
    placed.add (*presetBox, "PRESETS");
    // Both pictures are loaded up front. An Image is a counted handle, so the swap in paint copies
    // no pixels.
    backgroundStereo = orvane::getImageNamed ("background");
    backgroundMono = orvane::getImageNamed ("background_mono");
    background = backgroundStereo;

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        addAndMakeVisible (*meter);
        meter->bottomColour = juce::Colour (0xFF6E1EE6);
        meter->topColour = juce::Colour (0xFF3C3264);
    }
    // The meters belong to the base panel, so they are registered directly and do not go through
    // the add lambda below.
    placed.add (inputMeter, "IN");
    placed.add (outputMeter, "OUT");
    // Added after the meters, which puts the preset bar in front of them where they overlap.
    addAndMakeVisible (*presetBox);

    // The control must be in its member before it is shown or registered, since both steps
    // dereference that member. The name is the key for the layout and for controlNamed, so it has
    // to match the table.
    const auto add = [this] (auto& control, auto created, const char* name)
    {
        control = std::move (created);
        addAndMakeVisible (*control);
        placed.add (*control, name);
    };
    // The LEDs carry no component ID: the host is told of no parameter under the mouse.
    using orvane::classics::RedLed;
    add (bypassLed, std::make_unique<RedLed> (state, ids.bypass.toString(), false), "BYPASS");
    add (autoGainLed, std::make_unique<RedLed> (state, ids.autoGain.toString(), false), "AUTO GAIN");
    add (filterLed, std::make_unique<RedLed> (state, ids.filterOn.toString(), false), "FILTER ON");
    for (auto* led : {bypassLed.get(), autoGainLed.get(), filterLed.get()})
        led->setWantsKeyboardFocus (false);
    setWantsKeyboardFocus (false);

    using namespace classics::VISKER;
    // The two numbers are the ends of the range the knob shows; they are written here and not read
    // from the parameter.
    add (inputKnob, std::make_unique<BigDB> (state, ids.input.toString(), -12.0f, 12.0f), "INPUT");
    add (outputKnob, std::make_unique<BigDB> (state, ids.output.toString(), -12.0f, 12.0f), "OUTPUT");
    add (rateKnob, std::make_unique<BigHZ> (state, ids.rate.toString(), 0.05f, 1.0f), "RATE");
    add (filterKnob, std::make_unique<SmallHZ> (state, ids.filter.toString(), 50.0f, 5500.0f), "FILTER");
    add (feedbackKnob, std::make_unique<BigPercentage> (state, ids.feedback.toString(), 0.0f, 100.0f), "FEEDBACK");
    add (depthKnob, std::make_unique<SmallPercentage> (state, ids.depth.toString(), 0.0f, 100.0f), "DEPTH");
    add (blendKnob, std::make_unique<PlainPercentageOnLeft> (state, ids.blend.toString(), 0.0f, 100.0f), "BLEND");
    add (widthKnob, std::make_unique<PlainPercentageOnRight> (state, ids.width.toString(), 0.0f, 100.0f), "WIDTH");

    startTimer (50);
}

MainPanel::~MainPanel()
{
    // The base timer would stop only after this class's members are gone, so it is stopped here,
    // while the controls its callback uses still exist.
    stopTimer();
}

juce::Component* MainPanel::controlNamed (const char* name) const
{
    // Takes the names given in the constructor, such as "AUTO GAIN" with its space. The panel
    // keeps ownership of the control.
    return placed.find (name);
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed once, at the first call, and shared by all panels.
    static const auto table = orvane::PanelLayout::parse (ViskerBinaryData::panelTable);
    return table;
}

void MainPanel::resized()
{
    // A control registered in the constructor needs no line of its own here. The readouts are
    // painted, not components, so their areas are set separately.
    placed.layOut (layout());
    inputReadoutArea = toRectangle (layout::inputLevelArea);
    outputReadoutArea = toRectangle (layout::outputLevelArea);
}

void MainPanel::paint (juce::Graphics& g)
{
    // Chosen at each paint, so a repaint that arrives before the next timer tick also shows the
    // right picture.
    background = inputIsMono() ? backgroundMono : backgroundStereo;
    paintBackgroundAndReadouts (g, 15);
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();

    // The background changes over the whole panel, so refreshing the meters and readouts alone
    // would leave the old picture around them.
    if (placed.followMono (inputIsMono()))
        repaint();
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour))
{
}
} // namespace visker
