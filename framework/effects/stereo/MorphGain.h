#pragma once

#include "framework/core/MorphableEffect.h"

namespace orvane
{
/** Type "Gain": a gain in decibels ("gain"), ramped linearly over 0.05 s. At or below -100 dB the
    gain is exactly 0. A new effect starts at the chain's value without a ramp from silence.

    processingEnabled (true at construction) is a switch of the product's own on top of the
    effect's switch: the gain is applied only while both are on. The product writes it from the
    audio thread. */
struct MorphGain : public MorphableEffect
{
    MorphGain (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Jumps the gain to its target. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** The linear gain of a value in decibels: 10^(dB/20) above -100 dB (at most +100 dB), else 0. */
    static float decibelsToLinear (float gainDb) noexcept;

    juce::dsp::Gain<float> gainStage;
    std::atomic<bool> processingEnabled { true };

protected:
    void readGain();
};

/** Type "Volume": the same behaviour as "Gain" under its own type key. */
struct MorphVolume final : public MorphGain
{
    MorphVolume (MacroChainEssentials& essentials, juce::ValueTree& element);

    void updateParameters() override;
};
} // namespace orvane
