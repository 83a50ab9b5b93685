#pragma once

namespace orvane::tempo
{
/** The tempo at which every tempo-synced time of the framework is computed. Nothing changes it. */
inline constexpr double beatsPerMinute = 120.0;

/** Length of one 4/4 bar at beatsPerMinute, in samples at the given rate (96000 at 48 kHz). */
constexpr double samplesPerBar (double sampleRate) noexcept { return sampleRate * 4.0 / (beatsPerMinute / 60.0); }

/** The fraction of a bar of a synced note value, by note index: 0 "1/32", 1 "1/32 dotted", 2 "1/16",
    3 "1/16 dotted", 4 "1/8", 5 "1/8 dotted", 6 "1/4", 7 "1/4 dotted", 8 "1/2", 9 "1/2 dotted";
    any other index is one bar. */
constexpr double noteFractionOfBar (int noteIndex) noexcept
{
    constexpr double fractions[] = { 1.0 / 32.0, 1.5 / 32.0, 1.0 / 16.0, 1.5 / 16.0, 1.0 / 8.0,
                                     1.5 / 8.0,  1.0 / 4.0,  1.5 / 4.0,  1.0 / 2.0,  1.5 / 2.0 };
    return noteIndex >= 0 && noteIndex < 10 ? fractions[noteIndex] : 1.0;
}
} // namespace orvane::tempo
