#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace quenby::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    slideSwitch,     ///< image switch cut from a picture (Pre/Post, oversampling, bypass, MK 1 speed)
    lamp,            ///< a lamp drawn from pictures (bypass, mode)
    selector,        ///< a picture selector of a choice (Mark, Mode, Speed)
    dbKnob,          ///< large film-strip knob with a decibel value box
    plainPercentKnob,///< small vector knob with a percent value box below it
    filmStripMeter   ///< film-strip level meter
};

/** Which of the two panel variants shows a control. */
enum class Variant
{
    both,
    mk2Only, ///< only with "MarkType" "MK 2" (the background "background")
    mk1Only  ///< only with "MarkType" "MK 1" (the background "background_mk1")
};

/** One control of the panel: its name (the key of its row in the panel table
    "resources/panel.txt", which gives its bounds and the name the pictures show, none unless
    `labelled`), the parameter it moves (empty for the preset box and the meters), its kind and
    the panel variants that show it. */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    ControlKind kind;
    Variant variant = Variant::both;
    bool labelled = true;
};

/** The panel's design size. */
inline constexpr int panelWidth = 884, panelHeight = 1127;

/** Every control of the panel, what the editor makes for it; their places are in the panel table. */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", ControlKind::presetBox},
    {"OVERSAMPLING", "Oversampling", ControlKind::slideSwitch},
    {"BLEND", "Blend", ControlKind::plainPercentKnob},
    {"MARK", "MarkType", ControlKind::selector},
    {"MODE", "Mode", ControlKind::selector},
    {"SPEED", "Speed", ControlKind::selector, Variant::mk2Only},
    {"FAST / SLOW", "Speed", ControlKind::slideSwitch, Variant::mk1Only},
    {"TONE", "Tone", ControlKind::dbKnob},
    {"INPUT", "Input", ControlKind::dbKnob},
    {"OUTPUT", "Output", ControlKind::dbKnob},
    {"PRE / POST", "PrePostType", ControlKind::slideSwitch},
    {"IN", "", ControlKind::filmStripMeter},
    {"OUT", "", ControlKind::filmStripMeter},
    {"BYPASS LAMP", "Bypass", ControlKind::lamp, Variant::both, false},
    {"BYPASS", "Bypass", ControlKind::slideSwitch},
    {"MODE LAMP", "Mode", ControlKind::lamp, Variant::mk2Only, false},
};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace quenby::layout
