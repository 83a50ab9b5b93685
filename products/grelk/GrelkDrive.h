#pragma once

#include "framework/effects/dynamics/PeakCompressor.h"
#include "framework/effects/layer/WaveshaperFx.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

namespace grelk
{
/** Where a drive amount a (0..1) falls among the four morph points: the lower point and the
    fraction towards the next one. Up to 0.33 points 0 and 1 with x = a / 0.33; up to 0.66 points 1
    and 2 with x = (a - 0.34) / 0.32; above, points 2 and 3 with x = (a - 0.67) / 0.33. The middle
    and upper ranges start at 0.34 and 0.67, so just above 0.33 and 0.66 the fraction is slightly
    negative (the value lies a little beyond the lower point): that is the law's own shape. */
struct DriveMorph
{
    int lower = 0;
    float fraction = 0.0f;

    static DriveMorph at (float amount) noexcept;
    /** points[lower] + fraction x (points[lower + 1] - points[lower]). */
    float of (const std::array<float, 4>& points) const noexcept;
};

/** The four morph points of a waveshaper stage: wet mix, output level (dB), low-pass cutoff (Hz). */
struct DriveCurve
{
    std::array<float, 4> wetMix{}, levelDb{}, cutoffHz{};
};

/** The four morph points of a stage's parallel compressor (wet mix, makeup in dB), and the
    stage's on switch and amount. */
struct CompressorCurve
{
    std::array<float, 4> mix{}, makeupDb{};
    juce::RangedAudioParameter* onSwitch = nullptr;
    juce::RangedAudioParameter* amount = nullptr;
};

/** A parallel compressor with a large makeup gain: JUCE's compressor (orvane::dynamics::PeakCompressor, peak detection,
    threshold -29 dB, attack 470 ms; ratio 9.6 and release 73 ms before the reverb, 12.6 and 68 ms
    after it), a makeup gain ramping over 20 ms and a linear dry/wet blend, its mix and makeup
    morphed from the stage's amount. Leaves the block untouched while the stage is off.
    prepare on the message thread; process on the audio thread, allocation-free. */
class CompressorUnit
{
public:
    CompressorUnit (const CompressorCurve& curve, bool preStage);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the compressor's follower and the blend's history (audio thread, between blocks). */
    void reset() noexcept;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** The wet share and makeup (dB) of the last processed block. */
    float getAppliedMix() const noexcept { return appliedMix; }
    float getAppliedMakeupDb() const noexcept { return appliedMakeupDb; }

private:
    const CompressorCurve& curve;
    orvane::dynamics::PeakCompressor compressor;
    juce::dsp::Gain<float> makeup;
    juce::dsp::DryWetMixer<float> mixer{0};
    juce::uint32 channels = 0;
    float appliedMix = 0.0f, appliedMakeupDb = 0.0f;
};

/** Grelk's waveshaper stage: the framework's distortion engine (orvane::WaveshaperFx) run as a
    20 Hz high-pass, the hard clip at +-0.5 and a steep clipper (ATAN before the reverb, FEXP after
    it, both at steepness 20), a low-pass, an output level and a dry/wet blend, with wet mix, level
    and cutoff morphed from the stage's amount. "OverSampling" switches the clipping between the
    host rate and four times it; the blend's dry path is then delayed by the oversampler's whole
    latency, so dry and wet stay aligned inside the stage, and the stage delays the block by that
    many samples (latencySamples), which the product reports and delays its own dry sound by.
    Leaves the block untouched while the stage is off. prepare on the message thread; process on
    the audio thread, allocation-free. */
class WaveshaperFx
{
public:
    static constexpr float drive = 20.0f;
    static constexpr int shaperIndex = 4;
    /** The framework engine's oversampler of factor 4. */
    static constexpr int fourTimesOversampler = 2;

    WaveshaperFx (juce::AudioProcessorValueTreeState& state, const juce::String& onSwitchId,
                  const juce::String& amountId, const DriveCurve& curve, bool preStage);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the engine's filters, oversamplers and blend (audio thread, between blocks). */
    void reset() noexcept { engine.reset(); }
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;
    /** The samples process delays the block by with the switches as they stand: the four-times
        oversampler's whole latency while the stage and "OverSampling" are on, else 0. Any thread
        after prepare. */
    int latencySamples() const noexcept;

    int getClipperIndex() const noexcept { return clipperIndex; }
    const orvane::DistortionLayerParameters& getSettings() const noexcept { return settings; }
    const orvane::WaveshaperFx& getEngine() const noexcept { return engine; }

private:
    const DriveCurve& curve;
    const int clipperIndex;
    juce::RangedAudioParameter* onSwitch = nullptr;
    juce::RangedAudioParameter* amount = nullptr;
    juce::RangedAudioParameter* overSampling = nullptr;
    orvane::DistortionLayerParameters settings;
    orvane::WaveshaperFx engine{&settings, 0};
};
} // namespace grelk
