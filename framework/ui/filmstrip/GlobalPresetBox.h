#pragma once

#include "framework/ui/filmstrip/TriggerButton.h"
#include "framework/ui/presetbar/PresetBox.h"

namespace orvane
{
/** The preset box of the products with their own signal paths and of the mid-2024 products: the
    preset bar (list, previous, next, save, delete, the "*" mark of a modified preset and the
    dialogs) with the four picture trigger buttons, white text, the heading "PRESETS", "Default"
    while nothing is selected and a background picture stretched over the box.

    The shown name follows the state property that names the preset ("Name" in these products:
    give the preset manager that title property). Every preset parameter except those the look
    leaves unwatched ("Bypass" unless the product says otherwise) marks the shown preset as
    modified when it changes outside a preset load; a saved preset holds
    every listed id, in list order. The box needs 335 × 25 pixels; the editor places it. Message
    thread, except parameterChanged. */
class GlobalPresetBox : public PresetBox
{
public:
    /** How a product's box differs. */
    struct Look
    {
        /** Resource name of the background picture without ".png". */
        juce::String backgroundImageName{"PRESETS"};
        juce::DrawableButton::ButtonStyle buttonStyle = juce::DrawableButton::ImageOnButtonBackground;
        /** Preset parameters whose change never marks the preset as modified. */
        juce::StringArray unwatchedParameterIds{"Bypass"};
    };

    static constexpr int designWidth = 335;
    static constexpr int designHeight = 25;

    /** presetParameterIds: the product's preset parameters, in the order a saved preset lists them. */
    GlobalPresetBox (juce::AudioProcessorValueTreeState& parameterTree, PresetManager& manager,
                     juce::StringArray presetParameterIds);
    GlobalPresetBox (juce::AudioProcessorValueTreeState& parameterTree, PresetManager& manager,
                     juce::StringArray presetParameterIds, Look look);
    ~GlobalPresetBox() override;

    /** The button of a TriggerButton type (save, remove, previous, next). */
    TriggerButton* getTriggerButton (int type) const;

    /** Previous (229, 1, 22, 22), next (257, 1, 22, 22), list (0, 0, 227, box height), save
        (284, 0, 25, 25), delete (312, 0, 23, 23). */
    static Layout boxLayout();
    /** The look's unwatched parameters never mark the preset, the list reads "Default" while
        nothing is selected. */
    static Options boxOptions();
    static Options boxOptions (const Look& look);
};
} // namespace orvane
