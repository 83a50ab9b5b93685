#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/modulation/Phaser.h"

namespace orvane
{
/** Type "Phaser": the six-stage phaser (orvane::Phaser) with "rate" (Hz), "depth", "frequency" (centre,
    Hz), "feedback", "mode" (1-based waveform: sine, triangle, rising saw, falling saw, square, square;
    any other value keeps the waveform in force) and "mix". "syncTime" and "SyncOnMacro" do not
    affect it. */
struct MorphPhaser final : public MorphableEffect
{
    MorphPhaser (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override { phaser.reset(); }
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    Phaser<float> phaser;
    /** The waveform index last given to the phaser (mode - 1); -1 before the first update. */
    int lfoType = -1;
};
} // namespace orvane
