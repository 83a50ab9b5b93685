/*
 * Runs a chain of second-order sections over one channel, or over two at once when both cascades
 * match. Coefficients and bypass flags are set per section, usually through
 * setCascadeCoefficients, and the process methods then pack the running sections into a stage list
 * for processCascade. The stages point at the cascade's own states, so filtering carries on
 * smoothly from one block to the next.
 */
#include "framework/effects/filters/FilterCascade.h"

namespace orvane::filters
{
void FilterCascade::reset() noexcept
{
    for (auto& s : states)
        s.clear();
}

void FilterCascade::setSectionCoefficients (int section, const BiquadCoefficients& newCoefficients) noexcept
{
    if (juce::isPositiveAndBelow (section, numSections))
        coefficients[(size_t)section] = newCoefficients;
}

void FilterCascade::setBypassed (int section, bool shouldBeBypassed) noexcept
{
    if (!juce::isPositiveAndBelow (section, numSections))
        return;

    auto& flag = bypassed[(size_t)section];
    // Only the change from bypassed to running clears the state. Repeating the call on a running
    // section leaves its state alone, which avoids a jump in the signal at each redesign.
    if (flag && !shouldBeBypassed)
        states[(size_t)section].clear();
    flag = shouldBeBypassed;
}

bool FilterCascade::isBypassed (int section) const noexcept
{
    // An index outside the cascade reads as bypassed, since no such section filters anything.
    return !juce::isPositiveAndBelow (section, numSections) || bypassed[(size_t)section];
}

const BiquadCoefficients& FilterCascade::getSectionCoefficients (int section) const noexcept
{
    // The index is clamped, so -1 returns section 0 and 9 returns section 7.
    return coefficients[(size_t)juce::jlimit (0, numSections - 1, section)];
}

int FilterCascade::getNumRunningSections() const noexcept
{
    int n = 0;
    for (auto b : bypassed)
        n += b ? 0 : 1;
    return n;
}

double FilterCascade::magnitudeAt (double frequencyHz, double sampleRate) const noexcept
{
    double m = 1.0;
    for (int k = 0; k < numSections; ++k)
        if (!bypassed[(size_t)k])
            m *= coefficients[(size_t)k].magnitudeAt (frequencyHz, sampleRate);
    return m;
}

void FilterCascade::process (float* samples, int numSamples) noexcept
{
    BiquadStage stages[numSections];
    int count = 0;
    // Running sections are packed without gaps but keep their order. The null pointer marks the
    // missing right channel.
    for (int k = 0; k < numSections; ++k)
        if (!bypassed[(size_t)k])
            stages[count++] = {&coefficients[(size_t)k], &states[(size_t)k], nullptr};

    processCascade (stages, count, samples, nullptr, numSamples);
}

bool FilterCascade::sameSectionsAs (const FilterCascade& other) const noexcept
{
    // Coefficients of bypassed sections are compared too, so a leftover difference there also
    // leads to the separate path, with the same audible result.
    return bypassed == other.bypassed && coefficients == other.coefficients;
}

void FilterCascade::processPair (FilterCascade& rightCascade, float* left, float* right, int numSamples) noexcept
{
    if (!sameSectionsAs (rightCascade))
    {
        process (left, numSamples);
        rightCascade.process (right, numSamples);
        return;
    }

    // One coefficient set serves both channels, which is right only because the comparison above
    // succeeded; each side still advances its own states.
    BiquadStage stages[numSections];
    int count = 0;
    for (int k = 0; k < numSections; ++k)
        if (!bypassed[(size_t)k])
            stages[count++] = {&coefficients[(size_t)k], &states[(size_t)k], &rightCascade.states[(size_t)k]};

    processCascade (stages, count, left, right, numSamples);
}

void setCascadeCoefficients (FilterCascade& cascade, const BiquadCoefficients* sets, int numSets, int lastIndex) noexcept
{
    // Sections that ran before and still run keep their state; the flags change only where they differ.
    const auto valid = sets != nullptr && lastIndex >= 0 && lastIndex < FilterCascade::numSections;
    // With four sets, a lastIndex of 5 is held to 3, so sections 0 to 3 run. A lastIndex of 8
    // gives -1, and then every k lies above it and is bypassed.
    const auto last = valid ? juce::jmin (lastIndex, numSets - 1) : -1;

    for (int k = FilterCascade::numSections - 1; k >= 0; --k)
    {
        // The coefficients go in before the flag, so a returning section has its new design when
        // it starts. Sections above last keep their old values unused.
        if (k <= last)
            cascade.setSectionCoefficients (k, sets[k]);
        cascade.setBypassed (k, k > last);
    }
}
} // namespace orvane::filters
