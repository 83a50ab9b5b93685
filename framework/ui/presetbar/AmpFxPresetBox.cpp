/*
 * Feeds a fixed compact style to the transparent preset bar; ampFxStyle is static because it runs
 * as a base constructor argument, before the object exists.
 */
#include "framework/ui/presetbar/AmpFxPresetBox.h"

namespace orvane
{
AmpFxPresetBox::AmpFxPresetBox (juce::AudioProcessorValueTreeState& valueTree, PresetManager& manager,
                                juce::StringArray presetParameterIds)
    : AmpsTransparentPresetBox (valueTree, manager, std::move (presetParameterIds), ampFxStyle())
{
}

AmpsTransparentPresetBox::Style AmpFxPresetBox::ampFxStyle()
{
    Style style;
    style.layout = {{0, 0, 192, 32}, {192, 0, 23, 16}, {192, 16, 23, 16}, {215, 0, 25, 30}, {240, 0, 25, 30}};
    style.textColour = juce::Colour (0xFF787878);
    // Wider than the 192 px field, so NameLookAndFeel caps it and the name fills the field.
    style.nameBlockWidth = 300;
    style.nameFontHeight = 12.0f;
    return style;
}
} // namespace orvane
