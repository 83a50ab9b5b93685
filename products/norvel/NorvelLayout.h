#pragma once

#include "framework/ui/kit/ControlTable.h"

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

/** One control of the panel: its name (the key of its row in the panel table
    "resources/panel.txt", which gives its bounds and the name the backgrounds show), the parameter
    it moves (empty for the preset box and the meters) and its kind. */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    ControlKind kind;
};

/** The panel's design size. */
inline constexpr int panelWidth = 739, panelHeight = 616;

/** Every control of the panel, the twelve controls in the order the panel creates them, then the
    preset box and the meters; their places are in the panel table. */
inline constexpr ControlPlacement panelControls[] = {
    {"BYPASS", "Bypass", ControlKind::lamp},
    {"POWER", "Bypass", ControlKind::leverSwitch},
    {"OVERSAMPLING", "Oversampling", ControlKind::imageToggle},
    {"AUTO GAIN", "AutoGain", ControlKind::imageToggle},
    {"MICROPHONE", "Microphone", ControlKind::leverSwitch},
    {"INPUT", "Input", ControlKind::plainKnob},
    {"OUTPUT", "Output", ControlKind::plainKnob},
    {"BLEND", "Blend", ControlKind::plainKnob},
    {"tone", "Tone", ControlKind::filmStripKnob},
    {"gain", "Gain", ControlKind::filmStripKnob},
    {"spring", "Spring", ControlKind::filmStripKnob},
    {"slap", "Slap", ControlKind::filmStripKnob},
    {"PRESETS", "", ControlKind::presetBox},
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
};

/** The row of the control list whose name is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace norvel::layout
