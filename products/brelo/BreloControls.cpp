/*
 * Holds the panel's control table and looks up bounds in it by printed name, both callers and
 * lookup sharing one constant array.
 */
#include "BreloControls.h"

namespace brelo
{
// Built on the first call and kept until the process exits, so the returned reference stays valid.
// The array's size is part of its type: an extra row fails to compile, while a missing one leaves
// a zeroed entry with a null name.
const std::array<ControlPlace, 18>& controlPlaces()
{
    using K = ControlKind;
    // clang-format off
    static const std::array<ControlPlace, 18> places {{
        { "POWER",        { 925, 275, 12, 28 },    K::slideSwitchFlipped, "Bypass" },
        { "BRIGHT",       { 127, 275, 12, 28 },    K::slideSwitch,        "Bright" },
        { "OVERSAMPLING", { 806, 28, 92, 44 },     K::imageToggle,        "Oversampling" },
        { "BYPASS",       { 880, 177, 196, 225 },  K::lamp,               "Bypass" },
        { "INPUT",        { 73, 11, 60, 104 },     K::smallKnob,          "Input" },
        { "OUTPUT",       { 979, 11, 60, 104 },    K::smallKnob,          "Output" },
        { "BLEND",        { 913, 11, 60, 104 },    K::smallKnob,          "Blend" },
        { "GAIN",         { 178, 205, 124, 124 },  K::largeKnob,          "Gain" },
        { "TREBLE",       { 274, 205, 124, 124 },  K::largeKnob,          "Treble" },
        { "MID",          { 370, 205, 124, 124 },  K::largeKnob,          "Mid" },
        { "BASS",         { 466, 205, 124, 124 },  K::largeKnob,          "Bass" },
        { "REVERB",       { 607, 205, 124, 124 },  K::largeKnob,          "Reverb" },
        { "SPEED",        { 702, 205, 124, 124 },  K::largeKnob,          "Speed" },
        { "INTENSITY",    { 798, 205, 124, 124 },  K::largeKnob,          "Intensity" },
        { "MICROPHONE",   { 596, 30, 195, 44 },    K::selector,           "Microphone" },
        { "PRESETS",      { 148, 32, 439, 37 },    K::presetBar,          "" },
        { "IN",           { 30, 20, 8, 78 },       K::meter,              "" },
        { "OUT",          { 1072, 20, 8, 78 },     K::meter,              "" },
    }};
    // clang-format on
    return places;
}

// Searches by the printed name, not the parameter: "POWER" and "BYPASS" both show the parameter
// "Bypass", yet "BYPASS" gives the lamp's { 880, 177, 196, 225 }.
juce::Rectangle<int> boundsOf (const char* name)
{
    // Wrapping the name in a juce::String compares characters; two const char pointers would
    // compare addresses.
    for (const auto& place : controlPlaces())
        if (juce::String (place.name) == name)
            return place.bounds;
    // A misspelt name ends here without an error, and a control given this result has no area.
    return {};
}
} // namespace brelo
