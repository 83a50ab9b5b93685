#pragma once

#include "framework/core/MorphableEffect.h"

namespace orvane
{
/** Type "HardClipper": limits every sample to -1..1 (NaN passes unchanged). No parameters; the
    element's "Hard" attribute is not read. */
struct MorphHardClipper final : public MorphableEffect
{
    MorphHardClipper (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override { spec = newSpec; }
    void reset() override {}
    /** Clips every channel of the block in place. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override { updateOnState(); }

    /** -1 below -1, 1 above 1, otherwise x itself (NaN included). */
    static float hardClipSample (float x) noexcept { return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x); }

    float (*sampleFunction) (float) noexcept = &hardClipSample;
};
} // namespace orvane
