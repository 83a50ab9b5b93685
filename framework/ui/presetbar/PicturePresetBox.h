#pragma once

#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/presetbar/PresetBox.h"

namespace orvane
{
/** The kit's preset box under the picture "PRESETS" (stretched over the box), with the "prev",
    "next", "save" and "delete" picture buttons at the box's default places for a 276 x 23 box;
    neither the list nor the buttons take the keyboard focus. The shown name is drawn in the
    given colour. Message thread. */
class PicturePresetBox : public PresetBox
{
public:
    PicturePresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager,
                      juce::StringArray presetParameterIds, juce::Colour textColour = juce::Colour (0xFF000000));
};
} // namespace orvane
