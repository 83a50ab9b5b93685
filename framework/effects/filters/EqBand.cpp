/*
 * Turns one band's type, frequency, gain and quality into biquad coefficients and filters audio
 * with them in place. prepare has to come first, since it sets the sample rate and the ramp
 * length. After that each setParameters call moves the ramps one step and designs from the values
 * reached, and process runs whatever design was left last. Cut types use the section array with
 * one row of states per channel; the other types use the single filter. A caller can instead
 * collect the sections with appendStages and filter the channels from 2 on with
 * processExtraChannels.
 */
#include "framework/effects/filters/EqBand.h"

namespace orvane::filters
{
void EqBand::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    filter.prepare ((int)spec.numChannels);
    for (auto& chain : sectionStates)
        for (auto& s : chain)
            s.clear();

    // The ramp counts setParameters calls, not samples: 44100 Hz gives floor(6.615) = 6 steps,
    // 48000 Hz gives 7.
    const auto steps = (int)std::floor (sampleRate * 0.00015);
    smoothedFrequency.reset (steps);
    smoothedGain.reset (steps);
    smoothedQuality.reset (steps);
    startAtTargets = true;
}

void EqBand::reset() noexcept
{
    filter.reset();
    for (auto& chain : sectionStates)
        for (auto& s : chain)
            s.clear();

    // Ending the ramp needs a new design as well, otherwise the coefficients would stay at a
    // halfway value until the next setParameters call.
    if (isSmoothing())
    {
        startAtTargets = true;
        setParameters (settings);
    }
}

bool EqBand::isSmoothing() const noexcept
{
    return smoothedFrequency.isSmoothing() || smoothedGain.isSmoothing() || smoothedQuality.isSmoothing();
}

void EqBand::designCut (bool highPass, float frequency, int sectionIndex) noexcept
{
    const auto q = design::butterworth18SectionQ (sectionIndex);
    sections[(size_t)sectionIndex] =
        highPass ? design::highPass (sampleRate, frequency, q) : design::lowPass (sampleRate, frequency, q);
}

void EqBand::setParameters (const EqBandSettings& s) noexcept
{
    // After a jump, getNextValue below returns the target itself, so the first design is exact. In
    // the other branch a changed target starts a full-length ramp from the present value.
    if (startAtTargets)
    {
        smoothedFrequency.setCurrentAndTargetValue (s.frequency);
        smoothedGain.setCurrentAndTargetValue (s.gain);
        smoothedQuality.setCurrentAndTargetValue (s.quality);
        startAtTargets = false;
    }
    else
    {
        smoothedFrequency.setTargetValue (s.frequency);
        smoothedGain.setTargetValue (s.gain);
        smoothedQuality.setTargetValue (s.quality);
    }
    settings = s;

    const auto f = smoothedFrequency.getNextValue();
    const auto g = smoothedGain.getNextValue();
    const auto q = smoothedQuality.getNextValue();

    switch (s.type)
    {
    case 0:
    case 5:
    {
        // The high-pass counts sections from the smoothed quality, the low-pass from the new target.
        const auto count = s.type == 0 ? q : s.quality;
        // The limit comes before the cast so that a huge value cannot overflow int. A count of 3.7
        // gives n = 3 and four sections, 7 or more gives eight, -0.5 truncates to 0 and gives one,
        // -1 or less gives none. NaN and infinity give one section.
        const auto n = std::isfinite (count) ? juce::jmin (7, (int)juce::jlimit (-1.0f, 7.0f, count)) : 0;
        const auto newActive = n >= 0 ? n + 1 : 0;

        // A section that comes back into the cascade starts from rest rather than from stale state.
        for (int k = activeSections; k < newActive; ++k)
            for (auto& chain : sectionStates)
                chain[(size_t)k].clear();

        activeSections = newActive;
        for (int k = 0; k < activeSections; ++k)
            designCut (s.type == 0, f, k);
        break;
    }
    case 1:
        // The design takes a linear factor, not decibels: -6 dB becomes about 0.501.
        filter.setCoefficients (design::lowShelf (sampleRate, f, q, juce::Decibels::decibelsToGain (g)));
        break;
    case 4:
        filter.setCoefficients (design::highShelf (sampleRate, f, q, juce::Decibels::decibelsToGain (g)));
        break;
    case 2:
    case 3:
        filter.setCoefficients (design::peak (sampleRate, f, q, juce::Decibels::decibelsToGain (g)));
        break;
    default:
        break;
    }
}

void EqBand::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (settings.bypass)
        return;

    if (!isCutType())
    {
        filter.process (block);
        return;
    }

    const auto channels = juce::jmin (block.getNumChannels(), sectionStates.size());
    const auto n = block.getNumSamples();
    const auto count = (size_t)activeSections;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        auto& states = sectionStates[ch];
        for (size_t i = 0; i < n; ++i)
        {
            // The sample stays in double through the whole cascade and is rounded to float once,
            // after the last section.
            double x = samples[i];
            for (size_t k = 0; k < count; ++k)
                x = processBiquad (sections[k], states[k], x);
            samples[i] = (float)x;
        }
        for (size_t k = 0; k < count; ++k)
            states[k].sanitise();
    }
}

// The stages point into this band's own coefficients and states, so they must not outlive it. The
// array needs room for up to eight more entries.
int EqBand::appendStages (BiquadStage* stages, int count, bool withRight) noexcept
{
    if (settings.bypass)
        return count;

    if (isCutType())
    {
        for (int k = 0; k < activeSections; ++k)
            stages[count++] = {&sections[(size_t)k], &sectionStates[0][(size_t)k],
                               withRight ? &sectionStates[1][(size_t)k] : nullptr};
        return count;
    }

    // getState (1) needs a second prepared channel; with too few channels nothing is appended.
    if (filter.getNumChannels() > (withRight ? 1 : 0))
        stages[count++] = {&filter.getCoefficients(), &filter.getState (0), withRight ? &filter.getState (1) : nullptr};
    return count;
}

void EqBand::processExtraChannels (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (settings.bypass || isCutType())
        return;
    // Channels 0 and 1 belong to the stages from appendStages, so starting lower would filter them
    // twice.
    for (int ch = 2; ch < (int)block.getNumChannels(); ++ch)
        filter.processChannel (ch, block.getChannelPointer ((size_t)ch), (int)block.getNumSamples());
}

double EqBand::magnitudeAt (double frequencyHz) const noexcept
{
    if (settings.bypass)
        return 1.0;
    if (!isCutType())
        return filter.getCoefficients().magnitudeAt (frequencyHz, sampleRate);

    double m = 1.0;
    // Magnitudes of sections in series multiply; with no active section the result stays 1.
    for (int k = 0; k < activeSections; ++k)
        m *= sections[(size_t)k].magnitudeAt (frequencyHz, sampleRate);
    return m;
}
} // namespace orvane::filters
