#pragma once

#include "framework/effects/filters/Biquad.h"

#include <array>

namespace orvane::filters
{
/** The values of one equaliser band. */
struct EqBandSettings
{
    bool bypass = false;
    juce::int32 type = 2;
    float frequency = 1000.0f; // Hz
    float gain = 0.0f;         // dB
    float quality = 0.707f;    // Q, or the section count of the cut types
};

/** One band of the six-band equaliser, chosen by type: 0 high-pass, 1 low shelf, 2 and 3 peak, 4 high shelf,
    5 low-pass. The cut types are a cascade of up to eight second-order sections of an 18th-order Butterworth
    design (int(quality) + 1 sections, at most eight); the others are one second-order section.

    Frequency, gain and quality are smoothed linearly over floor(sample rate x 0.00015) steps, one step per
    setParameters call (the equaliser calls it once per block while a value moves); the first values after
    prepare and the values at a reset are taken at once, so a band never sweeps in from 0. Designs are written into
    preallocated coefficients; nothing allocates after prepare. A type outside 0..5 keeps the last design
    (a pass-through until one was made). */
class EqBand
{
public:
    static constexpr int maxSections = 8;

    /** Stores the rate, sizes the per-channel states and restarts the smoothing; the next setParameters
        takes its values at once. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes every filter state and ends any smoothing at its targets (designed at once). */
    void reset() noexcept;

    /** New targets, one smoothing step and a new design (see the class note). Audio thread. */
    void setParameters (const EqBandSettings& newSettings) noexcept;
    /** True while any smoothed value has steps left. */
    bool isSmoothing() const noexcept;

    /** Filters the block in place unless the band is bypassed. The cut types filter channels 0 and 1 (each
        with its own cascade) and leave further channels unchanged; the other types filter every prepared
        channel. Audio thread. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Appends the band's active sections for channels 0 and 1 (none when bypassed); returns the new count.
        withRight: whether channel 1 is present. */
    int appendStages (BiquadStage* stages, int count, bool withRight) noexcept;
    /** Filters channels from 2 on, which only the shelf and peak types touch. */
    void processExtraChannels (const juce::dsp::AudioBlock<float>& block) noexcept;

    const EqBandSettings& getSettings() const noexcept { return settings; }
    /** Number of active cascade sections (0..8) of a cut type. */
    int getActiveSections() const noexcept { return activeSections; }
    const BiquadCoefficients& getSectionCoefficients (int section) const noexcept { return sections[(size_t)section]; }
    const BiquadCoefficients& getFilterCoefficients() const noexcept { return filter.getCoefficients(); }
    /** The band's response (magnitude) at a frequency with its present design. */
    double magnitudeAt (double frequencyHz) const noexcept;

    float getSmoothedFrequency() const noexcept { return smoothedFrequency.getCurrentValue(); }
    float getSmoothedGain() const noexcept { return smoothedGain.getCurrentValue(); }
    float getSmoothedQuality() const noexcept { return smoothedQuality.getCurrentValue(); }

private:
    void designCut (bool highPass, float frequency, int sectionIndex) noexcept;
    bool isCutType() const noexcept { return settings.type == 0 || settings.type == 5; }

    BiquadFilter filter;
    std::array<BiquadCoefficients, maxSections> sections;
    std::array<std::array<BiquadState, maxSections>, 2> sectionStates{};
    int activeSections = 0;
    EqBandSettings settings;
    double sampleRate = 44100.0;
    juce::SmoothedValue<float> smoothedFrequency{0.0f}, smoothedGain{0.0f}, smoothedQuality{0.0f};
    bool startAtTargets = true; // the next setParameters jumps to its values
};
} // namespace orvane::filters
