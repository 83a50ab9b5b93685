/*
 * Distorts audio block by block, taking its settings from a shared record. Each call reads the
 * record once, splits the block into pieces no longer than the prepared maximum and sends each
 * through high-pass, curves, low-pass and gain before blending it with the dry signal. The curves
 * run at the host rate or inside the chosen oversampler, whose latency sets the dry delay. Other
 * threads reach the engine only through atomics; the rest of its state belongs to prepare and
 * process.
 */
#include "framework/effects/layer/WaveshaperFx.h"

#include "framework/effects/saturation/ShaperCurves.h"

#include <cmath>
#include <limits>

namespace orvane
{
namespace
{
constexpr float silentDecibels = -100.0f;
/** Highest output gain accepted, dB: keeps a wild setting finite. */
constexpr float loudestDecibels = 100.0f;

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** A stored index truncated toward zero; -1 (no curve) for anything that is not a small number. */
int truncatedIndex (float value) noexcept
{
    // The range test comes before the cast because converting an out-of-range float to int is
    // undefined. 2.9 gives 2, and -0.5 gives 0, the first curve.
    return std::isfinite (value) && value > -1.0f && value < 64.0f ? static_cast<int> (value) : -1;
}

void silenceNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        // The test is written so that NaN fails it as well as infinity, since every comparison
        // with NaN is false.
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            samples[i] = std::abs (samples[i]) <= std::numeric_limits<float>::max() ? samples[i] : 0.0f;
    }
}
} // namespace

WaveshaperFx::WaveshaperFx (const DistortionLayerParameters* record, int dryOffset)
    : parameters (record), dryDelayOffset (juce::jmax (0, dryOffset))
{
    // The slot number is the power of two of the factor: slot 3 gives 8.
    for (size_t i = 0; i < oversamplers.size(); ++i)
        oversamplers[i] = std::make_unique<Oversampler> (maximumChannels, static_cast<int> (i),
                                                         Oversampler::Filter::halfBandPolyphaseIIR, true, false);
}

WaveshaperFx::~WaveshaperFx() = default;

void WaveshaperFx::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    spec.numChannels = juce::jlimit<juce::uint32> (1, maximumChannels, spec.numChannels);
    spec.maximumBlockSize = juce::jmax<juce::uint32> (1, spec.maximumBlockSize);
    const auto channels = static_cast<int> (spec.numChannels);

    lowpass.prepare (spec.sampleRate, channels);
    highpass.prepare (spec.sampleRate, channels);
    // A limited cutoff is never negative, so -1 differs from whatever the record holds and forces
    // both filters to be set for the new rate.
    lowpassHz = highpassHz = -1.0f; // re-applied at the next block

    auto largestDelay = 0;
    for (size_t i = 0; i < oversamplers.size(); ++i)
    {
        oversamplers[i]->initProcessing (spec.maximumBlockSize);
        const auto latency = static_cast<int> (oversamplers[i]->getLatencyInSamples());
        // With the offset of 3, a latency of 5 samples delays the dry path by 2, and a latency of
        // 2 gives 0 rather than a negative delay.
        dryDelays[i] = i == 0 ? 0 : juce::jmax (0, latency - dryDelayOffset);
        largestDelay = juce::jmax (largestDelay, dryDelays[i]);
    }

    // Room for the longest of the four delays lets the oversampler change between blocks without
    // another prepare.
    mixer.prepare (spec, largestDelay);
    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (outputRampSeconds);

    // The flag must be set before readSettings, which returns at once without it. The reset comes
    // last so that the gain starts at the value just read instead of ramping to it.
    prepared = spec.sampleRate > 0.0;
    readSettings();
    reset();
}

void WaveshaperFx::reset() noexcept
{
    lowpass.reset();
    highpass.reset();
    mixer.reset();
    outputGain.reset();
    for (auto& oversampler : oversamplers)
        oversampler->reset();
}

void WaveshaperFx::setOversamplerIndex (int index) noexcept
{
    if (index >= 0 && index < numOversamplers)
        oversamplerIndex.store (index);
}

int WaveshaperFx::getDryDelaySamples() const noexcept
{
    // The index needs no check: it starts at 0 and its setter stores only 0 to 3.
    return dryDelays[static_cast<size_t> (oversamplerIndex.load())];
}

int WaveshaperFx::getDryDelaySamples (int index) const noexcept
{
    return index >= 0 && index < numOversamplers ? dryDelays[static_cast<size_t> (index)] : 0;
}

