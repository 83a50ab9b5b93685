#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane
{
/** One control of a product's panel table: where the editor places it and what the asset
    generator paints for it on the background. */
struct PanelControl
{
    juce::String kind;              ///< knob, slider, switch, led, selector, meter, display, button, title, legend, icon
    juce::String key;               ///< the name the editor looks the control up by
    juce::String label;             ///< the name painted on the panel; empty paints none
    juce::Rectangle<int> bounds;    ///< the editor's bounds for the control, in design pixels
    juce::Rectangle<int> face;      ///< the part that shows the value (knob body, fader track)
    juce::Rectangle<int> labelArea; ///< where the label is painted
    juce::String marks;             ///< scale marks painted around the face: ring, ladder, slot, db or none; an icon's symbol
    juce::Colour colour;            ///< the label's colour
    float textHeight = 13.0f;       ///< the label's font height in design pixels
};

/** A product's panel table ("resources/panel.txt"): the one list of control places that both the
    editor (for its bounds) and the asset generator (for the names and scale marks it paints on the
    background) read, so the two never drift apart. The build embeds the file as the text
    `<binary-data namespace>::panelTable` in the generated header "<Target>PanelTable.h".

    One control a line, fields separated by "|", "#" starts a comment:

        kind | key | label | x | y | w | h | option=value ...

    Options (any order): `label=above|below|left|right|inside|none` or `label=x y w h` (default
    above the face), `face=x y w h` (default the bounds), `marks=ring|ladder|slot|db|none` (ticks
    round a knob's face, a slot with ticks for a fader, the slot alone for a slide switch, a
    decibel scale beside a level meter; default ring
    for knobs, ladder for sliders, db for meters, none otherwise), `colour=AARRGGBB` (default a
    light grey), `text=<height>`. A `title` line names the product: its label is drawn large in
    its colour (the product's accent colour) inside its bounds. A `legend` line is a name printed
    on the panel that no control of its own owns (a switch position's name), inside its bounds. An
    `icon` line is a button face painted on the panel for a click area of another control (the
    preset bar's arrows and icons): a small plate with the symbol its `marks` name, `prev`, `next`,
    `save` or `delete`. */
struct PanelLayout
{
    juce::Array<PanelControl> controls;

    /** Reads a table; lines that can't be understood are reported in `errors`. */
    static PanelLayout parse (const juce::String& text, juce::StringArray& errors);
    /** Reads a table that is known to be good (an embedded one): a bad line is a programming error. */
    static PanelLayout parse (const char* text);

    /** The control with this key, or null. */
    const PanelControl* find (const juce::String& key) const;
    /** The editor's bounds of the control with this key (empty, and an assertion, when missing). */
    juce::Rectangle<int> bounds (const juce::String& key) const;
};
} // namespace orvane
