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

/** A rectangle of the panel at its design size (735 x 435), in pixels. */
struct Bounds
{
    int x, y, width, height;
};

/** One control of the panel: the name the panel's picture shows at it, the parameter it moves
    (empty for the preset box, the meter and the LED strip), its bounds and its kind.
    `stereoOnly` controls are hidden for a mono input (none on this panel). */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    Bounds bounds;
    ControlKind kind;
    bool stereoOnly = false;
};

/** Every control of the panel: the editor lays itself out from this table, and the panel's
    pictures name the controls at these places. The meter lies inside the "OUT" fader's track. */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", {197, 12, 342, 25}, ControlKind::presetBox},
    {"SPACE", "", {112, 123, 400, 82}, ControlKind::ledStrip},
    {"REVERB", "Reverb", {575, 134, 54, 54}, ControlKind::turningKnob},
    {"ON", "On", {111, 268, 52, 52}, ControlKind::powerSwitch},
    {"POWER", "On", {161, 261, 49, 49}, ControlKind::powerLamp},
    {"FILTER ON", "FilterOn", {271, 277, 17, 17}, ControlKind::led},
    {"FILTER", "Filter", {317, 275, 85, 22}, ControlKind::slider},
    {"WIDTH ON", "WidthOn", {389, 277, 17, 17}, ControlKind::led},
    {"WIDTH", "Width", {436, 275, 85, 22}, ControlKind::slider},
    {"OUT", "Out", {548, 275, 81, 22}, ControlKind::slider},
    {"LEVEL", "", {551, 280, 63, 12}, ControlKind::levelMeter},
    {"BLEND", "Blend", {322, 391, 28, 28}, ControlKind::plainKnob},
};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace ekkart::layout
