#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace brelo
{
/** What a place on the panel holds. */
enum class ControlKind
{
    slideSwitch,        ///< a slide switch whose thumb is up while on
    slideSwitchFlipped, ///< a slide switch whose thumb is down while on
    imageToggle,        ///< a picture toggle
    lamp,               ///< the power lamp
    smallKnob,          ///< a small vector knob with its value below it
    largeKnob,          ///< a large film-strip knob with its labelled value above it
    selector,           ///< a two-position picture selector
    presetBar,          ///< the preset bar painted into the background
    meter               ///< a level meter
};

/** One place of the panel at its design size of 1110 x 569 pixels: the name the panel prints
    there, its bounds, what it holds and the parameter it shows (empty for none). The editor lays
    its controls out from this table and the background artwork is drawn from it. */
struct ControlPlace
{
    const char* name;
    juce::Rectangle<int> bounds;
    ControlKind kind;
    const char* parameterId;
};

/** Every place, in the order the panel creates its controls: the fifteen controls, then the
    preset bar and the two meters. */
const std::array<ControlPlace, 18>& controlPlaces();

/** The place of that name; an empty rectangle for a name the table lacks. */
juce::Rectangle<int> boundsOf (const char* name);
} // namespace brelo
