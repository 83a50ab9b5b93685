#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/lofi/NoisePlayerLoop.h"

namespace orvane
{
/** Type "NoisePlayer": adds the audio file named by "NoiseFile" (an absolute path), looped, at the
    level "mix" (NoisePlayerLoop). The file is read off the audio thread; a file that can't be loaded
    is reported and adds nothing (or leaves the previous loop playing). The name is handed to the
    loop at the effect's first block and at each change: in real time the loop starts at a later
    block, once decoded, while the chain's product renders offline (MacroChainEssentials::offlineWait)
    that block waits for it instead, once per name, so every render is the same. A later prepare
    of the chain (MacroChainEssentials::prepareWait) waits for the name standing by then. Reports
    no latency. */
struct MorphNoise final : public MorphableEffect
{
    MorphNoise (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Resets the mixer; the loop keeps its position. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    NoisePlayerLoop player;

private:
    const MacroChainEssentials& chainRecord;
};
} // namespace orvane
