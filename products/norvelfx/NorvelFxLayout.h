#pragma once

namespace norvelfx::layout
{
/** One control of the panel: its name (the key of its row in the panel table
    "resources/panel.txt", which gives its bounds and the name the background shows) and the
    parameter it moves (empty for the preset box and the meters). */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
};

/** The eight controls in the order the panel creates them, then the preset box and the meters. */
inline constexpr ControlPlacement panelControls[] = {
    {"BYPASS", "Bypass"}, {"POWER", "Bypass"},  {"AUTO GAIN", "AutoGain"}, {"INPUT", "Input"}, {"OUTPUT", "Output"},
    {"BLEND", "Blend"},   {"SPRING", "Spring"}, {"SLAP", "Slap"},          {"PRESETS", ""},    {"IN", ""},
    {"OUT", ""},
};
} // namespace norvelfx::layout
