/*
 * Filters the side signal through three biquads in series and blends the rebuilt pair with the
 * input. prepare must come first, as it creates the filter state and the designs; setShelfDecibels
 * may then change the high shelf between blocks.
 */
#include "framework/effects/stereo/SideWidener.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace orvane
{
void SideWidener::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    for (auto* f : {&lowShelf, &peak, &highShelf})
        f->prepare (1);

    lowShelf.setCoefficients (filters::design::lowShelf (rate, lowShelfHz, filterQ, 1.0f));
    peak.setCoefficients (filters::design::peak (rate, peakHz, filterQ, 1.0f));
    highShelf.setCoefficients (filters::design::highShelf (rate, highShelfHz, filterQ, 1.0f));
    // Must match the high shelf's linear gain of 1 above, or the comparison in setShelfDecibels
    // would skip a needed redesign.
    shelfDecibels = 0.0f;
}

void SideWidener::reset() noexcept
{
    for (auto* f : {&lowShelf, &peak, &highShelf})
        f->reset();
}

void SideWidener::setShelfDecibels (float decibels) noexcept
{
    // NaN equals nothing, so without this it would force a redesign on every call.
    const auto db = std::isfinite (decibels) ? decibels : 0.0f;
    if (db == shelfDecibels)
        return;
    highShelf.setCoefficients (
        filters::design::highShelf (rate, highShelfHz, filterQ, juce::Decibels::decibelsToGain (db)));
    shelfDecibels = db;
}

void SideWidener::process (float* left, float* right, int n, float wet) noexcept
{
    if (highShelf.getNumChannels() < 1)
        return;
    const auto dry = 1.0f - wet;
    for (int i = 0; i < n; ++i)
    {
        const auto l = left[i], r = right[i];
        const auto m = (l + r) * 0.5f;
        // Not halved, unlike the mid, which is what doubles the side: with flat filters and a wet
        // of 1, left 1 and right 0 give m 0.5 and s -1, so 1.5 and -0.5.
        auto s = r - l;
        s = lowShelf.processSample (0, s);
        s = peak.processSample (0, s);
        s = highShelf.processSample (0, s);
        left[i] = dry * l + wet * (m - s);
        right[i] = dry * r + wet * (m + s);
    }
}

void SideWidener::flushTinyStates() noexcept
{
    // Before prepare there is no channel 0 whose state could be fetched.
    for (auto* f : {&lowShelf, &peak, &highShelf})
        if (f->getNumChannels() > 0)
            f->getState (0).sanitise();
}
} // namespace orvane
