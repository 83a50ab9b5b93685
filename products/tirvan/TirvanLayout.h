#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace tirvan::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    lamp,         ///< on/off picture toggle
    valueBoxKnob, ///< film-strip knob with a value box over its shown range
    driveSlider,  ///< thumb-only horizontal slider
    arcKnob       ///< small vector ring knob
};

/** One control of the panel (its key in the panel table "resources/panel.txt") and, for a
    value-box knob, the range its box shows (the parameter itself runs from 0 to 1). */
struct ControlPlacement : orvane::ControlRow<ControlKind>
{
    float shownMinimum = 0.0f, shownMaximum = 1.0f;
};

/** Every control of the panel in the order the panel stacks them (later ones lie on top). */
inline constexpr ControlPlacement panelControls[] = {
    {"PRESETS", "", ControlKind::presetBox},
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
    {"BYPASS", "Bypass", ControlKind::lamp},
    {"OVERSAMPLING", "Oversampling", ControlKind::lamp},
    {{"LOW GAIN", "lowGain", ControlKind::valueBoxKnob}, -12.0f, 12.0f},
    {{"MID GAIN", "midGain", ControlKind::valueBoxKnob}, -10.0f, 10.0f},
    {{"HIGH GAIN", "highGain", ControlKind::valueBoxKnob}, -12.0f, 12.0f},
    {{"LOW FREQ", "lowFreq", ControlKind::valueBoxKnob}, 18.0f, 200.0f},
    {{"MID FREQ", "midFreq", ControlKind::valueBoxKnob}, 180.0f, 7000.0f},
    {{"HIGH FREQ", "highFreq", ControlKind::valueBoxKnob}, 4000.0f, 22000.0f},
    {"LOW DRIVE", "lowDrive", ControlKind::driveSlider},
    {"MID DRIVE", "midDrive", ControlKind::driveSlider},
    {"HIGH DRIVE", "highDrive", ControlKind::driveSlider},
    {"LOW", "low", ControlKind::lamp},
    {"MID", "mid", ControlKind::lamp},
    {"HIGH", "high", ControlKind::lamp},
    {"LOW DRIVE ON", "lowDriveOn", ControlKind::lamp},
    {"MID DRIVE ON", "midDriveOn", ControlKind::lamp},
    {"HIGH DRIVE ON", "highDriveOn", ControlKind::lamp},
    {"MS BLEND", "MidSide", ControlKind::arcKnob, true},
    {"OUT GAIN", "OutGain", ControlKind::arcKnob},
};

/** The areas below the meters kept for level read-outs (repainted with the meters; the art is
    plain there). */
inline constexpr int inputReadout[4]{3, 460, 62, 50};
inline constexpr int outputReadout[4]{436, 460, 62, 80};

/** The row whose key is that text, or null. */
constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace tirvan::layout
