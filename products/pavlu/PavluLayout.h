#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace pavlu::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    lampToggle,   ///< the yellow bypass lamp
    toggleSwitch, ///< the two-position switch picture
    largeKnob,    ///< silver film-strip knob with a value box
    selectorKnob, ///< silver film-strip knob of a choice, no value box
    smallKnob     ///< black film-strip knob with its value box to the left
};

/** One control of the panel (its key in the panel table "resources/panel.txt"). */
using ControlPlacement = orvane::ControlRow<ControlKind>;

/** The panel's design size. */
inline constexpr int panelWidth = 1057, panelHeight = 653;

/** Every control of the panel, the nine controls in the order the panel creates them, then the
    preset box and the two meters; their places are in the panel table. */
inline constexpr ControlPlacement panelControls[] = {
    {"BYPASS", "Bypass", ControlKind::lampToggle},
    {"PRE BOOST", "Boost", ControlKind::toggleSwitch},
    {"OVERSAMPLING", "Oversampling", ControlKind::toggleSwitch},
    {"SUSTAIN", "Sustain", ControlKind::largeKnob},
    {"GAIN TYPE", "GainType", ControlKind::selectorKnob},
    {"OUTPUT", "Output", ControlKind::largeKnob},
    {"TONE", "Tone", ControlKind::smallKnob},
    {"BLEND", "Blend", ControlKind::smallKnob},
    {"WIDTH", "Width", ControlKind::smallKnob, true},
    {"PRESETS", "", ControlKind::presetBox},
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace pavlu::layout
