#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/time/DelayBuffer.h"

namespace orvane
{
/** Type "PreDelay": a plain delay line of "time" milliseconds (linear interpolation), on every channel.

    The line is sized at prepare for the longest time this chain can ask (the largest of the element's
    stored and morph values of "time"), never more than longestLineSamples; a time beyond the line is
    clamped to its length and a negative time to 0. The delay in samples is recomputed when the
    parameters are read, so after a prepare at another rate it keeps its length (within the line)
    until then. */
struct MorphPreDelay final : public MorphableEffect
{
    /** The ceiling of the line length, in samples. */
    static constexpr int longestLineSamples = 28800000;

    MorphPreDelay (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Sizes and clears the line. Message thread. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** The line length prepare chooses for this element at a sample rate, in samples. */
    int lineSamplesFor (double rate) const;
    float getDelaySamples() const noexcept { return delaySamples; }

    DelayBuffer<DelayInterpolation::linear> delayLine;
    float sampleRate = 0.0f;

private:
    float delaySamples = 0.0f;
};
} // namespace orvane
