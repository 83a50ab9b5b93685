#pragma once

#include "framework/ui/kit/PanelLayout.h"
#include "tools/assetgen/AssetManifest.h"

namespace orvane::assets
{
/** Writes one generated asset into the folder; returns an empty string or the reason it failed.
    A "panel" image paints the panel table's names, title and scale marks. */
juce::String writeAsset (const AssetEntry& entry, const juce::File& folder, const PanelLayout& panel = {});

/** The invisible marker of a film-strip frame: the colour of the frame's centre (a knob's cap, a
    lamp's centre, a needle's pivot) carries the frame index in the low four bits of its red, green
    and blue. These encode and decode it. */
juce::Colour withFrameCode (juce::Colour colour, int frame);
int frameCodeOf (juce::Colour colour);
} // namespace orvane::assets
