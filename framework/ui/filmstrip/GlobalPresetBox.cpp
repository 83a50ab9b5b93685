/*
 * Sets up the inherited preset box with a fixed arrangement, picture buttons and the choices held
 * in a Look. The Look is used twice: boxOptions passes its unwatched ids to the base constructor,
 * then the constructor body applies its button style and background name to inherited members.
 * getTriggerButton later hands those buttons out by type.
 */
#include "framework/ui/filmstrip/GlobalPresetBox.h"

#include "framework/core/ResourceIndex.h"

namespace orvane
{
PresetBox::Layout GlobalPresetBox::boxLayout()
{
    Layout boxLayout;
    // The height 0 stands for the full box height. Across, the last button ends at 312 + 23 = 335,
    // which is designWidth, so moving a button means checking that constant.
    boxLayout.comboBox = {0, 0, 227, 0};
    boxLayout.previous = {229, 1, 22, 22};
    boxLayout.next = {257, 1, 22, 22};
    boxLayout.save = {284, 0, 25, 25};
    boxLayout.remove = {312, 0, 23, 23};
    return boxLayout;
}

PresetBox::Options GlobalPresetBox::boxOptions()
{
    return boxOptions (Look{});
}

PresetBox::Options GlobalPresetBox::boxOptions (const Look& look)
{
    Options boxOptions;
    boxOptions.unwatchedParameterIds = look.unwatchedParameterIds;
    boxOptions.textWhenNothingSelected = "Default";
    boxOptions.backgroundPlacement = BackgroundPlacement::stretch;
    return boxOptions;
}

GlobalPresetBox::GlobalPresetBox (juce::AudioProcessorValueTreeState& parameterTree, PresetManager& manager,
                                  juce::StringArray presetParameterIds)
    : GlobalPresetBox (parameterTree, manager, std::move (presetParameterIds), Look{})
{
}

// boxOptions runs before the base class exists, which works because it is static; it only reads
// the look, leaving it intact for the body.
GlobalPresetBox::GlobalPresetBox (juce::AudioProcessorValueTreeState& parameterTree, PresetManager& manager,
                                  juce::StringArray presetParameterIds, Look look)
    : PresetBox (parameterTree, manager, std::move (presetParameterIds), boxOptions (look))
{
    // The buttons are created first because the loop below dereferences two of them.
    nextButton = std::make_unique<TriggerButton> (TriggerButton::next, look.buttonStyle);
    previousButton = std::make_unique<TriggerButton> (TriggerButton::previous, look.buttonStyle);
    saveButton = std::make_unique<TriggerButton> (TriggerButton::save, look.buttonStyle);
    deleteButton = std::make_unique<TriggerButton> (TriggerButton::remove, look.buttonStyle);

    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xFFFFFFFF));
    presetComboBox.setTextWhenNoChoicesAvailable ("(no choices)");
    for (auto* button : {nextButton.get(), previousButton.get()})
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Alpha 00 makes the normal background fully transparent, while the toggled-on colour is
        // opaque grey.
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF696969));
    }

    headerText = "PRESETS";
    layout = boxLayout();
    backgroundImage = getImageNamed (look.backgroundImageName);
    // These calls come last, once the buttons, layout and background are in place.
    refreshPresetList();
    setUpButtons();
}

GlobalPresetBox::~GlobalPresetBox() = default;

// The box keeps ownership of the returned button. The result is null for an unknown type, and also
// when the member is empty or holds another kind of button, since the cast then fails.
TriggerButton* GlobalPresetBox::getTriggerButton (int type) const
{
    switch (type)
    {
    case TriggerButton::save:
        return dynamic_cast<TriggerButton*> (saveButton.get());
    case TriggerButton::remove:
        return dynamic_cast<TriggerButton*> (deleteButton.get());
    case TriggerButton::previous:
        return dynamic_cast<TriggerButton*> (previousButton.get());
    case TriggerButton::next:
        return dynamic_cast<TriggerButton*> (nextButton.get());
    default:
        return nullptr;
    }
}
} // namespace orvane
