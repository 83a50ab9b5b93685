#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/pitch/Tuner.h"

namespace orvane
{
/** Type "GilmotHarmony": the Gilmot pitch correction plus harmony voices 1 to 3 (gain, glide,
    interval, key, formant), a voice count, a solo switch and one key switch per voice. Voice 4
    keeps the engine's defaults. Reports no latency. */
struct MorphGilmotHarmony final : public MorphableEffect
{
    MorphGilmotHarmony (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Resets the engine for the prepared sample rate. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the tracker and shifters, setting the engine to the prepared sample rate again (the
        settings stay). */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    /** On a switch move: the solo and key switches, then the base's on-state; on new values: the
        common parameters, then formant, vibrato, mode, voice count and voices 1 to 3. */
    void updateParameters() override;

    gilmot::tuner engine;
    juce::AudioParameterBool* soloSwitch = nullptr;
    juce::AudioParameterBool* keySwitch1 = nullptr;
    juce::AudioParameterBool* keySwitch2 = nullptr;
    juce::AudioParameterBool* keySwitch3 = nullptr;

private:
    void readSwitchIndices();
    juce::AudioParameterBool* switchAt (int oneBasedIndex) const noexcept;

    int soloIndex = 0;
    std::array<int, 3> keyIndices{};
};
} // namespace orvane
