#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/dynamics/SidechainCompressor.h"

#include <array>
#include <atomic>

namespace orvane
{
/** The shared body of the de-essers ("DeEsser", "DeEsserBand"): three bands from fourth-order Linkwitz-Riley
    crossovers at a low and a high edge, the middle band compressed by its own level, the bands added back;
    the dry path runs through all-passes at both edges so it stays in phase with the sum.

    "attack", "release" (ms), "thresh" (dB), "ratio" go to the middle band's compressor, "gain" (dB) to the
    output gain and "mix" (0..1) to the dry/wet mixer; the subclass sets the edges. A "ScListen" switch makes
    the effect output the compressed middle band alone. The on-state follows the bound "OnMacro" switch only
    ("InverseOn" and group switches do not apply). Edges are kept between 2 Hz and 0.49 times the sample
    rate, with the low edge never above the high one, so no crossover is asked for what it cannot realise. */
struct DeEsserBase : public MorphableEffect
{
    DeEsserBase (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Zeroes the compressor, resets output gain, mixer and crossovers, clears every buffer. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** Sets the seven crossovers to a low and a high edge (Hz), made sound for the sample rate. */
    void setEdges (float lowEdgeHz, float highEdgeHz) noexcept;

    std::atomic<float> gainReductionDb{0.0f};
    juce::AudioParameterBool* scListenSwitch = nullptr;
    bool scListen = false;

    juce::AudioBuffer<float> sumBuffer, dryBuffer;
    std::array<juce::AudioBuffer<float>, 3> bandBuffers;
    dynamics::SidechainCompressor compressor;
    juce::dsp::Gain<float> outputGain;
    juce::dsp::DryWetMixer<float> mixer{0};

    juce::dsp::LinkwitzRileyFilter<float> lowBandLowpass, dryLowAllpass, lowBandHighAllpass, upperHighpass,
        middleBandLowpass, dryHighAllpass, highBandHighpass;

protected:
    /** Reads the subclass's edge parameters and calls setEdges (under effectLock, audio thread). */
    virtual void applyEdgeParameters() = 0;
    /** Whether the middle band's gain reduction is published (the "DeEsser" does, "DeEsserBand" does not). */
    bool measuresGainReduction = true;
    /** Whether listening forces the mix fully wet until the next parameter update ("DeEsserBand"). */
    bool listeningForcesWet = false;

private:
    void processChunk (const juce::dsp::AudioBlock<float>& chunk);
    std::array<juce::dsp::LinkwitzRileyFilter<float>*, 7> allFilters() noexcept;

    static constexpr float defaultLowEdgeHz = 1400.0f, defaultHighEdgeHz = 16000.0f;
    int scListenIndex = 0;
};
} // namespace orvane
