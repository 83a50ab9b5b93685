#pragma once

#include <juce_core/juce_core.h>

namespace orvane::assets
{
/** One line of a product's resource manifest ("resources/resources.txt"). Fields are separated by
    "|"; "#" starts a comment. The manifest lists every embedded resource in resource-index order:

        text   | Mirret - 130325.mmp                 committed file in the product's resources/ (may name a subfolder)
        presets| presets                             every *.preset of that folder, in plain character order
        font   | Baumans-Regular.ttf                 a free TrueType font from the system, under this name
        image  | background.png | 500 | 650 | panel   a generated picture, in a style (below)
        strip  | vombel_knob.png | 100 | 100 | 121 | vertical | knob    a film strip: frame size, frame count, direction, style
        wav    | Cab.wav | 2 | 48000 | 24 | 0.5 | ir  channels, sample rate, bits, seconds, kind (ir, noise, tone)[, ir end level in dB][, chunks];
                                                     a name ending in ".aif" is written as AIFF
        lever  | switch.png | 368 | 716 | 86 | 124 | 170 | 181 | 86 | 499 | 170 | 166   a lever switch drawn up in the first area, down in the second
        knobhead | knob_head.png | 106 | 106         one knob picture, its pointer straight up (turned by the knob)
        lamp   | ledOn.png | 44 | 44 | 1              one lamp picture, lit (1) or dark (0)
        toggle | ON OFF KNOB.png | 97 | 190 | 88 | 0 | 102   a two-state switch picture: state height, y of
                                                     the on state, y of the off state (x 0, full width)
        ledframe | led07.png | 807 | 143 | 7 | 100   frame 7 of a 100-frame LED bar: the lit share grows
                                                     with the frame; the index is coded in the corner pixel

    A wav entry whose seventh argument is "chunks" carries the foreign chunks of recorded files
    ("bext", "minf", "elm1" before the data, "regn", "umid", "DGDA" after it) that readers skip.

    Image styles: "panel" (the product's background: surface, scale marks, control names and
    title from the panel table given to the generator; "panel | WIDTH, ..." leaves those keys
    unnamed; "panel | <keys> | design=1110 569" paints a panel of that design size stretched over
    the picture, for a picture drawn at another size than the table's, "| 739" one of design width
    739 scaled in proportion), "thumb" (a fader cap), "track" (a fader slot), "texture" (a faint
    grain overlay), "icon | prev|next|save|delete", "logo | <text>", "tab | <text>[ | AARRGGBB]"
    (a selector plate named <text>, lit in that colour when one is given), "screw", "needle" (a meter needle hanging
    from its top edge), "lamp | AARRGGBB" (a
    lamp lit in that colour, for pictures of one state each in several colours; "lamp" alone a dark
    one), "lamps | x y w h, x y w h | AARRGGBB" (a lit lamp in the first area, a dark one in the
    second, for one picture a widget cuts both states from), "buttons | 4 | 1 | x y w h" (a column of blank push buttons in that area, the second
    lit, its colour coding the lit button's index), "names | 50's, 60's | 1" (the names one below
    the other on a transparent picture, the second bright), "choice | A, B, C | 1 | x y w h" (a selector's picture with the names one above the other
    in that area, or side by side in a wide one, the name at the index lit; one picture per
    position), "plate" (the default).

    Strip styles: "knob" (a shaded knob whose pointer turns from -135 to +135 degrees over the
    frames), "switch | on, off" (a plate with a lamp, lit in the frames named "on"; without names
    frame 0 is off), "lamp | off, on" (a lamp alone), "choice | Home, Studio" (the names, the
    frame's one lit), "meter" (a needle dial), "reel-dark" and "reel-light" (a turning tape reel).
    A switch, lamp or choice may name where each frame's picture lies in the frame, as its widget
    cuts it out ("| 31 96 334 203, 31 141 334 192": one area for every frame, or one for all), and
    a lamp its diameter as a part of that area ("| 0.25", default 0.5), a knob its body's diameter
    as a part of the frame (default 0.86). Any strip may then give the size its widget draws a frame
    at ("| 351 400"), so that a strip stretched there still shows round dials. "lever" is a toggle
    lever pointing up in frame 0, at the viewer in the middle frame, down in the last; "slide" a
    fader cap that travels along its area (left to right, or bottom to top in a tall one; "slide |  | x y w h"
    names the area) over the
    frames; "bar" a column of lamps lit from the top, none in frame 0 and all in the last. Without a
    style, strips of up to four frames are switches, longer ones knobs.

    No frame shows its index as text. The index is an invisible marker in the colour of the frame's
    centre (the knob's cap, the lamp's centre, the needle's pivot, the reel's hub) or, in a choice,
    of the chosen name's field: the low four bits of red, green and blue are bits 0-3, 4-7 and
    8-11 of the index (see frameCodeOf). */
struct AssetEntry
{
    juce::String kind, fileName;
    juce::StringArray arguments;

    int intArgument (int index, int fallback = 0) const { return index < arguments.size() ? arguments[index].getIntValue() : fallback; }
    double doubleArgument (int index, double fallback = 0.0) const { return index < arguments.size() ? arguments[index].getDoubleValue() : fallback; }

    bool isGenerated() const { return kind != "text" && kind != "presets"; }
};

/** Reads a manifest's text; lines that can't be understood are reported in `errors`. */
juce::Array<AssetEntry> parseManifest (const juce::String& text, juce::StringArray& errors);
} // namespace orvane::assets
