#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/pitch/AutoPitch.h"

namespace orvane
{
/** Type "PellomTune": automatic pitch correction by AutoPitch, with glide speed ("speed"),
    correction amount ("amount"), vibrato depth ("rate") and the A4 reference ("tune", whole Hz;
    a missing or non-positive reference is 440 Hz). Values are used as they are, unclamped. Reports
    no latency: its output trails the input by AutoPitch's delay (131 samples at 44.1 kHz). */
struct MorphPellomTune final : public MorphableEffect
{
    MorphPellomTune (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Prepares AutoPitch for the prepared sample rate and channel count. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the tracker and shifters, preparing AutoPitch again at the prepared rate and channel
        count, which keeps its storage (nothing is allocated; the settings stay). */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    AutoPitch autoPitch;
    float speed = 0.5f, amount = 0.5f, rate = 0.5f, tune = 440.0f;
};
} // namespace orvane
