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

/** A rectangle of the panel at its design size (500 x 625), in pixels (the areas the panel paints itself). */
struct Bounds
{
    int x, y, width, height;
};

/** One control of the panel (its key in the panel table "resources/panel.txt"). Mode selectors
    give their picture, their number of positions and the vertical shift of each image band (in
    picture pixels). */
struct ControlPlacement : orvane::ControlRow<ControlKind>
{
    const char* imageName = "";
    int positions = 0;
    int bandShift[3] = {0, 0, 0};
};

/** Every control of the panel, what the editor makes for it; their places are in the panel table. */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", ControlKind::presetBox},
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
    {"INPUT", "Input", ControlKind::driveKnob},
    {"OUTPUT", "Output", ControlKind::fader},
    {"HIGH", "EQHigh", ControlKind::equaliserKnob},
    {"MID", "EQMid", ControlKind::equaliserKnob},
    {"LOW", "EQLow", ControlKind::equaliserKnob},
    {"FX", "FX", ControlKind::amountKnob},
    {"GATE", "Gate", ControlKind::amountKnob},
    {"COMP", "Comp", ControlKind::amountKnob},
    {"WIDTH", "Width", ControlKind::plainKnob, true},
    {"BLEND", "Blend", ControlKind::plainKnob},
    {{"VU", "VUType", ControlKind::modeSelector}, "InGR.png", 2, {0, 4, 0}},
    {{"EQ TYPE", "EQType", ControlKind::modeSelector}, "EqChoice.png", 3, {0, 0, -1}},
    {{"GATE TYPE", "GateType", ControlKind::modeSelector}, "GateChoice.png", 2, {0, 8, 0}},
    {{"COMP TYPE", "CompType", ControlKind::modeSelector}, "CompChoice.png", 3, {0, -2, -4}},
    {{"FX TYPE", "FxType", ControlKind::modeSelector}, "VerbSpring.png", 2, {0, 8, 0}},
    {"BYPASS", "Bypass", ControlKind::led},
    {"OVERSAMPLING", "Oversampling", ControlKind::led},
    {"EQ", "EQOn", ControlKind::led},
    {"GATE ON", "GateOn", ControlKind::led},
    {"COMP ON", "CompOn", ControlKind::led},
    {"FX ON", "FxOn", ControlKind::led},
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
