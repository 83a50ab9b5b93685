#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace orvane
{
/** The process-wide Ctrl-press flag: whether the Ctrl key was held at the latest mouse press.

    The kit's buttons, knobs, sliders and mode selector record every press they receive and ignore
    one made with Ctrl held; parameter attachments of the products read the flag to leave such a
    press out of the host's change gestures. Message thread. */
struct CtrlClickFlag
{
    /** Records whether Ctrl is held at this press and returns it. */
    static bool recordPress (const juce::MouseEvent& press) noexcept
    {
        const auto held = press.mods.isCtrlDown();
        flag().store (held);
        return held;
    }

    /** True when Ctrl was held at the latest recorded press. */
    static bool isSet() noexcept { return flag().load(); }

    /** Sets the flag directly (for a press seen outside the kit's widgets). */
    static void set (bool held) noexcept { flag().store (held); }

private:
    static std::atomic<bool>& flag() noexcept
    {
        static std::atomic<bool> value{false};
        return value;
    }
};
} // namespace orvane
