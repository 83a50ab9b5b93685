#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane
{
/** File name of the font the editors embed for their texts. */
inline constexpr const char* embeddedFontFileName = "Baumans-Regular.ttf";

/** The typeface made from the embedded resource of that file name (exact match), or null when the
    product embeds no such file or its bytes are not a font. Message thread. */
juce::Typeface::Ptr loadEmbeddedTypeface (const juce::String& fileName = embeddedFontFileName);
} // namespace orvane
