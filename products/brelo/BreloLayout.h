#pragma once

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

/** A rectangle of the panel at its design size (1110 x 569), in pixels. */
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
inline constexpr int panelWidth = 1110, panelHeight = 569;

/** Every control of the panel, the fifteen controls in the order the panel creates them, then
    the preset box and the meters: the editor lays itself out from this table, and the panel's
    pictures (both microphone backgrounds) name the controls at these places. The large knobs sit
    at x = 178 + 96 i for Gain, Treble, Mid and Bass. */
inline constexpr ControlPlacement panelControls[] = {
    {"POWER", "Bypass", {925, 275, 12, 28}, ControlKind::slideSwitchFlipped},
    {"BRIGHT", "Bright", {127, 275, 12, 28}, ControlKind::slideSwitch},
    {"OVERSAMPLING", "Oversampling", {806, 28, 92, 44}, ControlKind::imageToggle},
    {"BYPASS", "Bypass", {880, 177, 196, 225}, ControlKind::lamp},
    {"INPUT", "Input", {73, 11, 60, 104}, ControlKind::plainKnob},
    {"OUTPUT", "Output", {979, 11, 60, 104}, ControlKind::plainKnob},
    {"BLEND", "Blend", {913, 11, 60, 104}, ControlKind::plainKnob},
    {"GAIN", "Gain", {178, 205, 124, 124}, ControlKind::filmStripKnob},
    {"TREBLE", "Treble", {274, 205, 124, 124}, ControlKind::filmStripKnob},
    {"MID", "Mid", {370, 205, 124, 124}, ControlKind::filmStripKnob},
    {"BASS", "Bass", {466, 205, 124, 124}, ControlKind::filmStripKnob},
    {"REVERB", "Reverb", {607, 205, 124, 124}, ControlKind::filmStripKnob},
    {"SPEED", "Speed", {702, 205, 124, 124}, ControlKind::filmStripKnob},
    {"INTENSITY", "Intensity", {798, 205, 124, 124}, ControlKind::filmStripKnob},
    {"MICROPHONE", "Microphone", {596, 30, 195, 44}, ControlKind::selector},
    {"PRESETS", "", {148, 32, 439, 37}, ControlKind::presetBox},
    {"IN", "", {30, 20, 8, 78}, ControlKind::levelMeter},
    {"OUT", "", {1072, 20, 8, 78}, ControlKind::levelMeter},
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
} // namespace brelo::layout
