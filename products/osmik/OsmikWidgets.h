#pragma once

#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/presetbar/PresetBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace osmik
{
/** The preset bar: the kit's preset box under the picture "PRESETS" (stretched over the box), in
    black text, with the four picture buttons right of the list. A saved preset holds every
    parameter but "Bypass". Message thread. */
class OsmikPresetBox final : public orvane::PresetBox
{
public:
    OsmikPresetBox (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& manager);
    ~OsmikPresetBox() override;
};

/** The LED toggles: the left part of "led_button" lit, its right part dark. */
orvane::ImageToggleButton::Look ledLook();
/** The reel/cassette selector: the left part of "ReelCassete" while on (cassette), the right part
    while off (reel). */
orvane::ImageToggleButton::Look selectorLook();

/** The angle of a VU needle in radians for a VU value t (dB, 0 at -21 dB of the meters' scale):
    linear between the points of the needle table, -3.85 at -20 and below (and for NaN), -2.35
    at +3 and above. */
float needleAngleFor (float vu) noexcept;
} // namespace osmik
