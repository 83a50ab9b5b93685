/*
 * Builds the fuzz panel and keeps it in step with the input. The constructor creates the knobs and
 * switches on their parameters and tags each with its parameter's id, by which the editor later
 * finds a component's host index. The timer compares the input's mono state with the one last
 * shown and touches the width knob only on a change. All controls must exist before the first
 * resize, which dereferences them.
 */
#include "PavluEditor.h"

#include "PavluLayout.h"
#include "PavluPanelTable.h"
#include "PavluParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

#include <iterator>

namespace pavlu
{
MainPanel::MainPanel (OrvanePlugin& plugin)
    : OrvaneMainPanel (plugin), presetBox (*plugin.state, *plugin.presetManager, presetParameterIds(), juce::Colour (0xFFFFFFFF))
{
    const auto& ids = parameterIds();
    auto& state = *plugin.state;

    stereoBackground = orvane::getImageNamed ("background");
    monoBackground = orvane::getImageNamed ("background_mono");

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    addAndMakeVisible (presetBox);

    // Moves the new control into its member and shows it. The order of the calls sets the
    // stacking: later children lie in front, so the small knobs stay above the bypass picture that
    // reaches over their row.
    const auto add = [this] (auto& control, auto created, const juce::Identifier& id)
    {
        control = std::move (created);
        control->setComponentID (id.toString());
        addAndMakeVisible (*control);
    };
    add (bypassSwitch, std::make_unique<orvane::ImageToggleButton> (state, ids.bypass.toString(), toggleLook (2)),
         ids.bypass);
    add (boostSwitch, std::make_unique<orvane::ImageToggleButton> (state, ids.boost.toString(), toggleLook (1)),
         ids.boost);
    add (oversamplingSwitch,
         std::make_unique<orvane::ImageToggleButton> (state, ids.oversampling.toString(), toggleLook (1)),
         ids.oversampling);
    add (sustainKnob, std::make_unique<RotaryKnobWithTextBox> (state, ids.sustain.toString(), -6.0f, 6.0f, "dB"),
         ids.sustain);
    add (gainSelector, std::make_unique<orvane::RotaryKnob> (state, ids.gainType.toString(), knobStyle (2)),
         ids.gainType);
    add (outputKnob, std::make_unique<RotaryKnobWithTextBox> (state, ids.output.toString(), -12.0f, 12.0f, "dB"),
         ids.output);
    add (toneKnob, std::make_unique<SmallKnobWithTextBox> (state, ids.tone.toString(), -6.0f, 6.0f, "dB"), ids.tone);
    add (blendKnob, std::make_unique<SmallKnobWithTextBox> (state, ids.blend.toString(), 0.0f, 100.0f, "%"), ids.blend);
    add (widthKnob, std::make_unique<SmallKnobWithTextBox> (state, ids.width.toString(), 0.0f, 100.0f, "%"), ids.width);
    widthKnob->setVisible (false); // until the first timer tick knows the input

    // Starts as the negation of the input flag so that the first tick finds a difference: a stereo
    // input gives true here, the tick reads false and shows the width knob.
    shownMono = monoInput == nullptr || !monoInput->load();
    setWantsKeyboardFocus (false);
    startTimer (50);
}

MainPanel::~MainPanel()
{
    // No tick may reach the meters and knobs once they are being destroyed.
    stopTimer();
}

const juce::Image& MainPanel::currentBackground() const noexcept
{
    // Asks for the input afresh instead of using shownMono, so a repaint between two ticks already
    // draws the new picture.
    return inputIsMono() ? monoBackground : stereoBackground;
}

void MainPanel::paint (juce::Graphics& g)
{
    if (const auto& image = currentBackground(); image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void MainPanel::resized()
{
    // Entry i takes the bounds of row i: entry 3, the sustain knob, those of "SUSTAIN". The first
    // assertion compares only the counts, so two swapped entries would compile and trade places on
    // the panel.
    juce::Component* controls[] = {bypassSwitch.get(), boostSwitch.get(),  oversamplingSwitch.get(),
                                   sustainKnob.get(),  gainSelector.get(), outputKnob.get(),
                                   toneKnob.get(),     blendKnob.get(),    widthKnob.get(),
                                   &presetBox,         &inputMeter,        &outputMeter};
    static_assert (std::size (controls) == std::size (layout::panelControls), "one control per row, in row order");
    static_assert (layout::panelWidth == designWidth && layout::panelHeight == designHeight);
    for (size_t i = 0; i < std::size (controls); ++i)
        controls[i]->setBounds (layout().bounds (layout::panelControls[i].name));
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed on the first call, then shared by all panel instances.
    static const auto table = orvane::PanelLayout::parse (PavluBinaryData::panelTable);
    return table;
}

void MainPanel::timerCallback()
{
    inputMeter.repaint();
    outputMeter.repaint();
    repaint (juce::Rectangle<int> (120, 250, 270, 60).getIntersection (getLocalBounds()));

    const auto mono = inputIsMono();
    if (mono != shownMono)
    {
        widthKnob->setVisible (!mono);
        shownMono = mono;
        // The whole background changes, not just the areas repainted on each tick.
        repaint();
    }
}

// JUCE calls this for the panel's own surface, also when the pointer comes back from a child. The
// small knobs' boxes stay open across their whole widget, so they are closed here.
void MainPanel::mouseEnter (const juce::MouseEvent&)
{
    for (auto* knob : {toneKnob.get(), blendKnob.get(), widthKnob.get()})
        knob->getTextBox().setVisible (false);
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour), MainPanel::designWidth, MainPanel::designHeight)
{
}

int AudioPluginAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    return orvane::parameterIndexOfComponent (valueTreeState, component);
}
} // namespace pavlu
