#pragma once

#include "framework/ui/presetbar/AmpsTransparentPresetBox.h"

namespace orvane
{
/** The effect products' preset bar over the compact bar painted into their 272 x 33 box: the
    name field (0, 0, 192, 32) in grey 0xFF787878, its name a block of at most 300 px with a 12 px
    font, previous (192, 0, 23, 16) above next (192, 16, 23, 16), then save (215, 0, 25, 30) and
    delete (240, 0, 25, 30). Message thread. */
class AmpFxPresetBox final : public AmpsTransparentPresetBox
{
public:
    AmpFxPresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager,
                    juce::StringArray presetParameterIds);

    static Style ampFxStyle();
};
} // namespace orvane
