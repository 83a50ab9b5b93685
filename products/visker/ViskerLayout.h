#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace visker::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    led,
    bigDbKnob,        ///< large film-strip knob with a decibel value box
    bigHzKnob,        ///< large film-strip knob with a rate value box
    smallHzKnob,      ///< small film-strip knob with a frequency value box
    bigPercentKnob,   ///< large film-strip knob with a percent value box
    smallPercentKnob, ///< small film-strip knob with a percent value box
    plainKnobLeft,    ///< small vector knob, its value box on its left
    plainKnobRight    ///< small vector knob, its value box on its right
};

/** A rectangle of the panel at its design size (500 x 625), in pixels. */
struct Bounds
{
    int x, y, width, height;
};

/** One control of the panel (its key in the panel table "resources/panel.txt"). */
using ControlPlacement = orvane::ControlRow<ControlKind>;

/** Every control of the panel, what the editor makes for it; their places are in the panel table. */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", ControlKind::presetBox},
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
    {"BYPASS", "Bypass", ControlKind::led},
    {"AUTO GAIN", "AutoGain", ControlKind::led},
    {"FILTER ON", "FilterOn", ControlKind::led},
    {"INPUT", "Input", ControlKind::bigDbKnob},
    {"OUTPUT", "Output", ControlKind::bigDbKnob},
    {"DEPTH", "Depth", ControlKind::smallPercentKnob},
    {"FEEDBACK", "Feedback", ControlKind::bigPercentKnob},
    {"RATE", "Rate", ControlKind::bigHzKnob},
    {"FILTER", "Filter", ControlKind::smallHzKnob},
    {"BLEND", "Blend", ControlKind::plainKnobLeft},
    {"WIDTH", "Width", ControlKind::plainKnobRight, true},
};

/** The areas of the numeric input and output levels (drawn on the panel, no control). */
inline constexpr Bounds inputLevelArea{3, 467, 62, 50};
inline constexpr Bounds outputLevelArea{433, 467, 62, 80};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace visker::layout
