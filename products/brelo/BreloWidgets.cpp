/*
 * Gives the shared transparent preset bar this product's geometry and text style; breloStyle is
 * static, so it can run before the base it is passed to exists.
 */
#include "BreloWidgets.h"

namespace brelo
{
BreloPresetBox::BreloPresetBox (juce::AudioProcessorValueTreeState& valueTree, orvane::PresetManager& manager,
                                juce::StringArray presetParameterIds)
    : AmpsTransparentPresetBox (valueTree, manager, std::move (presetParameterIds), breloStyle())
{
}

orvane::AmpsTransparentPresetBox::Style BreloPresetBox::breloStyle()
{
    Style style;
    // The last button ends at x 405 + 28 = 433, inside the 439 px box.
    style.layout = {{8, 5, 278, 28}, {297, 5, 28, 28}, {331, 5, 28, 28}, {366, 5, 28, 28}, {405, 5, 28, 28}};
    style.textColour = juce::Colour (0xFF787878);
    style.nameBlockWidth = 300;
    style.nameFontHeight = 14.0f;
    return style;
}
} // namespace brelo
