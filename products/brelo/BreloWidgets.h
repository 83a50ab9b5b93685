#pragma once

#include "framework/ui/presetbar/AmpsTransparentPresetBox.h"

namespace brelo
{
/** Brelo's preset bar over the bar painted into the 439 x 37 box: the name field (8, 5, 278, 28)
    in grey 0xFF787878, its name a block of at most 300 px with a 14 px font, then previous, next,
    save and delete, 28 x 28 each, at x 297, 331, 366 and 405 (y 5). */
class BreloPresetBox final : public orvane::AmpsTransparentPresetBox
{
public:
    BreloPresetBox (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& manager,
                    juce::StringArray presetParameterIds);

    static Style breloStyle();
};
} // namespace brelo
