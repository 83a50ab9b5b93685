#pragma once

#include "framework/effects/filters/Biquad.h"

#include <array>

namespace orvane::filters
{
/** Eight second-order sections run in series on one channel, each with its own coefficients, its own
    state and a bypass flag. A bypassed section passes the signal unchanged. Loading new coefficients
    copies values into the sections' own storage, so nothing allocates. */
class FilterCascade
{
public:
    static constexpr int numSections = 8;

    FilterCascade() noexcept = default;

    /** Zeroes every section's state (any thread that owns the cascade). */
    void reset() noexcept;

    /** Sets one section's coefficients; the section keeps its state. An index outside 0..7 is ignored. */
    void setSectionCoefficients (int section, const BiquadCoefficients& coefficients) noexcept;
    /** Marks one section bypassed or running. A section that comes back from bypass starts from rest, so
        stale state never bursts out. An index outside 0..7 is ignored. */
    void setBypassed (int section, bool shouldBeBypassed) noexcept;

    bool isBypassed (int section) const noexcept;
    const BiquadCoefficients& getSectionCoefficients (int section) const noexcept;
    /** Number of sections not bypassed. */
    int getNumRunningSections() const noexcept;
    /** The magnitude of the running sections' response at a frequency (Hz). */
    double magnitudeAt (double frequencyHz, double sampleRate) const noexcept;

    /** One sample through the running sections, in section order (audio thread). Call
        sanitiseStates once a block so that a decaying state never turns denormal. */
    float processSample (float x) noexcept
    {
        double y = x;
        for (size_t k = 0; k < (size_t)numSections; ++k)
            if (!bypassed[k])
                y = processBiquad (coefficients[k], states[k], y);
        return (float)y;
    }
    /** Flushes tiny and non-finite values from every section's state. */
    void sanitiseStates() noexcept
    {
        for (auto& s : states)
            s.sanitise();
    }

    /** Filters samples in place through the running sections, in section order (audio thread). */
    void process (float* samples, int numSamples) noexcept;

    /** Filters two channels at once, left through this cascade and right through the other one. When both
        have the same running sections and coefficients the pair runs side by side; otherwise each runs
        on its own. The result is the same either way. */
    void processPair (FilterCascade& rightCascade, float* left, float* right, int numSamples) noexcept;

private:
    bool sameSectionsAs (const FilterCascade& other) const noexcept;

    std::array<BiquadCoefficients, numSections> coefficients{};
    std::array<BiquadState, numSections> states{};
    std::array<bool, numSections> bypassed{};
};

/** Loads a cascade from a high-order design: every section is first bypassed; then, when lastIndex is
    within 0..7, sections 0 to lastIndex take sets 0 to lastIndex and run, and the others stay bypassed.
    lastIndex is also held to the number of sets given (numSets - 1), so a short design never reads past
    its end; a negative index or one above 7 leaves every section bypassed. Audio thread, no allocation. */
void setCascadeCoefficients (FilterCascade& cascade, const BiquadCoefficients* sets, int numSets, int lastIndex) noexcept;
} // namespace orvane::filters
