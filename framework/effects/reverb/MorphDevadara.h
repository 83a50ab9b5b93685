#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/reverb/DevadaraReverb.h"

namespace orvane
{
/** Type "Devadara": the sparse tap reverb of DevadaraReverb. Parameters "time" (s), "delay" (ms),
    "bass", "treble", "width" and "mix" (percent), read as numbers from the element. Reports no
    latency. Processes at most two channels. */
struct MorphDevadara final : public MorphableEffect
{
    MorphDevadara (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Sizes the rings, draws new tap patterns, clears all state. Message thread. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Keeps the reverb's tail (see DevadaraReverb::reset). Audio thread. */
    void reset() override;
    /** Forgets the tail as well (DevadaraReverb::clear). Audio thread. */
    void forgetPastAudio() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** The reverb's tail (DevadaraReverb::getTailLengthSeconds). Any thread. */
    double getTailLengthSeconds() const noexcept { return reverb.getTailLengthSeconds(); }

    DevadaraReverb reverb;
};
} // namespace orvane
