#pragma once

namespace norvel::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    lamp,         ///< the power lamp (behind the power lever)
    leverSwitch,  ///< lever switch, up while off
    imageToggle,  ///< picture toggle
    plainKnob,    ///< small vector knob with its value box below it
    filmStripKnob ///< large film-strip knob with its labelled value box on top of it
};

/** A rectangle of the panel at its design size (739 x 616), in pixels. */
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
inline constexpr int panelWidth = 739, panelHeight = 616;

/** Every control of the panel, the twelve controls in the order the panel creates them, then the
    preset box and the meters: the editor lays itself out from this table, and the panel's
    pictures (both microphone backgrounds) name the controls at these places. The four large knobs
    stand in a zigzag (x 546 and 501, y 190, 255, 350, 415). */
inline constexpr ControlPlacement panelControls[] = {
    {"BYPASS", "Bypass", {543, 453, 135, 159}, ControlKind::lamp},
    {"POWER", "Bypass", {558, 462, 51, 155}, ControlKind::leverSwitch},
    {"OVERSAMPLING", "Oversampling", {493, 12, 91, 34}, ControlKind::imageToggle},
    {"AUTO GAIN", "AutoGain", {567, 12, 91, 34}, ControlKind::imageToggle},
    {"MICROPHONE", "Microphone", {513, 462, 51, 155}, ControlKind::leverSwitch},
    {"INPUT", "Input", {37, -3, 60, 104}, ControlKind::plainKnob},
    {"OUTPUT", "Output", {640, -3, 60, 104}, ControlKind::plainKnob},
    {"BLEND", "Blend", {81, -3, 60, 104}, ControlKind::plainKnob},
    {"tone", "Tone", {546, 190, 94, 94}, ControlKind::filmStripKnob},
    {"gain", "Gain", {501, 255, 94, 94}, ControlKind::filmStripKnob},
    {"spring", "Spring", {546, 350, 94, 94}, ControlKind::filmStripKnob},
    {"slap", "Slap", {501, 415, 94, 94}, ControlKind::filmStripKnob},
    {"PRESETS", "", {143, 16, 352, 25}, ControlKind::presetBox},
    {"IN", "", {20, 14, 6, 42}, ControlKind::levelMeter},
    {"OUT", "", {713, 14, 6, 42}, ControlKind::levelMeter},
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
} // namespace norvel::layout
