/*
 * Builds a preset box with picture buttons and a background image on top of PresetBox, which
 * supplies the behaviour.
 */
#include "framework/ui/presetbar/PicturePresetBox.h"

#include "framework/core/ResourceIndex.h"

namespace orvane
{
PicturePresetBox::PicturePresetBox (juce::AudioProcessorValueTreeState& parameterTree, PresetManager& manager,
                                    juce::StringArray presetParameterIds, juce::Colour textColour)
    : PresetBox (parameterTree, manager, std::move (presetParameterIds))
{
    using Kind = OrvanePresetButton::Kind;
    headerText = "PRESETS";
    presetComboBox.setColour (juce::ComboBox::textColourId, textColour);
    nextButton = std::make_unique<OrvanePresetButton> (Kind::next);
    previousButton = std::make_unique<OrvanePresetButton> (Kind::previous);
    saveButton = std::make_unique<OrvanePresetButton> (Kind::save);
    deleteButton = std::make_unique<OrvanePresetButton> (Kind::remove);

    presetComboBox.setWantsKeyboardFocus (false);
    for (auto* button : {nextButton.get(), previousButton.get(), saveButton.get(), deleteButton.get()})
        button->setWantsKeyboardFocus (false);

    // The buttons must exist by now, since setUpButtons skips null ones and would leave them
    // invisible and without click handlers.
    setUpButtons();
    backgroundImage = getImageNamed ("PRESETS");
    // The base constructor filled the list before headerText was assigned here, so it is rebuilt
    // with this heading.
    refreshPresetList();
}
} // namespace orvane
