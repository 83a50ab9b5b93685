/*
 * Runs one distortion stage in place: a dry copy is set aside, then the signal passes the
 * high-pass, the curves, the low-pass and the gain before it is blended with that copy.
 * Preparation sizes all state and matches the dry delay to the oversampler's latency. Parameter
 * updates only store values and set targets, which the next processed chunk picks up. Preparation
 * must come first, because until a sample rate is known blocks pass through unchanged.
 */
#include "framework/effects/saturation/WaveShaperStage.h"

#include "framework/effects/saturation/ShaperCurves.h"
#include "framework/identifiers/ChainIds.h"

#include <cmath>
#include <limits>

namespace orvane::waveshapers
{
namespace
{
constexpr double outputRampSeconds = 0.02;

/** Silence at or below -100 dB; held at +100 dB above (a document's absurd gain, such as 2^31 dB,
    would otherwise be an infinite gain). */
float decibelsToGain (float decibels) noexcept
{
    // NaN fails the comparison and gives 0. As an example, -6 dB gives 10^-0.3, about 0.501.
    return decibels > -100.0f ? std::pow (10.0f, juce::jmin (decibels, 100.0f) * 0.05f) : 0.0f;
}

/** Non-finite input becomes silence, so one bad sample never poisons the filter states. */
void sanitise (const juce::dsp::AudioBlock<float>& block) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            samples[i] = std::abs (samples[i]) <= std::numeric_limits<float>::max() ? samples[i] : 0.0f;
    }
}
} // namespace

// Both pointers are kept and read again for each chunk, so the floats must outlive the stage.
WaveShapers::WaveShapers (const MorphableEffect& owner, const float* driveValue, const float* clipValue, bool isOversampled)
    : effect (owner), drive (driveValue), clip (clipValue), oversampled (isOversampled)
{
    outputGain.setGainLinear (0.0f);
}

void WaveShapers::prepare (const juce::dsp::ProcessSpec& newSpec, int oversamplingFactor)
{
    spec = newSpec;
    // At least 1 each: a maximum block size of 0 would keep the loop in process from ever
    // advancing.
    spec.numChannels = juce::jmax<juce::uint32> (1, spec.numChannels);
    spec.maximumBlockSize = juce::jmax<juce::uint32> (1, spec.maximumBlockSize);

    lowpassFilter.prepare (spec.sampleRate, static_cast<int> (spec.numChannels));
    highpassFilter.prepare (spec.sampleRate, static_cast<int> (spec.numChannels));
    // Cutoffs read before the sample rate was known, or limited for another rate, are applied
    // again here.
    applyCutoffs();

    // Sized for the largest latency, as the real one is known only once the oversampler is built
    // below.
    mixer.prepare (spec, maximumWetLatency);

    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (outputRampSeconds);

    oversampling.reset();
    latencySamples = 0;

    const auto factor = juce::jlimit (0, 4, oversamplingFactor);
    if (oversampled && factor > 0)
    {
        oversampling = std::make_unique<Oversampler> (static_cast<int> (spec.numChannels), factor,
                                                      Oversampler::Filter::halfBandPolyphaseIIR, false, true);
        oversampling->initProcessing (spec.maximumBlockSize);
        latencySamples = juce::jlimit (0, maximumWetLatency, static_cast<int> (oversampling->getLatencyInSamples()));
    }

    // Must follow mixer.prepare, which sets the limit this delay is clamped to.
    mixer.setDelay (latencySamples);
}

void WaveShapers::updateParameters()
{
    const auto mix = effect.readFloat (ChainIds::mix);
    // A non-finite mix counts as 0, leaving only the dry signal.
    mixer.setWetMixProportion (std::isfinite (mix) ? juce::jlimit (0.0f, 1.0f, mix) : 0.0f);
    outputGain.setGainLinear (decibelsToGain (effect.readFloat (ChainIds::outGain)));
    lowpassHz = effect.readInt (ChainIds::lowpass);
    highpassHz = effect.readInt (ChainIds::highpass);
    // Neither index is range-checked here; one outside its range makes shapeBlock skip that curve.
    shaperIndex = effect.readInt (ChainIds::shapers);
    clipperIndex = effect.readInt (ChainIds::clippers);

    if (spec.sampleRate > 0.0)
        applyCutoffs();
}

void WaveShapers::applyCutoffs()
{
    // The filters need a cutoff above 0 and below half the sample rate: 0 Hz (or less) reads as
    // 1 Hz, and anything at or above the Nyquist frequency as just below it.
    const auto highest = static_cast<float> (spec.sampleRate * 0.499);
    // At 48000 Hz the upper limit is 23952 Hz, so a cutoff of 30000 becomes 23952.
    lowpassFilter.setCutoffFrequency (juce::jlimit (1.0f, highest, static_cast<float> (lowpassHz)));
    highpassFilter.setCutoffFrequency (juce::jlimit (1.0f, highest, static_cast<float> (highpassHz)));
}

void WaveShapers::reset()
{
    lowpassFilter.reset();
    highpassFilter.reset();
    mixer.reset();
    outputGain.reset();
    if (oversampling != nullptr)
        oversampling->reset();
}

void WaveShapers::process (juce::dsp::AudioBlock<float> block)
{
    if (spec.sampleRate <= 0.0)
        return;

    const auto channels = juce::jmin (block.getNumChannels(), static_cast<size_t> (spec.numChannels));
    const auto maximum = static_cast<size_t> (spec.maximumBlockSize);
    const auto active = block.getSubsetChannelBlock (0, channels);

    // With a maximum of 512, a block of 1200 samples runs as 512, 512 and 176.
    for (size_t start = 0; start < active.getNumSamples(); start += maximum)
        processChunk (active.getSubBlock (start, juce::jmin (maximum, active.getNumSamples() - start)));
}

void WaveShapers::processChunk (juce::dsp::AudioBlock<float> block)
{
    // Comes before the dry copy, so that bad samples reach neither path.
    sanitise (block);
    // Has to precede the high-pass, which overwrites the block.
    mixer.pushDrySamples (block);

    juce::dsp::ProcessContextReplacing<float> context (block);
    highpassFilter.process (block);

    const auto k = *drive;
    const auto c = *clip;

    if (oversampling != nullptr)
    {
        auto up = oversampling->processSamplesUp (block);
        for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
            shapeBlock (up.getChannelPointer (ch), static_cast<int> (up.getNumSamples()), shaperIndex, clipperIndex, k, c);
        oversampling->processSamplesDown (block);
    }
    else
    {
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            shapeBlock (block.getChannelPointer (ch), static_cast<int> (block.getNumSamples()), shaperIndex, clipperIndex, k, c);
    }

    lowpassFilter.process (block);
    // Applied before the blend, so it scales the wet share only: at mix 0.25 and -100 dB, the dry
    // signal remains at 0.75.
    outputGain.process (context);
    mixer.mixWetSamples (block);
}
} // namespace orvane::waveshapers
