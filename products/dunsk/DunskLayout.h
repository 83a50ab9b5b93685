#pragma once

#include "framework/ui/kit/ControlTable.h"

namespace dunsk::layout
{
/** What stands at a place of the panel. */
enum class ControlKind
{
    presetBox,
    levelMeter,
    toggle,        ///< an on/off lamp
    knobWithBox,   ///< a film-strip or arc knob with its value box
    plainKnob      ///< a knob without a value box
};

/** One control of the panel: the key of its row in "resources/panel.txt" (its bounds and the
    name the background shows), the parameter it moves, its kind, the knob mode (film strip unless
    4, which draws an arc; it also places knob and box inside a widget), the value box's range and
    its unit suffix. */
struct ControlPlacement
{
    const char* name;
    const char* parameterId;
    ControlKind kind;
    int knobMode = -1;
    float boxMinimum = 0.0f, boxMaximum = 1.0f;
    const char* suffix = "";
};

inline constexpr int panelWidth = 500, panelHeight = 625;

inline constexpr ControlPlacement panelControls[] = {
    {"BYPASS", "Bypass", ControlKind::toggle},
    {"SYNC", "Sync", ControlKind::toggle},
    {"DRIVE ON", "DriveOn", ControlKind::toggle},
    {"REPEATS ON", "RepeatsOn", ControlKind::toggle},
    {"TIME ON", "TimeOn", ControlKind::toggle},
    {"HIGH PASS ON", "HighPassOn", ControlKind::toggle},
    {"LOW PASS ON", "LowPassOn", ControlKind::toggle},
    {"RANDOM ON", "RandomOn", ControlKind::toggle},
    {"DRIVE", "Drive", ControlKind::knobWithBox, 3, 0.0f, 1.0f, "%"},
    {"REPEATS", "Repeats", ControlKind::knobWithBox, 3, -48.0f, 0.0f, "R%"},
    {"WIDTH", "PingPongWidth", ControlKind::knobWithBox, 0, 0.0f, 1.0f, "%"},
    {"TIME", "Time", ControlKind::knobWithBox, 2, 1.0f, 3500.0f, "ms"},
    {"SYNC TIME", "SyncTime", ControlKind::plainKnob, 2},
    {"HIGH PASS", "HighPassFreq", ControlKind::knobWithBox, 3, 30.0f, 6000.0f, "Hz"},
    {"LOW PASS", "LowPassFreq", ControlKind::knobWithBox, 3, 180.0f, 12000.0f, "hz"},
    {"RANDOM SPEED", "RandomSpeed", ControlKind::knobWithBox, 1, 100.0f, 2000.0f, "msr"},
    {"BLEND", "BlendAmount", ControlKind::plainKnob, 4},
    {"OUTPUT", "OutGain", ControlKind::plainKnob, 4},
    {"IN", "", ControlKind::levelMeter},
    {"OUT", "", ControlKind::levelMeter},
    {"PRESETS", "", ControlKind::presetBox},
};

/** The hit rectangle of the random-on switch, in its own coordinates. */
inline constexpr int randomHitX = 14, randomHitY = 6, randomHitW = 18, randomHitH = 18;

/** Knob and box bounds inside a knob-with-box widget, by knob mode 0 to 4: knob x, y, size, box x, y, w, h. */
inline constexpr int widgetPlacement[5][7] = {
    {39, 0, 71, 0, 22, 54, 30},  {39, 0, 71, 38, 70, 70, 30}, {0, 0, 191, 67, 149, 62, 30},
    {0, 0, 150, 44, 116, 67, 29}, {2, 0, 76, 20, 62, 46, 30},
};

constexpr const ControlPlacement* findControl (const char* name) noexcept
{
    return orvane::findNamedRow (panelControls, name);
}
} // namespace dunsk::layout
