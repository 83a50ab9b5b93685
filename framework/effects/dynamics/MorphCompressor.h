#pragma once

#include "framework/core/ChainDryWetMixer.h"
#include "framework/core/MorphableEffect.h"
#include "framework/effects/dynamics/PeakCompressor.h"

#include <atomic>

namespace orvane
{
/** Type "Compressor": JUCE's compressor ("attack", "release" in ms, "thresh" in dB, "ratio"; PeakCompressor,
    which computes as juce::dsp::Compressor does), then an output gain ("gain", dB; silence at or below
    -100 dB) and a dry/wet mix ("mix", 0..1). Publishes the gain reduction of the compressor stage in
    gainReductionDb. No latency.

    A missing or sub-unity ratio is taken as 1 and a threshold at or below -200 dB as -199 dB, values at
    which JUCE's compressor would divide by zero. */
struct MorphCompressor final : public MorphableEffect
{
    MorphCompressor (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the envelope, jumps the output gain to its target and resets the mixer. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** Level change (dB, negative = reduction) of the compressor stage in the latest block; any thread. */
    std::atomic<float> gainReductionDb{0.0f};

    dynamics::PeakCompressor compressor;
    juce::dsp::Gain<float> outputGain;
    ChainDryWetMixer mixer{0}; // JUCE's linear mixer; fully wet it leaves the block alone

    /** A product may switch the processing off directly (for one build's own switch); the effect then
        works only while both its on-state and this flag are true. Any thread. */
    std::atomic<bool> processingEnabled{true};
};
} // namespace orvane
