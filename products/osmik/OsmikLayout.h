#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace osmik::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    stripKnob, ///< film-strip knob with a value popup
    plainKnob, ///< small vector knob with a value popup
    led,       ///< LED toggle
    selector   ///< the reel/cassette selector of the two-entry "Type" choice
};

/** A rectangle of the panel at its design size (500 x 625), in pixels. */
struct Bounds
{
    int x, y, width, height;
};

/** One control of the panel (its key in the panel table "resources/panel.txt"). The order of
    the rows is the stacking order. */
using ControlPlacement = orvane::ControlRow<ControlKind>;

/** Every control of the panel, what the editor makes for it; their places are in the panel table. */
inline constexpr ControlPlacement panelControls[] = {
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
    {"INPUT", "Input", ControlKind::stripKnob},
    {"OUTPUT", "Output", ControlKind::stripKnob},
    {"GRIT", "Grit", ControlKind::stripKnob},
    {"WOW", "Wow", ControlKind::stripKnob},
    {"FLUTTER", "Flutter", ControlKind::stripKnob},
    {"BLEND", "Blend", ControlKind::plainKnob},
    {"WIDTH", "Width", ControlKind::plainKnob, true},
    {"BYPASS", "Bypass", ControlKind::led},
    {"AUTO GAIN", "AutoGain", ControlKind::led},
    {"OVERSAMPLING", "Oversampling", ControlKind::led},
    {"WOW ON", "WowOn", ControlKind::led},
    {"GRIT ON", "GritOn", ControlKind::led},
    {"FLUTTER ON", "FlutterOn", ControlKind::led},
    {"TYPE", "Type", ControlKind::selector},
    {"PRESETS", "", ControlKind::presetBox},
};

/** The areas of the numeric input and output levels and the window of the two needles (drawn on
    the panel, no control). */
inline constexpr Bounds inputLevelArea{16, 530, 62, 50};
inline constexpr Bounds outputLevelArea{420, 530, 62, 80};
inline constexpr Bounds needleArea{120, 250, 270, 60};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace osmik::layout
