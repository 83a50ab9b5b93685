#pragma once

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

/** One control of the panel: the name the panel's picture shows at it, the parameter it moves
    (empty for the preset box and the meters), its bounds and its kind. `stereoOnly` controls are
    hidden, and unnamed on the picture, for a mono input. */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    Bounds bounds;
    ControlKind kind;
    bool stereoOnly = false;
};

/** Every control of the panel: the editor lays itself out from this table, and the panel's
    pictures name the controls at these places. */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", {117, 56, 276, 23}, ControlKind::presetBox},
    {"IN", "", {14, 181, 35, 272}, ControlKind::levelMeter},
    {"OUT", "", {452, 181, 35, 272}, ControlKind::levelMeter},
    {"BYPASS", "Bypass", {96, 88, 36, 36}, ControlKind::led},
    {"AUTO GAIN", "AutoGain", {368, 88, 36, 36}, ControlKind::led},
    {"FILTER ON", "FilterOn", {235, 347, 36, 36}, ControlKind::led},
    {"INPUT", "Input", {59, 142, 154, 154}, ControlKind::bigDbKnob},
    {"OUTPUT", "Output", {284, 142, 154, 154}, ControlKind::bigDbKnob},
    {"DEPTH", "Depth", {194, 202, 116, 116}, ControlKind::smallPercentKnob},
    {"FEEDBACK", "Feedback", {55, 365, 154, 154}, ControlKind::bigPercentKnob},
    {"RATE", "Rate", {290, 348, 154, 186}, ControlKind::bigHzKnob},
    {"FILTER", "Filter", {195, 367, 116, 127}, ControlKind::smallHzKnob},
    {"BLEND", "Blend", {50, 552, 105, 69}, ControlKind::plainKnobLeft},
    {"WIDTH", "Width", {356, 552, 105, 69}, ControlKind::plainKnobRight, true},
};

/** The areas of the numeric input and output levels (drawn on the panel, no control). */
inline constexpr Bounds inputLevelArea{3, 467, 62, 50};
inline constexpr Bounds outputLevelArea{433, 467, 62, 80};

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
} // namespace visker::layout
