#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/modulation/Chorus.h"

namespace orvane
{
/** Type "Chorus": JUCE's chorus (as Chorus, with the same output) with "rate" (Hz), "depth" (0..1),
    "centerDelay" (ms, used within 1..100), "feedback" and "mix" (0..1), applied in that order. Each
    value is held to the range the chorus is built for (rate 0..99.9 Hz, depth 0..1, feedback -1..1, mix 0..1), so no setting can
    run its feedback away or its oscillator backwards. */
struct MorphChorus final : public MorphableEffect
{
    MorphChorus (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override { chorus.reset(); }
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    Chorus chorus;
};
} // namespace orvane
