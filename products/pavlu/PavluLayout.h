#pragma once

namespace pavlu::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    lampToggle,    ///< the yellow bypass lamp
    toggleSwitch,  ///< the two-position switch picture
    largeKnob,     ///< silver film-strip knob with a value box
    selectorKnob,  ///< silver film-strip knob of a choice, no value box
    smallKnob      ///< black film-strip knob with its value box to the left
};

/** A rectangle of the panel at its design size (1057 x 653), in pixels. */
struct Bounds
{
    int x, y, width, height;
};

/** One control of the panel: the name the panel's pictures show at it, the parameter it moves
    (empty for the preset box and the meters), its bounds and its kind. */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    Bounds bounds;
    ControlKind kind;
};

/** The panel's design size. */
inline constexpr int panelWidth = 1057, panelHeight = 653;

/** Every control of the panel, the nine controls in the order the panel creates them, then the
    preset box and the two meters: the editor lays itself out from this table, and the panel's
    pictures name the controls at these places. */
inline constexpr ControlPlacement panelControls[] = {
    {"BYPASS", "Bypass", {395, 361, 265, 230}, ControlKind::lampToggle},
    {"PRE BOOST", "Boost", {177, 358, 137, 137}, ControlKind::toggleSwitch},
    {"OVERSAMPLING", "Oversampling", {737, 358, 137, 137}, ControlKind::toggleSwitch},
    {"SUSTAIN", "Sustain", {265, 168, 102, 102}, ControlKind::largeKnob},
    {"GAIN TYPE", "GainType", {474, 168, 102, 102}, ControlKind::selectorKnob},
    {"OUTPUT", "Output", {683, 168, 102, 102}, ControlKind::largeKnob},
    {"TONE", "Tone", {193, 504, 131, 75}, ControlKind::smallKnob},
    {"BLEND", "Blend", {434, 504, 131, 75}, ControlKind::smallKnob},
    {"WIDTH", "Width", {671, 504, 131, 75}, ControlKind::smallKnob},
    {"PRESETS", "", {390, 92, 276, 23}, ControlKind::presetBox},
    {"IN", "", {75, 165, 20, 396}, ControlKind::levelMeter},
    {"OUT", "", {966, 165, 20, 396}, ControlKind::levelMeter},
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
} // namespace pavlu::layout
