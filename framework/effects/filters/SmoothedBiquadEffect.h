#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/filters/Biquad.h"

namespace orvane
{
/** The shared body of the single peak and shelf effects ("Peak", "LowShelf", "HighShelf"): one second-order
    section per channel with one shared coefficient set. "frequency" (Hz), "gain" (dB; a factor of 0 at or
    below -100 dB, which the design raises to 10^-15) and "resonance" (Q) glide linearly over
    floor(sample rate x 0.00015) blocks, one step and one redesign per block while moving. No latency. */
struct SmoothedBiquadEffect : public MorphableEffect
{
    enum class Shape
    {
        peak,
        lowShelf,
        highShelf
    };

    SmoothedBiquadEffect (MacroChainEssentials& essentials, juce::ValueTree& element, Shape filterShape);

    /** Prepares one state per channel and restarts the glide at its current targets. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the filter states. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    /** Runs an update pass when values are pending or still gliding. Audio thread. */
    void updateParameters() override;

    const Shape shape;
    filters::BiquadFilter filter;
    juce::SmoothedValue<float> smoothedFrequency{0.0f}, smoothedGain{0.0f}, smoothedQuality{0.0f};
};
} // namespace orvane
