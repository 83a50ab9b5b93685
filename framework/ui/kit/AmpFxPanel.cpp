#include "framework/ui/kit/AmpFxPanel.h"

#include "framework/core/ResourceIndex.h"

namespace orvane
{
AmpFxPanel::AmpFxPanel (CommonOrvanePlugin& plugin, juce::StringArray presetParameterIds, const PanelLayout& table)
    : OrvaneMainPanel (plugin), panelTable (table),
      presetBox (*plugin.state, *plugin.presetManager, std::move (presetParameterIds))
{
    background = getImageNamed ("background");

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        addAndMakeVisible (*meter);
        meter->bottomColour = juce::Colour (meterColour);
        meter->topColour = juce::Colour (meterColour);
        meter->cornerSize = 0.0f;
    }
    addAndMakeVisible (presetBox);
    setWantsKeyboardFocus (false);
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
    presetBox.setBounds (panelTable.bounds ("PRESETS"));
    inputMeter.setBounds (panelTable.bounds ("IN"));
    outputMeter.setBounds (panelTable.bounds ("OUT"));
}

void AmpFxPanel::timerCallback()
{
    repaintMetersAndReadouts();
}
} // namespace orvane
