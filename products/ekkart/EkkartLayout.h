#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace ekkart::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    ledStrip,    ///< the LED bar drawn by the panel from "Reverb" and "On"
    turningKnob, ///< the knob picture turned with the value
    plainKnob,   ///< small vector knob
    slider,      ///< horizontal fader with a thumb picture
    powerSwitch, ///< the big on/off switch (two halves of one picture)
    powerLamp,   ///< the lamp button beside it (two halves of one picture)
    led          ///< small on/off lamp
};

/** One control of the panel (its key in the panel table "resources/panel.txt"); the preset box,
    the meter and the LED strip move no parameter. No control here is stereo-only. */
using ControlPlacement = orvane::ControlRow<ControlKind>;

/** Every control of the panel, what the editor makes for it; their places are in the panel table.
    The meter lies inside the "OUT" fader's track. */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", ControlKind::presetBox},
    {"SPACE", "", ControlKind::ledStrip},
    {"REVERB", "Reverb", ControlKind::turningKnob},
    {"ON", "On", ControlKind::powerSwitch},
    {"POWER", "On", ControlKind::powerLamp},
    {"FILTER ON", "FilterOn", ControlKind::led},
    {"FILTER", "Filter", ControlKind::slider},
    {"WIDTH ON", "WidthOn", ControlKind::led},
    {"WIDTH", "Width", ControlKind::slider},
    {"OUT", "Out", ControlKind::slider},
    {"LEVEL", "", ControlKind::levelMeter},
    {"BLEND", "Blend", ControlKind::plainKnob},
};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace ekkart::layout
