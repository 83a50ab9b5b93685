#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/modulation/Tremolo.h"

namespace orvane
{
/** Type "Tremolo": an amplitude modulator (Tremolo) with "time" (the period in ms, so 1000 / time Hz;
    periods below 1 ms, zero and negative ones included, are used as 1 ms) and "amount" (0..1).
    Switching it off and on does not restart its phase; only prepare does. */
struct MorphTremolo final : public MorphableEffect
{
    MorphTremolo (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Nothing to clear: the modulation runs on. */
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    Tremolo tremolo;
};
} // namespace orvane
