/*
 * Processes audio in place through a compressor stage and a waveshaper stage, each steered by a
 * switch and one amount. When its switch is on, a stage turns the amount into a curve segment and
 * fraction with DriveMorph::at, reads its four-point curves with DriveMorph::of, and sets its
 * engine from the results before running it. Parameters are read once per block, and prepare has
 * to come before process.
 */
#include "GrelkDrive.h"

#include "GrelkParameters.h"

#include <cmath>

namespace grelk
{
namespace
{
// A missing parameter counts as off.
bool isOn (const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr && parameter->convertFrom0to1 (parameter->getValue()) >= 0.5f;
}

float plainValue (const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

float decibelsToGain (float decibels) noexcept
{
    // -20 dB gives 0.1; -100 dB and below give exact silence.
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}
} // namespace

// An amount of 0.5 gives segment 1 and fraction (0.5 - 0.34) / 0.32 = 0.5. The limits are compared
// in double: 0.33f widens to slightly more than 0.33 and so falls in segment 1, with a fraction
// just below 0.
DriveMorph DriveMorph::at (float amount) noexcept
{
    const auto a = static_cast<double> (amount);
    if (a <= 0.33)
        return {0, amount / 0.33f};
    if (a <= 0.66)
        return {1, (amount - 0.34f) / 0.32f};
    return {2, (amount - 0.67f) / 0.33f};
}

float DriveMorph::of (const std::array<float, 4>& points) const noexcept
{
    // lower is at most 2, so i + 1 stays inside the four points. The fraction isn't clamped here;
    // a caller needing a strict range limits the result itself.
    const auto i = static_cast<size_t> (lower);
    return points[i] + fraction * (points[i + 1] - points[i]);
}

//==============================================================================
CompressorUnit::CompressorUnit (const CompressorCurve& c, bool preStage) : curve (c)
{
    compressor.setAttack (470.0f);
    compressor.setRelease (preStage ? 73.0f : 68.0f);
    compressor.setRatio (preStage ? 9.6f : 12.6f);
    compressor.setThresholdDb (-29.0f);
    makeup.setGainLinear (0.0f);
}

void CompressorUnit::prepare (const juce::dsp::ProcessSpec& spec)
{
    channels = spec.numChannels;
    compressor.prepare (spec);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.prepare (spec);
    makeup.prepare (spec);
    makeup.setRampDurationSeconds (0.02);
}

void CompressorUnit::reset() noexcept
{
    compressor.reset();
    makeup.reset();
    mixer.reset();
}

void CompressorUnit::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // Zero channels means prepare hasn't set the unit up, so the block passes unchanged.
    if (!isOn (curve.onSwitch) || channels == 0)
        return;

    const auto morph = DriveMorph::at (plainValue (curve.amount));
    appliedMix = juce::jlimit (0.0f, 1.0f, morph.of (curve.mix));
    appliedMakeupDb = morph.of (curve.makeupDb);
    mixer.setWetMixProportion (appliedMix);
    makeup.setGainLinear (decibelsToGain (appliedMakeupDb));

    auto block = context.getOutputBlock();
    // Narrows this local view only; channels beyond the prepared count stay as they came.
    block = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), static_cast<size_t> (channels)));
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return;

    const juce::dsp::ProcessContextReplacing<float> inner (block);
    // The dry copy comes before the compressor overwrites the block, and make-up comes before the
    // mix, so it raises only the wet share.
    mixer.pushDrySamples (block);
    compressor.process (block);
    makeup.process (inner);
    mixer.mixWetSamples (block);
}

//==============================================================================
WaveshaperFx::WaveshaperFx (juce::AudioProcessorValueTreeState& state, const juce::String& onSwitchId,
                            const juce::String& amountId, const DriveCurve& c, bool preStage)
    : curve (c), clipperIndex (preStage ? 1 : 3), onSwitch (state.getParameter (onSwitchId)),
      amount (state.getParameter (amountId)), overSampling (state.getParameter (parameterIds().overSampling))
{
    // The first curve points are only starting values: process replaces mix, output and low cutoff
    // on each active block, while the other settings stay fixed.
    settings.distortionHigh = 20.0f;
    settings.distortionLow = curve.cutoffHz[0];
    settings.distortionGain = drive;
    settings.distortionClip = 1.0f; // the same steepness on both sides
    settings.distortionMix = curve.wetMix[0];
    settings.distortionOut = curve.levelDb[0];
    settings.waveShapers = static_cast<float> (shaperIndex);
    settings.clippers = static_cast<float> (clipperIndex);
}

void WaveshaperFx::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec);
}

int WaveshaperFx::latencySamples() const noexcept
{
    // Mirrors process: a stage that is off adds no delay, and the delay counts only with the
    // oversampler that process would select.
    return isOn (onSwitch) && isOn (overSampling) ? engine.getDryDelaySamples (fourTimesOversampler) : 0;
}

void WaveshaperFx::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (!isOn (onSwitch))
        return;

    // Chosen before the engine runs, so the block gets the delay that latencySamples reports.
    engine.setOversamplerIndex (isOn (overSampling) ? fourTimesOversampler : 0);

    const auto morph = DriveMorph::at (plainValue (amount));
    settings.distortionMix = morph.of (curve.wetMix);
    settings.distortionOut = morph.of (curve.levelDb);
    settings.distortionLow = morph.of (curve.cutoffHz); // the engine holds it below half the rate
    engine.process (context);
}
} // namespace grelk
