#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace fremble::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    valueBoxKnob, ///< film-strip knob with a value box
    arcKnob,      ///< vector arc knob
    uprightSlider,
    ledToggle
};

/** One control of the panel: its name (the key of its row in the panel table
    "resources/panel.txt", which gives its bounds, as shown on the panel, and the name the picture
    shows), the parameter it moves (empty for the preset box and the meters) and its kind. */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    ControlKind kind;
};

/** The panel's design size. */
inline constexpr int panelWidth = 500, panelHeight = 625;

/** Every control, in the panel's stacking order (the meters first, the preset box on top). */
inline constexpr ControlPlacement panelControls[] = {
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
    {"REVERB", "ReverbAmount", ControlKind::valueBoxKnob},
    {"LO-FI", "LoFiAmount", ControlKind::valueBoxKnob},
    {"COMP", "CompressorAmount", ControlKind::valueBoxKnob},
    {"BLEND", "Blend", ControlKind::arcKnob},
    {"WIDTH", "Width", ControlKind::arcKnob},
    {"BYPASS", "Bypass", ControlKind::ledToggle},
    {"REVERB ON", "ReverbOn", ControlKind::ledToggle},
    {"AUTO GAIN", "AutoGain", ControlKind::ledToggle},
    {"LO-FI ON", "LoFiOn", ControlKind::ledToggle},
    {"COMP ON", "CompressorOn", ControlKind::ledToggle},
    {"INPUT", "InGain", ControlKind::uprightSlider},
    {"OUTPUT", "OutGain", ControlKind::uprightSlider},
    {"SPRING", "Spring", ControlKind::ledToggle},
    {"PLATE", "Plate", ControlKind::ledToggle},
    {"PRESETS", "", ControlKind::presetBox},
};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace fremble::layout
