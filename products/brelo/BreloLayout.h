#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace brelo::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    slideSwitch,        ///< slide switch whose thumb is up while on
    slideSwitchFlipped, ///< slide switch whose thumb is down while on (the power switch)
    imageToggle,        ///< picture toggle
    lamp,               ///< the power lamp
    plainKnob,          ///< small vector knob with its value box below it
    filmStripKnob,      ///< large film-strip knob with its labelled value box above it
    selector            ///< two-position picture selector of a choice
};

/** One control of the panel: its name (the key of its row in the panel table
    "resources/panel.txt", which gives its bounds and the name the pictures show), the parameter it
    moves (empty for the preset box and the meters) and its kind. */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    ControlKind kind;
};

/** The panel's design size. */
inline constexpr int panelWidth = 1110, panelHeight = 569;

/** Every control of the panel, the fifteen controls in the order the panel creates them, then
    the preset box and the meters; their places are in the panel table. */
inline constexpr ControlPlacement panelControls[] = {
    {"POWER", "Bypass", ControlKind::slideSwitchFlipped},
    {"BRIGHT", "Bright", ControlKind::slideSwitch},
    {"OVERSAMPLING", "Oversampling", ControlKind::imageToggle},
    {"BYPASS", "Bypass", ControlKind::lamp},
    {"INPUT", "Input", ControlKind::plainKnob},
    {"OUTPUT", "Output", ControlKind::plainKnob},
    {"BLEND", "Blend", ControlKind::plainKnob},
    {"GAIN", "Gain", ControlKind::filmStripKnob},
    {"TREBLE", "Treble", ControlKind::filmStripKnob},
    {"MID", "Mid", ControlKind::filmStripKnob},
    {"BASS", "Bass", ControlKind::filmStripKnob},
    {"REVERB", "Reverb", ControlKind::filmStripKnob},
    {"SPEED", "Speed", ControlKind::filmStripKnob},
    {"INTENSITY", "Intensity", ControlKind::filmStripKnob},
    {"MICROPHONE", "Microphone", ControlKind::selector},
    {"PRESETS", "", ControlKind::presetBox},
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace brelo::layout
