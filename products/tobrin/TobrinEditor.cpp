/*
 * Wires a panel of controls to the plug-in's parameter state and places them by name. The
 * constructor creates the controls, each with the id of its parameter, and then starts a timer
 * that refreshes the meters and readouts. Positions come from a table parsed once and read in
 * resized, except for the two readout areas, which are written there as numbers. The window class
 * at the end leaves scaling and sizing to its base and supplies the colour, the design size and
 * the parameter lookup.
 */
#include "TobrinEditor.h"

#include "TobrinPanelTable.h"

#include "TobrinParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

namespace tobrin
{
namespace
{
/** The panel's design size. */
constexpr int designWidth = AudioPluginAudioProcessor::defaultWidth;
// Both sizes come from the processor's constants, so a change there reaches the editor as well.
// The readout rectangles in resized are plain numbers for a 500 x 625 panel and do not follow.
constexpr int designHeight = AudioPluginAudioProcessor::defaultHeight;
} // namespace

// The state and the preset manager are dereferenced straight away, so the plug-in must have both
// before a panel is built.
MainPanel::MainPanel (OrvanePlugin& plugin) : OrvaneMainPanel (plugin)
{
    readoutsInTopBand = true;
    const auto& ids = parameterIds();
    auto& state = *plugin.state;

    presetBox = std::make_unique<orvane::ModernPresetBox> (state, *plugin.presetManager, presetParameterIds());
    background = orvane::getImageNamed ("background");

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        addAndMakeVisible (*meter);
        // The strings are in ARGB order; the leading FF makes both colours opaque.
        meter->bottomColour = juce::Colour::fromString ("FF1B1B1B");
        meter->topColour = juce::Colour::fromString ("FFAC1515");
    }
    addAndMakeVisible (*presetBox);

    // The lambda is generic because the members have different types. The member keeps ownership;
    // addAndMakeVisible only links the child to the panel.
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
    // The last argument picks the value box's counter-turn and must match the tilt set in resized:
    // 0 goes with -0.32 and 1 with 0.255.
    add (inputSlider, std::make_unique<classics::TOBRIN::TobrinVerticalSlider> (state, ids.input.toString(), 0));
    add (outputSlider, std::make_unique<classics::TOBRIN::TobrinVerticalSlider> (state, ids.output.toString(), 1));
    add (driveKnob, std::make_unique<classics::TOBRIN::BigPercentage> (state, ids.drive.toString()));
    add (resonanceKnob, std::make_unique<classics::TOBRIN::BigPercentage> (state, ids.resonance.toString()));
    add (frequencyKnob, std::make_unique<classics::TOBRIN::BigHz> (state, ids.frequency.toString()));
    add (blendKnob, std::make_unique<classics::TOBRIN::PlainPercentageOnRight> (state, ids.blend.toString()));

    setWantsKeyboardFocus (false);
    // The casts give the list one common element type, which the range loop needs.
    for (juce::Component* button :
         {static_cast<juce::Component*> (bypassLed.get()), static_cast<juce::Component*> (oversamplingButton.get()),
          static_cast<juce::Component*> (autoGainLed.get()), static_cast<juce::Component*> (driveOnLed.get()),
          static_cast<juce::Component*> (punchSwitch.get())})
        button->setWantsKeyboardFocus (false);

    startTimer (50);
}

// The controls go in reverse order of declaration (blend knob first), then the preset bar.
MainPanel::~MainPanel() = default;

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed at the first call and then shared by all panels; the returned reference stays valid
    // until the program ends.
    static const auto table = orvane::PanelLayout::parse (TobrinBinaryData::panelTable);
    return table;
}

void MainPanel::resized()
{
    const auto& panel = layout();
    bypassLed->setBounds (panel.bounds ("Bypass"));
    autoGainLed->setBounds (panel.bounds ("AutoGain"));
    oversamplingButton->setBounds (panel.bounds ("Oversampling"));
    driveOnLed->setBounds (panel.bounds ("DriveOn"));
    punchSwitch->setBounds (panel.bounds ("Punch"));

    // The faders lean outward, turned about the panel's origin.
    inputSlider->setTransform (juce::AffineTransform::rotation (-0.32f));
    // These bounds are the position before the turn, so the fader appears elsewhere: with -0.32
    // rad the point (0, 100) lands near (31.5, 94.9).
    inputSlider->setBounds (panel.bounds ("Input"));
    outputSlider->setTransform (juce::AffineTransform::rotation (0.255f));
    outputSlider->setBounds (panel.bounds ("Output"));

    frequencyKnob->setBounds (panel.bounds ("Frequency"));
    driveKnob->setBounds (panel.bounds ("Drive"));
    resonanceKnob->setBounds (panel.bounds ("Resonance"));
    blendKnob->setBounds (panel.bounds ("Blend"));
    presetBox->setBounds (panel.bounds ("Preset"));
    inputMeter.setBounds (panel.bounds ("InputMeter"));
    outputMeter.setBounds (panel.bounds ("OutputMeter"));
    // The readouts are painted areas, not child components. The right one ends at 438 + 62 = 500,
    // the panel's right edge.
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
