#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace zintor::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    led,
    driveKnob,     ///< large film-strip knob with a decibel value box
    equaliserKnob, ///< white film-strip knob with a decibel value box
    amountKnob,    ///< large film-strip knob with a value popup
    plainKnob,     ///< small vector knob with a value popup
    fader,         ///< the output fader with its value box
    modeSelector   ///< an image switch of a choice
};

/** A rectangle of the panel at its design size (500 x 625), in pixels. */
struct Bounds
{
    int x, y, width, height;
};

/** One control of the panel: the name the panel's picture shows at it, the parameter it moves
    (empty for the preset box and the meters), its bounds and its kind. `stereoOnly` controls are
    hidden for a mono input. Mode selectors give their picture, their number of positions and the
    vertical shift of each image band (in picture pixels). */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    Bounds bounds;
    ControlKind kind;
    bool stereoOnly = false;
    const char* imageName = "";
    int positions = 0;
    int bandShift[3] = {0, 0, 0};
};

/** Every control of the panel: the editor lays itself out from this table, and the panel's
    pictures name the controls at these places. */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", {121, 60, 256, 19}, ControlKind::presetBox},
    {"IN", "", {19, 204, 33, 259}, ControlKind::levelMeter},
    {"OUT", "", {450, 204, 33, 259}, ControlKind::levelMeter},
    {"INPUT", "Input", {208, 156, 80, 80}, ControlKind::driveKnob},
    {"OUTPUT", "Output", {329, 190, 100, 250}, ControlKind::fader},
    {"HIGH", "EQHigh", {113, 204, 54, 54}, ControlKind::equaliserKnob},
    {"MID", "EQMid", {113, 273, 54, 54}, ControlKind::equaliserKnob},
    {"LOW", "EQLow", {113, 344, 54, 54}, ControlKind::equaliserKnob},
    {"FX", "FX", {220, 380, 58, 58}, ControlKind::amountKnob},
    {"GATE", "Gate", {107, 458, 64, 64}, ControlKind::amountKnob},
    {"COMP", "Comp", {321, 458, 64, 64}, ControlKind::amountKnob},
    {"WIDTH", "Width", {164, 557, 44, 44}, ControlKind::plainKnob, true},
    {"BLEND", "Blend", {296, 557, 44, 44}, ControlKind::plainKnob},
    {"VU", "VUType", {203, 294, 96, 33}, ControlKind::modeSelector, false, "InGR.png", 2, {0, 4, 0}},
    {"EQ TYPE", "EQType", {77, 388, 137, 30}, ControlKind::modeSelector, false, "EqChoice.png", 3, {0, 0, -1}},
    {"GATE TYPE", "GateType", {94, 511, 96, 35}, ControlKind::modeSelector, false, "GateChoice.png", 2, {0, 8, 0}},
    {"COMP TYPE", "CompType", {289, 508, 137, 33}, ControlKind::modeSelector, false, "CompChoice.png", 3, {0, -2, -4}},
    {"FX TYPE", "FxType", {204, 428, 96, 37}, ControlKind::modeSelector, false, "VerbSpring.png", 2, {0, 8, 0}},
    {"BYPASS", "Bypass", {67, 80, 39, 39}, ControlKind::led},
    {"OVERSAMPLING", "Oversampling", {395, 80, 39, 39}, ControlKind::led},
    {"EQ", "EQOn", {89, 160, 39, 39}, ControlKind::led},
    {"GATE ON", "GateOn", {97, 430, 30, 30}, ControlKind::led},
    {"COMP ON", "CompOn", {370, 430, 30, 30}, ControlKind::led},
    {"FX ON", "FxOn", {207, 355, 30, 30}, ControlKind::led},
};

/** The areas of the numeric input and output levels and of the needle meter (drawn on the panel). */
inline constexpr Bounds inputLevelArea{3, 467, 62, 50};
inline constexpr Bounds outputLevelArea{433, 467, 62, 80};
inline constexpr Bounds needleArea{120, 250, 270, 60};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace zintor::layout