void WaveshaperFx::readSettings() noexcept
{
    if (parameters == nullptr || !prepared)
        return;

    const auto& p = *parameters;
    // Half the sample rate less 1 Hz; below 100 Hz (no real rate) a cutoff that keeps tan finite.
    const auto highest =
        static_cast<float> (spec.sampleRate >= 100.0 ? spec.sampleRate * 0.5 - 1.0 : spec.sampleRate * 0.45);
    // At a rate of 2 Hz the upper limit is 0.9, so the lower one drops from 1 to 0.9 and the range
    // stays ordered.
    const auto lowest = juce::jmin (1.0f, highest);

    // A non-finite cutoff falls back to the wide end of its range, here the highest and for the
    // high-pass the lowest, so the band stays open.
    const auto low = juce::jlimit (lowest, highest, finiteOr (p.distortionLow.load(), highest));
    if (low != lowpassHz)
        lowpass.setCutoffFrequency (lowpassHz = low);

    const auto high = juce::jlimit (lowest, highest, finiteOr (p.distortionHigh.load(), lowest));
    if (high != highpassHz)
        highpass.setCutoffFrequency (highpassHz = high);

    drive = finiteOr (p.distortionGain.load(), 0.0f);
    negativeSide = finiteOr (p.distortionClip.load(), 0.0f);

    // A mix of 0.98 with an offset of 0.05 is held at 1; a non-finite sum gives a fully dry
    // signal.
    appliedMix = juce::jlimit (0.0f, 1.0f, finiteOr (p.distortionMix.load() + mixOffset.load(), 0.0f));
    mixer.setWetMixProportion (appliedMix);

    const auto decibels = juce::jmin (loudestDecibels, finiteOr (p.distortionOut.load(), 0.0f));
    // -6 dB gives a factor of about 0.501.
    outputGain.setGainLinear (decibels > silentDecibels ? std::pow (10.0f, decibels * 0.05f) : 0.0f);

    shaperIndex = truncatedIndex (p.waveShapers.load());
    clipperIndex = truncatedIndex (p.clippers.load());

    // Loaded once, so the reset and the delay below agree even if another thread changes the
    // choice meanwhile.
    const auto chosen = oversamplerIndex.load();
    if (chosen != activeOversampler)
    {
        // A newly chosen oversampler starts from silence rather than from its state of long ago.
        oversamplers[static_cast<size_t> (chosen)]->reset();
        activeOversampler = chosen;
    }
    mixer.setDelay (dryDelays[static_cast<size_t> (activeOversampler)]);
}

void WaveshaperFx::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (parameters == nullptr || !prepared || context.isBypassed)
        return;

    auto& output = context.getOutputBlock();
    if (context.usesSeparateInputAndOutputBlocks())
        output.copyFrom (context.getInputBlock());

    // Read once per call, so all pieces of a long block share the same settings.
    readSettings();

    const auto channels = juce::jmin (output.getNumChannels(), static_cast<size_t> (spec.numChannels));
    if (channels == 0)
        return;

    const auto active = output.getSubsetChannelBlock (0, channels);
    const auto maximum = static_cast<size_t> (spec.maximumBlockSize);

    // With a maximum of 512, a block of 1200 samples runs as 512, 512 and 176. prepare keeps the
    // maximum at 1 or more, so the loop advances.
    for (size_t start = 0; start < active.getNumSamples(); start += maximum)
        processChunk (active.getSubBlock (start, juce::jmin (maximum, active.getNumSamples() - start)));
}

void WaveshaperFx::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // This precedes both the dry tap and the filters: a NaN would otherwise reach the blend and
    // stay in the recursive filter state.
    silenceNonFinite (block);
    mixer.pushDrySamples (block);
    highpass.process (block);

    if (activeOversampler == 0)
    {
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            waveshapers::shapeBlock (block.getChannelPointer (ch), static_cast<int> (block.getNumSamples()),
                                     shaperIndex, clipperIndex, drive, negativeSide);
    }
    else
    {
        auto& oversampler = *oversamplers[static_cast<size_t> (activeOversampler)];
        auto up = oversampler.processSamplesUp (block);
        for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
            waveshapers::shapeBlock (up.getChannelPointer (ch), static_cast<int> (up.getNumSamples()), shaperIndex,
                                     clipperIndex, drive, negativeSide);
        // Copying an AudioBlock copies the view, not the samples, so the result lands in the
        // caller's memory.
        auto down = block;
        oversampler.processSamplesDown (down);
    }

    lowpass.process (block);
    auto gainBlock = block;
    outputGain.process (juce::dsp::ProcessContextReplacing<float> (gainBlock));
    // The dry signal was taken before the gain stage, so the output gain scales only the wet
    // share.
    mixer.mixWetSamples (block);
}
} // namespace orvane
