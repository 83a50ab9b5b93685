#pragma once

#include <juce_core/juce_core.h>

namespace orvane::assets
{
/** One line of a product's resource manifest ("resources/resources.txt"). Fields are separated by
    "|"; "#" starts a comment. The manifest lists every embedded resource in resource-index order:

        text   | Mirret - 130325.mmp                 committed file in the product's resources/ (may name a subfolder)
        presets| presets                             every *.preset of that folder, in plain character order
        font   | Baumans-Regular.ttf                 a free TrueType font from the system, under this name
        image  | background.png | 500 | 650          a generated picture
        strip  | vombel_knob.png | 100 | 100 | 121 | vertical   a film strip: frame size, frame count, direction
        wav    | Cab.wav | 2 | 48000 | 24 | 0.5 | ir  channels, sample rate, bits, seconds, kind (ir, noise, tone)[, ir end level in dB]

    Strips of up to four frames are switch states (a small lamp, dark in frame 0), longer ones knob
    positions (a pointer turning with the frame). Generated film-strip frames carry their index: the top-left 4×4 pixels of frame i have red = i % 256,
    green = i / 256, blue = 255, and the index is drawn as text in the middle of the frame. */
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
