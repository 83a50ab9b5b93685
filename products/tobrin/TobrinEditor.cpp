#include "TobrinEditor.h"

#include "TobrinParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

namespace tobrin
{
namespace
{
/** The panel's design size. */
constexpr int designWidth = AudioPluginAudioProcessor::defaultWidth;
constexpr int designHeight = AudioPluginAudioProcessor::defaultHeight;
} // namespace

MainPanel::MainPanel (OrvanePlugin& plugin) : OrvaneMainPanel (plugin)
{
    const auto& ids = parameterIds();
    auto& state = *plugin.state;

    presetBox = std::make_unique<orvane::ModernPresetBox> (state, *plugin.presetManager, presetParameterIds());
    background = orvane::getImageNamed ("background");

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        addAndMakeVisible (*meter);
        meter->bottomColour = juce::Colour::fromString ("FF1B1B1B");
        meter->topColour = juce::Colour::fromString ("FFAC1515");
    }
    addAndMakeVisible (*presetBox);

    const auto add = [this] (auto& control, auto created)
    {
        control = std::move (created);
        addAndMakeVisible (*control);
    };
    add (bypassLed, std::make_unique<orvane::classics::RedLed> (state, ids.bypass.toString()));
    add (oversamplingButton, std::make_unique<Enabled> (state, ids.oversampling.toString()));
    add (autoGainLed, std::make_unique<orvane::classics::RedLed> (state, ids.autoGain.toString()));
    add (driveOnLed, std::make_unique<orvane::classics::RedLed> (state, ids.driveOn.toString()));
    add (punchSwitch, std::make_unique<AdvancedSwitch> (state, ids.punch.toString()));
    add (inputSlider, std::make_unique<classics::TOBRIN::TobrinVerticalSlider> (state, ids.input.toString(), 0));
    add (outputSlider, std::make_unique<classics::TOBRIN::TobrinVerticalSlider> (state, ids.output.toString(), 1));
    add (driveKnob, std::make_unique<classics::TOBRIN::BigPercentage> (state, ids.drive.toString()));
    add (resonanceKnob, std::make_unique<classics::TOBRIN::BigPercentage> (state, ids.resonance.toString()));
    add (frequencyKnob, std::make_unique<classics::TOBRIN::BigHz> (state, ids.frequency.toString()));
    add (blendKnob, std::make_unique<classics::TOBRIN::PlainPercentageOnRight> (state, ids.blend.toString()));

    setWantsKeyboardFocus (false);
    for (juce::Component* button :
         {static_cast<juce::Component*> (bypassLed.get()), static_cast<juce::Component*> (oversamplingButton.get()),
          static_cast<juce::Component*> (autoGainLed.get()), static_cast<juce::Component*> (driveOnLed.get()),
          static_cast<juce::Component*> (punchSwitch.get())})
        button->setWantsKeyboardFocus (false);

    startTimer (50);
}

// The controls go in reverse order of declaration (blend knob first), then the preset bar.
MainPanel::~MainPanel() = default;

void MainPanel::resized()
{
    bypassLed->setBounds (86, 77, 40, 40);
    autoGainLed->setBounds (372, 77, 40, 40);
    oversamplingButton->setBounds (271, 553, 92, 44);
    driveOnLed->setBounds (155, 488, 30, 30);
    punchSwitch->setBounds (201, 391, 98, 98);

    // The faders lean outward, turned about the panel's origin.
    inputSlider->setTransform (juce::AffineTransform::rotation (-0.32f));
    inputSlider->setBounds (-17, 188, 113, 221);
    outputSlider->setTransform (juce::AffineTransform::rotation (0.255f));
    outputSlider->setBounds (420, 59, 113, 221);

    frequencyKnob->setBounds (195, 245, 140, 140);
    driveKnob->setBounds (72, 370, 154, 154);
    resonanceKnob->setBounds (298, 370, 154, 154);
    blendKnob->setBounds (139, 536, 105, 69);
    presetBox->setBounds (92, 46, 316, 23);
    inputMeter.setBounds (18, 180, 35, 273);
    outputMeter.setBounds (448, 180, 35, 273);
    inputReadoutArea = {3, 480, 62, 50};
    outputReadoutArea = {438, 480, 62, 80};
}

void MainPanel::paint (juce::Graphics& g)
{
    paintBackgroundAndReadouts (g, 15);
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour), designWidth, designHeight)
{
}

int AudioPluginAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    return orvane::parameterIndexOfComponent (valueTreeState, component);
}
} // namespace tobrin
