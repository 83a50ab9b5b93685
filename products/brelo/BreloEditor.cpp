/*
 * Builds the main panel, places its controls and keeps them moving. The constructor creates each
 * control on the plugin's shared state by parameter ID, resized gives them bounds from a table
 * parsed once, and a timer steps the switches and repaints the meters. Both resized and the timer
 * callback dereference controls the constructor creates, so these must exist before either runs.
 */
#include "BreloEditor.h"

#include "BreloLayout.h"
#include "BreloPanelTable.h"
#include "BreloParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

#include <iterator>

namespace brelo
{
// The plugin's state and preset manager are dereferenced in the initialiser list, so both must
// exist before a panel is made.
MainPanel::MainPanel (OrvanePlugin& pluginToShow)
    : AmplifierPanel (pluginToShow, parameterIds().microphone.toString(), orvane::VUMeter::defaultCornerSize),
      presetBox (*pluginToShow.state, *pluginToShow.presetManager, presetParameterIds()), plugin (&pluginToShow)
{
    const auto& ids = parameterIds();
    auto& state = *pluginToShow.state;
    addAndMakeVisible (presetBox);

    // The member takes ownership before the control is added as a child, since addAndMakeVisible
    // by reference does not own it. Later children lie in front of earlier ones, so the order of
    // these calls is also the stacking order where bounds overlap.
    const auto add = [this] (auto& control, auto created)
    {
        control = std::move (created);
        addAndMakeVisible (*control);
    };
    const auto colour = juce::Colour (knobColour);
    add (bypassSwitch, std::make_unique<orvane::VerticalAnimatedButtonFlipped> (state, ids.bypass.toString()));
    add (brightSwitch, std::make_unique<orvane::VerticalAnimatedButton> (state, ids.bright.toString()));
    add (oversamplingButton, std::make_unique<orvane::EnabledButton> (state, ids.oversampling.toString()));
    // Shares its parameter with bypassSwitch, so both controls stand for one bypass state.
    add (bypassLamp, std::make_unique<orvane::classics::RedLedMoreRealistic> (state, ids.bypass.toString()));
    oversamplingButton->setWantsKeyboardFocus (false);
    bypassLamp->setWantsKeyboardFocus (false);
    add (inputKnob,
         std::make_unique<orvane::vombel::PlaindBOnBottom> (state, ids.input.toString(), -12.0f, 12.0f, colour));
    add (outputKnob,
         std::make_unique<orvane::vombel::PlaindBOnBottom> (state, ids.output.toString(), -12.0f, 12.0f, colour));
    add (blendKnob,
         std::make_unique<orvane::Harvox::PlainPercentageOnBottom> (state, ids.blend.toString(), 0.0f, 100.0f, colour));
    add (gainKnob,
         std::make_unique<orvane::Harvox::HarvoxNoPercentage> (state, ids.gain.toString(), "Gain: ", 0.0f, 10.0f));
    add (trebleKnob,
         std::make_unique<orvane::Harvox::HarvoxRangeOf6> (state, ids.treble.toString(), "Treble: ", -6.0f, 6.0f));
    add (midKnob, std::make_unique<orvane::Harvox::HarvoxRangeOf6> (state, ids.mid.toString(), "Mid: ", -6.0f, 6.0f));
    add (bassKnob,
         std::make_unique<orvane::Harvox::HarvoxRangeOf6> (state, ids.bass.toString(), "Bass: ", -6.0f, 6.0f));
    add (reverbKnob,
         std::make_unique<orvane::Harvox::HarvoxNoPercentage> (state, ids.reverb.toString(), "Reverb: ", 0.0f, 10.0f));
    add (speedKnob,
         std::make_unique<orvane::Harvox::HarvoxSpeedMS> (state, ids.speed.toString(), "Speed: ", 60.0f, 400.0f));
    add (intensityKnob,
         std::make_unique<orvane::Harvox::HarvoxNoPercentage> (state, ids.intensity.toString(), "Int: ", 0.0f, 10.0f));
    // A click sets the choice directly, without a change gesture.
    orvane::ModeSelector::Options microphoneOptions;
    microphoneOptions.changeGesture = false;
    add (microphoneSelector,
         std::make_unique<orvane::ModeSelector> (state, "micSelector", ids.microphone.toString(), microphoneOptions));
    // Every 50 ms, about 20 steps a second; started last, once the switches that timerCallback
    // uses exist.
    startTimer (50);
}

MainPanel::~MainPanel()
{
    // Members are destroyed after this body, so no callback can reach a switch that is already
    // gone.
    stopTimer();
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed on the first call only; later resizes and other panels reuse the same table.
    static const auto table = orvane::PanelLayout::parse (BreloBinaryData::panelTable);
    return table;
}

void MainPanel::resized()
{
    // Entry i receives the bounds of row i in layout::panelControls, so a control added or moved
    // here needs the same change there.
    juce::Component* controls[] = {bypassSwitch.get(), brightSwitch.get(),  oversamplingButton.get(), bypassLamp.get(),
                                   inputKnob.get(),    outputKnob.get(),    blendKnob.get(),          gainKnob.get(),
                                   trebleKnob.get(),   midKnob.get(),       bassKnob.get(),           reverbKnob.get(),
                                   speedKnob.get(),    intensityKnob.get(), microphoneSelector.get(), &presetBox,
                                   &inputMeter,        &outputMeter};
    // This checks the count alone: two swapped entries still compile and trade places on the
    // panel.
    static_assert (std::size (controls) == std::size (layout::panelControls), "one control per row, in row order");
    // Bounds are applied unscaled below, so the table must describe a panel of exactly the design
    // size.
    static_assert (layout::panelWidth == designWidth && layout::panelHeight == designHeight);
    for (size_t i = 0; i < std::size (controls); ++i)
        controls[i]->setBounds (layout().bounds (layout::panelControls[i].name));

    // Left half "Condenser", right half "Dynamic"; the lower slice of the picture sits 4 px lower.
    microphoneSelector->layoutRegions (2);
    // Index 1 is the right half; the size check guards against fewer than two regions.
    if (microphoneSelector->sourceRects.size() > 1)
        microphoneSelector->sourceRects[1].translate (0.0f, 4.0f);
}

// One tick advances both switch animations by a step, so the timer interval sets their speed.
void MainPanel::timerCallback()
{
    bypassSwitch->animationStep();
    brightSwitch->animationStep();
    repaintMetersAndReadouts();
}
} // namespace brelo
