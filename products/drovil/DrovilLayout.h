#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace drovil::layout
{
/** The panel's design size. */
inline constexpr int designWidth = 1200, designHeight = 570;

/** What a place on the panel holds. */
enum class Kind
{
    knob,
    slider,
    toggle,  ///< a picture switch
    lamp,    ///< a lit / dark lamp pair over each other
    lever,   ///< a lever pair, lifted while on
    meter,
    display,
    presetBox,
    readout
};

/** One control of the panel: the name printed beside it, the parameter it is bound to (empty
    when none), its bounds in design pixels, its kind and whether it exists for a stereo input only. The editor places its controls from
    this table and the panel art names them from it. */
struct Place
{
    const char* name;
    const char* parameterId;
    int x, y, width, height;
    Kind kind;
    bool stereoOnly = false; ///< hidden, and unnamed on the mono panel, for a mono input

    juce::Rectangle<int> bounds() const noexcept { return {x, y, width, height}; }
};

/** Every control, in the panel's order. Lamps and levers give the rest position of their "on"
    component (the "off" component's differs as pairOffsets says); the levers' y is the rest
    position, lifted by leverLift while on. */
inline constexpr std::array<Place, 25> places{{
    {"BYPASS", "Bypass", 88, 38, 76, 50, Kind::toggle},
    {"OVERSAMPLING", "Oversampling", 946, 34, 131, 58, Kind::toggle},
    {"CLIPPER", "ClipOn", 809, 34, 131, 58, Kind::toggle},
    {"BLEND", "Blend", 1102, 30, 55, 91, Kind::knob},
    {"PRESETS", "", 182, 44, 620, 38, Kind::presetBox},
    {"IN", "", 17, 22, 8, 79, Kind::meter},
    {"OUT", "", 1178, 22, 8, 79, Kind::meter},
    {"INPUT", "Input", 174, 261, 140, 140, Kind::knob},
    {"OUTPUT", "Output", 896, 261, 140, 140, Kind::knob},
    {"ATTACK", "Attack", 442, 313, 96, 108, Kind::knob},
    {"RATIO", "Ratio", 442, 378, 96, 108, Kind::knob},
    {"RELEASE", "Release", 442, 438, 96, 108, Kind::knob},
    {"SC FILTER", "SCF", 651, 378, 96, 108, Kind::knob},
    {"THRESHOLD", "Thresh", 547, 373, 101, 129, Kind::knob},
    {"TAPE / TUBE", "TapeTube", 189, 399, 92, 112, Kind::slider},
    {"MID / SIDE", "MSMatrix", 909, 399, 92, 112, Kind::slider, true},
    {"MS MATRIX", "MidSideOn", 818, 384, 120, 102, Kind::lamp, true},
    {"SATURATION", "SaturationOn", 262, 384, 120, 102, Kind::lamp},
    {"COMP", "CompOn", 710, 438, 112, 94, Kind::lever},
    {"WILD", "AnimalOn", 752, 176, 112, 94, Kind::lever},
    {"AUTO GAIN", "AutoGain", 339, 176, 112, 94, Kind::lever},
    {"GLUE / GRAVITY", "DrovilType", 707, 339, 120, 102, Kind::lever},
    {"", "", 447, 169, 261, 68, Kind::display},
    {"GR", "", 713, 169, 42, 120, Kind::meter},
    {"", "", 468, 242, 228, 50, Kind::readout},
}};

/** The place bound to a parameter, or of a given name for the unbound ones (null when none). */
const Place* find (const char* parameterIdOrName) noexcept;
/** The first place of a kind (null when none). */
const Place* findKind (Kind kind) noexcept;
/** The bounds of find or findKind, empty when there is no such place. */
juce::Rectangle<int> boundsOf (const char* parameterIdOrName) noexcept;
juce::Rectangle<int> boundsOf (Kind kind) noexcept;

/** The lift of a lever while its parameter is on. */
inline constexpr int leverLift = -12;

/** The lamps' dark component sits 13 pixels higher than the lit one. */
inline constexpr int lampOffOffsetY = -13;

/** The style lever's two components for each style: (on x, on y, off x, off y). */
inline constexpr int styleGlue[4]{707, 339, 706, 338};
inline constexpr int styleGravity[4]{706, 327, 706, 325};

/** Further rectangles of the panel: the level texts, the "dirt" overlay and the four
    "switch_bg" plates. */
inline const juce::Rectangle<int> inputLevelText{206, 231, 62, 33};
inline const juce::Rectangle<int> outputLevelText{929, 231, 62, 33};
inline const juce::Rectangle<float> dirtArea{436.0f, 161.0f, 331.0f, 138.0f};
inline const std::array<juce::Rectangle<float>, 4> switchPlates{{{792.0f, 195.0f, 33.0f, 47.0f},
                                                                     {379.0f, 195.0f, 33.0f, 47.0f},
                                                                     {750.0f, 457.0f, 33.0f, 47.0f},
                                                                     {750.0f, 362.0f, 33.0f, 47.0f}}};
} // namespace drovil::layout
