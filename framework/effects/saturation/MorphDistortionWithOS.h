#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/saturation/WaveShaperStage.h"

#include <atomic>

namespace orvane
{
/** Type "Distortion": a waveshaping distortion built from two identical stages, one at the host
    rate and one inside an oversampler. The plug-in's "Oversampling" parameter chooses which stage
    is heard (through `oversamplingRequested`); a change cross-fades the two over 0.1 s.

    Parameters (attributes of its element): "inGain" (clipper steepness k), "clip" (negative-side
    level c), "mix" (0..1, wet share of each stage), "outGain" (dB; silent at or below -100),
    "lowpass" and "highpass" (whole Hz), "shapers" (0..8, else none), "clippers" (0..3, else none),
    "oversamplingFactor" (number of 2x stages of the oversampled stage, read at prepare; a product
    may set the factor itself with setOversampledStageFactor).

    At rest only the active stage runs, unweighted; both run only during a fade. A product may also
    switch the effect off directly (`processingEnabled`): it then distorts only while both its
    on-state and that flag are true. */
struct MorphDistortionWithOS final : public MorphableEffect
{
    static constexpr double crossfadeSeconds = 0.1;

    MorphDistortionWithOS (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Prepares both stages and weights and sizes the fade buffers; with oversampling requested,
        the oversampled stage is in force at once. Message thread; allocates. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Resets both stages; each weight jumps to its target. Audio thread. */
    void reset() override;
    /** Runs the stage chosen by `oversamplingRequested`, cross-fading after a change. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    /** Re-reads every value when the element changed, then the on-state. Audio thread. */
    void updateParameters() override;

    /** Latency of the oversampled stage's oversampler, whole samples (0 before prepare or with a
        factor of 0). What the plug-in reports while "Oversampling" is on. */
    int getOversamplingLatencySamples() const noexcept { return oversampledStage.getLatencySamples(); }

    /** The latency the effect adds as it stands: the oversampled stage's while that stage is in
        force, else 0. Audio thread. */
    int getActiveLatencySamples() const noexcept { return oversamplingActive ? getOversamplingLatencySamples() : 0; }

    /** The latency the effect adds from its next block on, read from what that block will take:
        the oversampled stage's while its switches (or a hold) want it on, the product enables it
        and oversampling is requested, else 0. Unlike getActiveLatencySamples, it needs no block to
        have run since a change (at prepare it is already the first block's). Audio thread, or
        while no block runs. */
    int getLatencySamplesToCome() const noexcept
    {
        const auto on = (switchesWantOn() || isHeldOn()) && processingEnabled.load();
        return on && oversamplingRequested.load() ? getOversamplingLatencySamples() : 0;
    }

    /** Gives the oversampled stage this number of 2x stages (0 to 4) in place of the element's
        "oversamplingFactor"; -1 goes back to the element's. Takes effect at the next prepare.
        Message thread, before prepare. */
    void setOversampledStageFactor (int numberOfTwoTimesStages);
    /** The factor the oversampled stage is prepared with. The element's is read only while no
        other thread holds it (prepare may run on the audio thread); meanwhile the last one read
        stands. */
    int getOversampledStageFactor() const;

    /** True while a cross-fade between the stages runs. */
    bool isCrossfading() const noexcept { return plainWeight.isSmoothing() || oversampledWeight.isSmoothing(); }

    float drive = 0.0f; ///< "inGain", shared by both stages
    float clip = 0.0f;  ///< "clip", shared by both stages
    waveshapers::WaveShapers plainStage;
    waveshapers::WaveShapers oversampledStage;
    juce::dsp::Gain<float> plainWeight, oversampledWeight;
    std::atomic<bool> oversamplingRequested { false }; ///< written by the plug-in core (any thread)
    std::atomic<bool> processingEnabled { true };      ///< written by the product (any thread)
    bool oversamplingActive = false;                   ///< the stage in force (audio thread)
    juce::AudioBuffer<float> crossfadeBuffers[2];

private:
    void selectOversamplingPath();

    int oversampledStageFactor = -1;
    mutable int elementStageFactor = 0; // the element's "oversamplingFactor" as last read
    void processChunk (juce::dsp::AudioBlock<float> block);
};
} // namespace orvane
