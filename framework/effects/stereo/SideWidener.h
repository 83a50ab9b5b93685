#pragma once

#include "framework/effects/filters/Biquad.h"

namespace orvane
{
/** The widener behind "Width" and the products' own width stages: the side signal S = R - L runs
    through a low shelf (1389 Hz, Q 0.71, 0 dB), a peak (2040 Hz, Q 0.71, 0 dB) and a high shelf
    (6874 Hz, Q 0.71, at the gain the caller sets, in dB); the widened pair is M - S', M + S' with
    M = (L + R) / 2, blended with the input as (1 - wet) x input + wet x widened. At a wet of 1 and
    a shelf of 0 dB the side is doubled. The states live on one filter channel; prepare and the
    designs allocate nothing after prepare. */
class SideWidener
{
public:
    static constexpr float lowShelfHz = 1389.0f, peakHz = 2040.0f, highShelfHz = 6874.0f, filterQ = 0.71f;

    /** Sizes and clears the states and designs the three filters, the high shelf at 0 dB
        (a rate that is not positive counts as 44.1 kHz). Message thread, or before audio runs. */
    void prepare (double sampleRate);
    /** Clears the three filters' states. Audio thread. */
    void reset() noexcept;

    /** Redesigns the high shelf at that gain in dB (0 for a non-finite one), but only when it
        differs from the gain it has. Audio thread. */
    void setShelfDecibels (float decibels) noexcept;
    float getShelfDecibels() const noexcept { return shelfDecibels; }

    /** Widens n samples of the pair in place with that wet proportion. Audio thread. */
    void process (float* left, float* right, int n, float wet) noexcept;
    /** Flushes states too small to matter and non-finite ones (see BiquadState::sanitise). */
    void flushTinyStates() noexcept;

    filters::BiquadFilter lowShelf, peak, highShelf;

private:
    double rate = 44100.0;
    float shelfDecibels = 0.0f;
};
} // namespace orvane
