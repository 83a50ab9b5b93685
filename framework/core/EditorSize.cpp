/*
 * Turns a stored width and height into a pixel size an editor may take. Unusable numbers are
 * rejected first, then a stored size that already fits is kept, and any other is moved along the
 * aspect ratio into the limits. Without a ratio, each side is clamped by itself.
 */
#include "framework/core/EditorSize.h"

#include <cmath>

namespace orvane
{
namespace
{
/** A stored dimension as a pixel count kept far from int overflow (the limits hold it after). */
double boundedPixels (double pixels) noexcept
{
    return juce::jlimit (0.0, 1.0e6, pixels);
}
} // namespace

EditorSizeLimits EditorSizeLimits::halfToTwice (int designWidth, int designHeight) noexcept
{
    EditorSizeLimits limits;
    // The maximum is never below the minimum, and a negative design size gives 0 for both. A width
    // of 801 gives 400 to 1602.
    limits.minWidth = juce::jmax (0, static_cast<int> (0.5 * designWidth));
    limits.minHeight = juce::jmax (0, static_cast<int> (0.5 * designHeight));
    limits.maxWidth = juce::jmax (limits.minWidth, static_cast<int> (2.0 * designWidth));
    limits.maxHeight = juce::jmax (limits.minHeight, static_cast<int> (2.0 * designHeight));
    limits.aspectRatio = designWidth > 0 && designHeight > 0 ? static_cast<double> (designWidth) / designHeight : 0.0;
    return limits;
}

std::optional<EditorSize> EditorSizeLimits::constrain (double width, double height) const noexcept
{
    if (!std::isfinite (width) || !std::isfinite (height) || width <= 0.0 || height <= 0.0)
        return std::nullopt;

    width = boundedPixels (width);
    height = boundedPixels (height);

    // jlimit needs its lower bound at or below its upper one, so a maximum under the minimum
    // counts as the minimum.
    const auto clampWidth = [this] (double w)
    { return juce::jlimit (minWidth, juce::jmax (minWidth, maxWidth), juce::roundToInt (w)); };
    const auto clampHeight = [this] (double h)
    { return juce::jlimit (minHeight, juce::jmax (minHeight, maxHeight), juce::roundToInt (h)); };

    if (aspectRatio <= 0.0)
        return EditorSize{clampWidth (width), clampHeight (height)};

    const EditorSize asStored{juce::roundToInt (width), juce::roundToInt (height)};
    const auto withinLimits = asStored.width >= minWidth && asStored.width <= maxWidth &&
                              asStored.height >= minHeight && asStored.height <= maxHeight;
    // Either side may carry the rounding. At ratio 4, 1002 by 250 is 2 pixels off in width but
    // only 0.5 in height, so it is kept.
    const auto keepsRatio = std::abs (asStored.width - asStored.height * aspectRatio) <= 1.0 ||
                            std::abs (asStored.height - asStored.width / aspectRatio) <= 1.0;
    if (withinLimits && keepsRatio)
        return asStored;

    // The widest size of the ratio inside the stored size, then inside the limits.
    const auto lowest = juce::jmax (static_cast<double> (minWidth), minHeight * aspectRatio);
    const auto highest = juce::jmax (lowest, juce::jmin (static_cast<double> (maxWidth), maxHeight * aspectRatio));
    // With limits of 400 to 1600 by 300 to 1200 and ratio 4/3, a stored 1000 by 600 gives min
    // (1000, 800), so 800 by 600.
    const auto fitted = juce::jlimit (lowest, highest, juce::jmin (width, height * aspectRatio));
    return EditorSize{clampWidth (fitted), clampHeight (fitted / aspectRatio)};
}

std::optional<EditorSize> EditorSizeLimits::constrain (const juce::var& width, const juce::var& height) const
{
    if (width.isVoid() || height.isVoid() || width.isUndefined() || height.isUndefined())
        return std::nullopt;
    return constrain (static_cast<double> (width), static_cast<double> (height));
}
} // namespace orvane
