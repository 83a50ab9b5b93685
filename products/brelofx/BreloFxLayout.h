#pragma once

namespace brelofx::layout
{
/** One control of the panel: its name (the key of its row in the panel table
    "resources/panel.txt", which gives its bounds and the name the background shows) and the
    parameter it moves (empty for the preset box and the meters). */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
};

/** The nine controls in the order the panel creates them, then the preset box and the meters. */
inline constexpr ControlPlacement panelControls[] = {
    {"POWER", "Bypass"},  {"BYPASS", "Bypass"}, {"AUTO GAIN", "AutoGain"},
    {"INPUT", "Input"},   {"OUTPUT", "Output"}, {"BLEND", "Blend"},
    {"REVERB", "Reverb"}, {"SPEED", "Speed"},   {"INTENSITY", "Intensity"},
    {"PRESETS", ""},      {"IN", ""},           {"OUT", ""},
};
} // namespace brelofx::layout
