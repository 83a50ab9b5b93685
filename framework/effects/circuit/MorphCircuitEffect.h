#pragma once

#include "framework/core/MorphableEffect.h"

#include <algorithm>

namespace orvane
{
/** The frame every circuit-model effect shares: one wave-digital circuit per channel (two) inside
    a dry/wet mixer.

    process: updateParameters; nothing while off; otherwise the block is split into chunks of at
    most the prepared block size, each chunk's first two channels are pushed into the mixer as the
    dry signal, run through the subclass's circuits (processWet) and mixed back with "mix" as the
    wet proportion. Further channels pass untouched. A chunk whose wet signal is not finite (a NaN
    or an overflow reached the circuit) resets the circuits and leaves the wet part of that chunk
    silent, so one bad sample never poisons the circuit state for good.

    updateParameters: when parametersPending is taken, reads "mix" and the subclass's values under
    effectLock; then updateOnState. Values that are not finite keep the previous value. */
struct MorphCircuitEffect : public MorphableEffect
{
    /** The number of circuits (channels) each effect holds. */
    static constexpr int numCircuits = 2;

    MorphCircuitEffect (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Stores the rate, block size and channels, prepares the circuits at its sample rate (every capacitor) and the mixer. Message thread. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) final;
    /** Clears every circuit's state and the mixer. Audio thread; never allocates. */
    void reset() final;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) final;
    void updateParameters() final;

    /** The wet proportion in use, 0..1. */
    float getMix() const noexcept { return mix; }

    /** The sample rate the circuits run at: the prepared one, 48000 Hz before the first prepare. */
    double getSampleRate() const noexcept { return spec.sampleRate > 0.0 ? spec.sampleRate : 48000.0; }

    /** A cut-off or resonance frequency (Hz) limited to 1 Hz .. 0.45 of the sample rate. */
    float limitFrequency (float frequencyHz) const noexcept;

    /** x limited to [low, high]; a value that is not finite gives fallback. */
    static float limited (double x, float low, float high, float fallback) noexcept;

protected:
    /** Prepares every circuit for the sample rate: each capacitor's rate, impedances, cleared state.
        Also prepares the subclass's own DSP members. Message thread. */
    virtual void prepareCircuits (double sampleRate) = 0;
    /** Clears every circuit's stored state. Audio thread. */
    virtual void resetCircuits() noexcept = 0;
    /** Reads the subclass's values from the element; called under effectLock. Audio thread. */
    virtual void readParameters() = 0;
    /** Runs the wet path over one chunk in place: one or two channels, at most the prepared block
        size (also called with zero samples for an empty block). Audio thread; never allocates. */
    virtual void processWet (juce::dsp::AudioBlock<float>& block) noexcept = 0;

private:
    juce::dsp::DryWetMixer<float> mixer{0};
    float mix = 1.0f;
};

/** A circuit-model effect with one Circuit per channel. Circuit runs one sample through
    processSample (float); prepare (double sampleRate) and reset(), where it has them, are called on
    every circuit by prepareCircuits and resetCircuits. */
template <typename Circuit> struct MorphCircuitArrayEffect : public MorphCircuitEffect
{
    using MorphCircuitEffect::MorphCircuitEffect;

    Circuit circuits[numCircuits];

protected:
    void prepareCircuits (double sampleRate) override
    {
        if constexpr (requires (Circuit & c, double rate) { c.prepare (rate); })
            for (auto& circuit : circuits)
                circuit.prepare (sampleRate);
    }

    void resetCircuits() noexcept override
    {
        if constexpr (requires (Circuit & c) { c.reset(); })
            for (auto& circuit : circuits)
                circuit.reset();
    }

    /** Runs each channel of the chunk through its circuit in place, after configure (circuit) has
        set that circuit's components once for the chunk. Audio thread; never allocates. */
    template <typename Configure> void runCircuits (juce::dsp::AudioBlock<float>& block, Configure&& configure) noexcept
    {
        const auto channels = std::min (block.getNumChannels(), static_cast<size_t> (numCircuits));
        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto& circuit = circuits[ch];
            configure (circuit);
            auto* data = block.getChannelPointer (ch);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                data[i] = circuit.processSample (data[i]);
        }
    }

    /** Runs each channel of the chunk through its circuit in place, components unchanged. */
    void runCircuits (juce::dsp::AudioBlock<float>& block) noexcept
    {
        runCircuits (block, [] (Circuit&) noexcept {});
    }
};
} // namespace orvane
