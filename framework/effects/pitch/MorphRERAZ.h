#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/pitch/RerazDelay.h"

namespace orvane
{
/** Type "RERAZ": a long, modulated ping-pong delay whose feedback loop runs through a DC blocker,
    a limiter, a chew shaper, a SoundTouch pitch shifter and a low-pass, read forwards, backwards
    or both (see RerazDelay). Works on 1 to 16 channels.

    Its switch rule is its own: "OnMacro" turns it on (always on when bound to "Bypass"), without
    InverseOn, group switch, reset or drift; "SyncOnMacro" switches tempo sync (120 BPM) and
    "pingPost" moves the ping-pong offset from the loop to the output read. Turning it off freezes
    its line, so switching it on again resumes the old echoes. Reports no latency. */
struct MorphRERAZ final : public MorphableEffect
{
    MorphRERAZ (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Sizes the delay line for 6 s plus a chunk and prepares SoundTouch at the element's pitch. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Does nothing. */
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    RerazDelay delay;

private:
    juce::AudioParameterBool* switchAt (int oneBasedIndex) const noexcept;
    void readSwitchIndices();

    int pingPostIndex = 0, syncOnIndex = 0;
    float lastPitch = 0.0f; // the element's "pitch" as prepare last read it
};
} // namespace orvane
