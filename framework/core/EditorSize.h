#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orvane
{
/** An editor size in pixels. */
struct EditorSize
{
    int width = 0, height = 0;
    bool operator== (const EditorSize&) const = default;
};

/** The sizes an editor may take: a width and height range and, optionally, a fixed aspect ratio.
    Used to open an editor and to take a size stored in a state ("Width", "Height"). */
struct EditorSizeLimits
{
    int minWidth = 1, minHeight = 1;
    int maxWidth = 8192, maxHeight = 8192;
    /** Width over height the editor keeps; 0 for none. */
    double aspectRatio = 0.0;

    /** Half to twice the design size (truncated toward zero) at the design size's aspect ratio. */
    static EditorSizeLimits halfToTwice (int designWidth, int designHeight) noexcept;

    /** The size a stored width and height give, or nothing unless both are finite and above 0.
        The size is held within the limits; with an aspect ratio, a size within the limits that
        keeps the ratio to a pixel is taken as it is, any other becomes the largest size of the
        ratio that fits both the stored size and the limits. */
    std::optional<EditorSize> constrain (double width, double height) const noexcept;

    /** constrain for two stored property values: nothing when either is missing (void). */
    std::optional<EditorSize> constrain (const juce::var& width, const juce::var& height) const;
};
} // namespace orvane
