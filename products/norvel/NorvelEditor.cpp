#include "NorvelEditor.h"

#include "NorvelLayout.h"
#include "NorvelPanelTable.h"
#include "NorvelParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

#include <iterator>

namespace norvel
{
MainPanel::MainPanel (OrvanePlugin& pluginToShow)
    : OrvaneMainPanel (pluginToShow),
      presetBox (*pluginToShow.state, *pluginToShow.presetManager, presetParameterIds()), plugin (&pluginToShow)
{
    const auto& ids = parameterIds();
    auto& state = *pluginToShow.state;

    condenserBackground = orvane::getImageNamed ("background-cond");
    dynamicBackground = orvane::getImageNamed ("background-dyn");

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        addAndMakeVisible (*meter);
        meter->bottomColour = juce::Colour (meterColour);
        meter->topColour = juce::Colour (meterColour);
        meter->cornerSize = 0.0f;
    }
    addAndMakeVisible (presetBox);

    const auto add = [this] (auto& control, auto created)
    {
        control = std::move (created);
        control->setWantsKeyboardFocus (false);
        addAndMakeVisible (*control);
    };
    const auto colour = juce::Colour (knobColour);
    add (bypassLamp, std::make_unique<orvane::classics::RedLedMoreRealistic> (state, ids.bypass.toString()));
    add (bypassSwitch, std::make_unique<orvane::LeverSwitch> (state, ids.bypass.toString()));
    add (oversamplingButton, std::make_unique<orvane::EnabledButton> (state, ids.oversampling.toString()));
    add (autoGainButton, std::make_unique<orvane::EnabledButton> (state, ids.autoGain.toString()));
    add (microphoneSwitch, std::make_unique<orvane::LeverSwitch> (state, ids.microphone.toString()));
    add (inputKnob, std::make_unique<Norvel::PlaindBOnBottom> (state, ids.input.toString(), -12.0f, 12.0f, colour));
    add (outputKnob, std::make_unique<Norvel::PlaindBOnBottom> (state, ids.output.toString(), -12.0f, 12.0f, colour));
    add (blendKnob,
         std::make_unique<Norvel::PlainPercentageOnRight> (state, ids.blend.toString(), 0.0f, 100.0f, colour));
    add (toneKnob, std::make_unique<Norvel::NorvelDbTone> (state, ids.tone.toString(), -6.0f, 6.0f));
    add (gainKnob, std::make_unique<Norvel::NorvelPercentageGain> (state, ids.gain.toString(), 0.0f, 100.0f));
    add (springKnob, std::make_unique<Norvel::NorvelPercentageSpring> (state, ids.spring.toString(), 0.0f, 100.0f));
    add (slapKnob, std::make_unique<Norvel::NorvelPercentageSlap> (state, ids.slap.toString(), 0.0f, 100.0f));

    microphoneParameter = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids.microphone.toString()));
    state.addParameterListener (ids.microphone.toString(), this);
    setWantsKeyboardFocus (false);
    startTimer (50);
}

MainPanel::~MainPanel()
{
    stopTimer();
    plugin->state->removeParameterListener (parameterIds().microphone.toString(), this);
    cancelPendingUpdate();
}

const juce::Image& MainPanel::currentBackground() const noexcept
{
    const auto index = microphoneParameter != nullptr ? microphoneParameter->getIndex() : 0;
    return index == 0 ? condenserBackground : dynamicBackground;
}

void MainPanel::paint (juce::Graphics& g)
{
    if (const auto& image = currentBackground(); image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void MainPanel::resized()
{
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
    static_assert (std::size (controls) == std::size (layout::panelControls), "one control per row, in row order");
    static_assert (layout::panelWidth == designWidth && layout::panelHeight == designHeight);
    for (size_t i = 0; i < std::size (controls); ++i)
        controls[i]->setBounds (panelLayout().bounds (layout::panelControls[i].name));
}

const orvane::PanelLayout& MainPanel::panelLayout()
{
    static const auto table = orvane::PanelLayout::parse (NorvelBinaryData::panelTable);
    return table;
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();
}

void MainPanel::parameterChanged (const juce::String&, float)
{
    triggerAsyncUpdate();
}

void MainPanel::handleAsyncUpdate()
{
    repaint();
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
} // namespace norvel
