#pragma once

#include "framework/core/MorphableEffect.h"

namespace orvane
{
/** The shared body of "TPT LP" and "TPT HP": JUCE's topology-preserving state-variable filter with cutoff
    "frequency" (Hz, kept between 2 Hz and 0.49 x sample rate) and "resonance" (1/sqrt 2 is flat; kept
    positive). New values apply at the next block. No latency. */
struct TptFilterEffect : public MorphableEffect
{
    TptFilterEffect (MacroChainEssentials& essentials, juce::ValueTree& element,
                     juce::dsp::StateVariableTPTFilterType filterType);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the filter state. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    juce::dsp::StateVariableTPTFilter<float> filter;
};
} // namespace orvane
