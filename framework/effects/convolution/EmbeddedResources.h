#pragma once

#include "framework/effects/convolution/BackgroundAudioLoader.h"

namespace orvane
{
/** Looks embedded files up in the product's resource index, by exact original file name or by
    original file name ignoring case. Safe on loader threads. */
EmbeddedResourceLookup productResourceLookup();
} // namespace orvane
