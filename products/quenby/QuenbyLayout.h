#pragma once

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

/** A rectangle of the panel at its design size (884 x 1127), in pixels. */
struct Bounds
{
    int x, y, width, height;
};

/** One control of the panel: its name (which the panel's picture shows at it, unless `labelled`
    is false), the parameter it moves (empty for the preset box and the meters), its bounds, its
    kind and the panel variants that show it. */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    Bounds bounds;
    ControlKind kind;
    Variant variant = Variant::both;
    bool labelled = true;
};

/** The panel's design size. */
inline constexpr int panelWidth = 884, panelHeight = 1127;

/** Every control of the panel: the editor lays itself out from this table, and the panel's
    pictures name the controls at these places. */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", {48, 62, 560, 45}, ControlKind::presetBox},
    {"OVERSAMPLING", "Oversampling", {613, 30, 179, 108}, ControlKind::slideSwitch},
    {"BLEND", "Blend", {782, 22, 118, 120}, ControlKind::plainPercentKnob},
    {"MARK", "MarkType", {110, 307, 173, 132}, ControlKind::selector},
    {"MODE", "Mode", {311, 341, 135, 92}, ControlKind::selector},
    {"SPEED", "Speed", {449, 341, 131, 92}, ControlKind::selector, Variant::mk2Only},
    {"FAST / SLOW", "Speed", {463, 341, 98, 82}, ControlKind::slideSwitch, Variant::mk1Only},
    {"TONE", "Tone", {129, 396, 203, 214}, ControlKind::dbKnob},
    {"INPUT", "Input", {339, 382, 203, 214}, ControlKind::dbKnob},
    {"OUTPUT", "Output", {339, 630, 203, 214}, ControlKind::dbKnob},
    {"PRE / POST", "PrePostType", {61, 499, 101, 101}, ControlKind::slideSwitch},
    {"IN", "", {-54, 663, 351, 400}, ControlKind::filmStripMeter},
    {"OUT", "", {88, 663, 351, 400}, ControlKind::filmStripMeter},
    {"BYPASS LAMP", "Bypass", {663, 795, 133, 85}, ControlKind::lamp, Variant::both, false},
    {"BYPASS", "Bypass", {698, 875, 64, 66}, ControlKind::slideSwitch},
    {"MODE LAMP", "Mode", {353, 584, 80, 80}, ControlKind::lamp, Variant::mk2Only, false},
};

/** The row of the panel table whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    for (const auto& row : panelControls)
    {
        const char* a = row.name;
        const char* b = name;
        while (*a != 0 && *a == *b)
        {
            ++a;
            ++b;
        }
        if (*a == *b)
            return &row;
    }
    return nullptr;
}
} // namespace quenby::layout
