#pragma once

#include "framework/ui/kit/PanelLayout.h"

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

/** One control of the panel: its name (the key of its row in the panel table
    "resources/panel.txt", which gives its bounds and the name the backgrounds show), the parameter
    it is bound to (empty when none), its kind and whether it exists for a stereo input only. */
struct Place
{
    const char* name;
    const char* parameterId;
    Kind kind;
    bool stereoOnly = false; ///< hidden, and unnamed on the mono panel, for a mono input

    /** The control's bounds in design pixels, from the panel table. */
    juce::Rectangle<int> bounds() const;
};

/** Every control, in the panel's order; their places are in the panel table. Lamps and levers are
    placed at the rest position of their "on" component (the "off" component's differs as
    lampOffOffsetY and the style lever's spots say); a lever is lifted by leverLift while on. */
inline constexpr std::array<Place, 25> places{{
    {"BYPASS", "Bypass", Kind::toggle},
    {"OVERSAMPLING", "Oversampling", Kind::toggle},
    {"CLIPPER", "ClipOn", Kind::toggle},
    {"BLEND", "Blend", Kind::knob},
    {"PRESETS", "", Kind::presetBox},
    {"IN", "", Kind::meter},
    {"OUT", "", Kind::meter},
    {"INPUT", "Input", Kind::knob},
    {"OUTPUT", "Output", Kind::knob},
    {"ATTACK", "Attack", Kind::knob},
    {"RATIO", "Ratio", Kind::knob},
    {"RELEASE", "Release", Kind::knob},
    {"SC FILTER", "SCF", Kind::knob},
    {"THRESHOLD", "Thresh", Kind::knob},
    {"TAPE / TUBE", "TapeTube", Kind::slider},
    {"MID / SIDE", "MSMatrix", Kind::slider, true},
    {"MS MATRIX", "MidSideOn", Kind::lamp, true},
    {"SATURATION", "SaturationOn", Kind::lamp},
    {"COMP", "CompOn", Kind::lever},
    {"WILD", "AnimalOn", Kind::lever},
    {"AUTO GAIN", "AutoGain", Kind::lever},
    {"GLUE / GRAVITY", "DrovilType", Kind::lever},
    {"DISPLAY", "", Kind::display},
    {"GR", "", Kind::meter},
    {"READOUT", "", Kind::readout},
}};

/** The panel table ("resources/panel.txt"), read once. */
const orvane::PanelLayout& panelTable();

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
