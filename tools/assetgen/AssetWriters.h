#pragma once

#include "tools/assetgen/AssetManifest.h"

namespace orvane::assets
{
/** Writes one generated asset into the folder; returns an empty string or the reason it failed. */
juce::String writeAsset (const AssetEntry& entry, const juce::File& folder);
} // namespace orvane::assets
