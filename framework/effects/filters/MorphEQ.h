#pragma once

#include "framework/core/ChainDryWetMixer.h"
#include "framework/core/MorphableEffect.h"
#include "framework/effects/filters/EqBand.h"

#include <array>
#include <atomic>

namespace orvane
{
/** Type "Eq": six bands in series (band 1 first) and a dry/wet mix. Band N reads "typeN" (0 high-pass,
    1 low shelf, 2 and 3 peak, 4 high shelf, 5 low-pass), "bypassN", "frequencyN" (Hz), "gainN" (dB) and
    "qualityN"; "mix" (0..1) is the wet share. The type and bypass values keep what the chain definition
    stores (the morph refresh skips them). Frequency, gain and quality glide to new values over
    floor(sample rate x 0.00015) blocks, redesigned once per block while moving. No latency. */
struct MorphEQ final : public MorphableEffect
{
    static constexpr int numBands = 6;

    MorphEQ (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Prepares mixer and bands, then designs every band once from the stored values. Message thread. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears every band's filter state; mixer and smoothing are left as they are. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    /** Runs an update pass when values are pending or any band is still gliding. Audio thread. */
    void updateParameters() override;

    std::array<filters::EqBand, numBands> bands;
    /** JUCE's linear dry/wet mix; fully wet and settled, it leaves the filtered block as it is. */
    ChainDryWetMixer mixer{0};

    /** A product may switch the processing off directly (for one build's own switch); the effect then
        works only while both its on-state and this flag are true. Any thread. */
    std::atomic<bool> processingEnabled{true};

private:
    void processBands (const juce::dsp::AudioBlock<float>& block) noexcept;
    filters::EqBandSettings readBand (int bandIndex) const;
    bool anyBandSmoothing() const noexcept;
};
} // namespace orvane
