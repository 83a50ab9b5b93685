#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/filters/Biquad.h"

namespace orvane
{
/** Type "Width": blends a stereo input with a widened version of itself. The side signal S = R - L runs
    through a low shelf (1389 Hz, Q 0.71, 0 dB), a peak (2040 Hz, Q 0.71, 0 dB) and a high shelf (6874 Hz,
    Q 0.71, "width" dB, redesigned every block); the widened pair is M - S', M + S' with M = (L + R) / 2, so
    at "width" 1 the side is doubled. Output = (1 - b w) x input + b w x widened, with the blend scale b = 1
    (a product may set another, e.g. 2.25). Only two-channel blocks are processed. No latency. */
struct MorphWidth final : public MorphableEffect
{
    MorphWidth (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Stores the rate and designs the three side filters. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the three side filters. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    filters::BiquadFilter peak, lowShelf, highShelf;
    float width = 0.0f;
    double sampleRate = 44100.0;
    /** Weight of the widened signal per unit of width (1 in most builds). Set before audio runs. */
    float blendScale = 1.0f;

    static constexpr float lowShelfHz = 1389.0f, peakHz = 2040.0f, highShelfHz = 6874.0f, filterQ = 0.71f;
};
} // namespace orvane
