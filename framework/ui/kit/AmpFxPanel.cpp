/*
 * Paints the amplifier family's panel backgrounds and sets up their level meters. In
 * AmplifierPanel a microphone change only queues an update; the message thread then repaints, and
 * paint reads the parameter's index to choose the picture. AmpFxPanel has one fixed background,
 * takes its layout from a table and refreshes the meters from its timer.
 */
#include "framework/ui/kit/AmpFxPanel.h"

#include "framework/core/ResourceIndex.h"

namespace orvane
{
AmpFamilyPanel::AmpFamilyPanel (CommonOrvanePlugin& plugin, float meterCornerSize) : OrvaneMainPanel (plugin)
{
    for (auto* meter : {&inputMeter, &outputMeter})
    {
        addAndMakeVisible (*meter);
        // Equal bottom and top colours make the bar flat instead of graded.
        meter->bottomColour = juce::Colour (meterColour);
        meter->topColour = juce::Colour (meterColour);
        meter->cornerSize = meterCornerSize;
    }
    setWantsKeyboardFocus (false);
}

//==============================================================================
AmplifierPanel::AmplifierPanel (CommonOrvanePlugin& plugin, const juce::String& microphoneId, float meterCornerSize)
    : AmpFamilyPanel (plugin, meterCornerSize), parameterState (*plugin.state), microphoneParameterId (microphoneId)
{
    condenserBackground = getImageNamed ("background-cond");
    dynamicBackground = getImageNamed ("background-dyn");
    // Null when the id is unknown or the parameter is not a choice; currentBackground then uses
    // index 0.
    microphoneParameter = dynamic_cast<juce::AudioParameterChoice*> (parameterState.getParameter (microphoneId));
    parameterState.addParameterListener (microphoneId, this);
}

AmplifierPanel::~AmplifierPanel()
{
    stopTimer();
    // The listener goes before the pending update is cancelled; in the other order a change
    // arriving in between could queue a new one for a panel being destroyed.
    parameterState.removeParameterListener (microphoneParameterId, this);
    cancelPendingUpdate();
}

const juce::Image& AmplifierPanel::currentBackground() const noexcept
{
    const auto index = microphoneParameter != nullptr ? microphoneParameter->getIndex() : 0;
    // Every index other than 0 shows the dynamic background, so a third choice would too.
    return index == 0 ? condenserBackground : dynamicBackground;
}

void AmplifierPanel::paint (juce::Graphics& g)
{
    if (const auto& image = currentBackground(); image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void AmplifierPanel::parameterChanged (const juce::String&, float)
{
    // This may run off the message thread, where repaint is not allowed, so the repaint is left to
    // handleAsyncUpdate.
    triggerAsyncUpdate();
}

void AmplifierPanel::handleAsyncUpdate()
{
    repaint();
}

//==============================================================================
AmpFxPanel::AmpFxPanel (CommonOrvanePlugin& plugin, juce::StringArray presetParameterIds, const PanelLayout& table)
    : AmpFamilyPanel (plugin, 0.0f), panelTable (table),
      presetBox (*plugin.state, *plugin.presetManager, std::move (presetParameterIds))
{
    background = getImageNamed ("background");
    addAndMakeVisible (presetBox);
}

AmpFxPanel::~AmpFxPanel()
{
    stopTimer();
}

void AmpFxPanel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void AmpFxPanel::resized()
{
    // The table is held by reference, so the one given to the constructor must outlive the panel.
    presetBox.setBounds (panelTable.bounds ("PRESETS"));
    inputMeter.setBounds (panelTable.bounds ("IN"));
    outputMeter.setBounds (panelTable.bounds ("OUT"));
}

void AmpFxPanel::timerCallback()
{
    repaintMetersAndReadouts();
}
} // namespace orvane
