#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/time/Delay.h"

namespace orvane
{
/** Type "DunskDelay": the stereo ping-pong delay (PingPongDelay) with a free time in ms ("time") or a
    synced note value ("syncTime") at the shared tempo, feedback in dB ("repeats"), saturation
    ("drive"), ping-pong width ("pingPongWidth") and wet proportion ("mix").

    It keeps its own on-state rule: "OnMacro", "SyncOnMacro" and "RepeatsOnMacro" name switches
    (1-based); a number outside the switch list clears that switch and keeps the state it governs
    (off, sync on and repeats on for a new effect); "InverseOn" and the group switch do not apply,
    and turning on does not reset the lines.

    The lines are sized at prepare for the longest time this chain can ask: one bar, or the largest
    free time among the element's stored and morph values, whichever is longer. */
struct MorphDelay final : public MorphableEffect
{
    MorphDelay (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Sizes the lines and clears all state. Message thread. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** The line length prepare chooses for this element at a sample rate, in samples. */
    int lineSamplesFor (double rate) const;

    PingPongDelay delay;
    double sampleRate = 44100.0;
    std::atomic<juce::AudioParameterBool*> syncSwitch { nullptr }, repeatsSwitch { nullptr };
    bool syncOn = true;
    bool repeatsOn = true;
    float time = 100.0f;
    float syncTime = 4.0f;
    int delaySamples = 0;

private:
    void updateSwitches();
    juce::AudioParameterBool* switchAt (const juce::Identifier& attribute) const;
};
} // namespace orvane
