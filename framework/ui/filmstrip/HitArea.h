#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane
{
/** The part of an image control that takes the mouse, as a rule computed from the control's size
    at every resize. Hits on the edge of the area's left and top sides count, as in juce::Rectangle. */
struct HitArea
{
    enum class Kind
    {
        wholeBounds, ///< the whole control
        fixed,       ///< `area`, in the control's coordinates, whatever its size
        inset,       ///< the bounds inset by `inset` on every side
        lamp         ///< the lamp buttons' area: x = w/4, y = w/4 - h/6, w - 2(w/4) by h - 2(w/4)
    };

    static HitArea whole() { return {}; }
    static HitArea fixedArea (juce::Rectangle<int> area) { return {Kind::fixed, area, 0}; }
    static HitArea insetBy (int pixels) { return {Kind::inset, {}, pixels}; }
    static HitArea lampArea() { return {Kind::lamp, {}, 0}; }

    /** The area for a control of that size; its width and height are never below 0. Integer
        divisions truncate toward zero. */
    juce::Rectangle<int> resolve (int width, int height) const noexcept
    {
        switch (kind)
        {
        case Kind::fixed:
            return area;
        case Kind::inset:
            return {inset, inset, juce::jmax (0, width - 2 * inset), juce::jmax (0, height - 2 * inset)};
        case Kind::lamp:
        {
            const auto quarter = width / 4;
            return {quarter, quarter + height / -6, juce::jmax (0, width - 2 * quarter),
                    juce::jmax (0, height - 2 * quarter)};
        }
        case Kind::wholeBounds:
        default:
            return {0, 0, juce::jmax (0, width), juce::jmax (0, height)};
        }
    }

    Kind kind = Kind::wholeBounds;
    juce::Rectangle<int> area;
    int inset = 0;
};
} // namespace orvane
