#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string_view>

namespace quenby
{
/** What a place on the panel holds, as the panel art draws it. */
enum class ControlKind
{
    presetBox,
    toggle,
    selector,
    knob,
    meter,
    lamp
};

/** One control of the main panel: the key the editor looks it up by, the name the panel prints
    beside it (empty: none), its bounds in the panel's design pixels (884 x 1127) and its kind. */
struct ControlPlacement
{
    std::string_view key;
    std::string_view label;
    int x, y, width, height;
    ControlKind kind;

    juce::Rectangle<int> bounds() const noexcept { return {x, y, width, height}; }
};

/** The panel's design size. */
inline constexpr int panelWidth = 884, panelHeight = 1127;

/** Every control of the main panel, the one table the editor lays out from. */
inline constexpr std::array<ControlPlacement, 16> panelControls{{
    {"presetBox", "PRESETS", 48, 62, 560, 45, ControlKind::presetBox},
    {"oversampling", "OVERSAMPLING", 613, 30, 179, 108, ControlKind::toggle},
    {"blend", "BLEND", 782, 22, 118, 120, ControlKind::knob},
    {"mark", "MARK", 110, 307, 173, 132, ControlKind::selector},
    {"mode", "MODE", 311, 341, 135, 92, ControlKind::selector},
    {"speed", "SPEED", 449, 341, 131, 92, ControlKind::selector},
    {"mk1Speed", "", 463, 341, 98, 82, ControlKind::toggle},
    {"tone", "TONE", 129, 396, 203, 214, ControlKind::knob},
    {"input", "INPUT", 339, 382, 203, 214, ControlKind::knob},
    {"output", "OUTPUT", 339, 630, 203, 214, ControlKind::knob},
    {"prePost", "PRE / POST", 61, 499, 101, 101, ControlKind::toggle},
    {"inputMeter", "IN", -54, 663, 351, 400, ControlKind::meter},
    {"outputMeter", "OUT", 88, 663, 351, 400, ControlKind::meter},
    {"bypassLed", "", 663, 795, 133, 85, ControlKind::lamp},
    {"bypass", "BYPASS", 698, 875, 64, 66, ControlKind::toggle},
    {"modeLed", "", 353, 584, 80, 80, ControlKind::lamp},
}};

/** The bounds of the control with that key (empty for an unknown key). */
inline juce::Rectangle<int> placementOf (std::string_view key) noexcept
{
    for (const auto& control : panelControls)
        if (control.key == key)
            return control.bounds();
    return {};
}
} // namespace quenby
