/*
 * Compresses a block in place from a level measured on a high-passed copy of it, and from time to
 * time nudges the ratio by a small random step. For each piece that fits the side-chain buffer,
 * processPiece copies and filters the input, passes the checked settings to
 * CompressorCore::setSettings and then runs CompressorCore::process, which reads the coefficients
 * derived there. Envelope and filter states carry over from piece to piece. Prepare has to run
 * first, since it stores the sample rate and sizes the buffer. The ratio and the block count are
 * atomics shared with handleAsyncUpdate.
 */
#include "CompressorEffect.h"

#include <cmath>

namespace rendavo
{
namespace
{
float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace

//==============================================================================
void CompressorCore::prepare (const juce::dsp::ProcessSpec& newSpec) noexcept
{
    spec = newSpec;
    // The attack and release coefficients still belong to the former rate here; the next
    // setSettings derives them from the new spec.
    envelopeDb = 0.0f;
}

float CompressorCore::coefficientFor (float sampleRate, float milliseconds) noexcept
{
    const auto seconds = milliseconds * 0.001f;
    // Written as negated comparisons so that a NaN also lands here. A coefficient of 0 makes the
    // envelope follow its target at once.
    if (!(seconds > 0.0f) || !(sampleRate > 0.0f))
        return 0.0f;
    // The base is 1/e, so after the given time a step has 1/e of its way left. At 48000 Hz and 10
    // ms that is 480 samples and a coefficient of about 0.9979.
    return std::pow (0.36787945f, 1.0f / (sampleRate * seconds));
}

void CompressorCore::setSettings (const Settings& newSettings) noexcept
{
    settings = newSettings;
    // A ratio of 31 becomes 200, while exactly 30 stays 30.
    auto ratio = settings.ratio > limiterRatioThreshold ? limiterRatio : settings.ratio;
    // A ratio that is not a positive number has no curve: it counts as no compression.
    effectiveRatio = ratio > 0.0f ? ratio : 1.0f;

    const auto fs = static_cast<float> (spec.sampleRate);
    attackCoefficient = coefficientFor (fs, settings.attackMs);
    releaseCoefficient = coefficientFor (fs, settings.releaseMs);

    autoGainFactor = 1.0f;
    if (settings.autoGain)
    {
        // Half the threshold divided by the ratio, with the sign turned: -22 dB at a ratio of 4.9
        // gives about 2.24 dB, a factor of about 1.29.
        const auto d = settings.thresholdDb / (effectiveRatio * -2.0f);
        autoGainFactor = d > -100.0f ? std::pow (10.0f, d / 20.0f) : 0.0f;
    }
}

float CompressorCore::gainReductionFor (float level) const noexcept
{
    const auto t = settings.thresholdDb, r = effectiveRatio, k = settings.knee;
    const auto width = 0.25f * k * (60.0f + t);
    const auto edge = t - width;
    if (level < edge)
        return 0.0f;

    auto ratioNow = 1.0f;
    if (k > 0.0f)
    {
        // Levels above the knee are held at its upper end, t + width / r, where f reaches 0 and
        // the full ratio applies.
        const auto limited = juce::jmin (t + width / r, level);
        const auto span = width / r + width;
        // Across the knee the effective ratio falls from r (no compression at its lower edge) to 1.
        const auto f = span > 0.0f ? 1.0f - (limited - edge) / span : 0.0f;
        ratioNow = f * r + (1.0f - f);
    }
    const auto out = (level - edge) / (r / ratioNow) + edge;
    return level - out;
}

void CompressorCore::process (const juce::dsp::AudioBlock<float>& block,
                              const juce::dsp::AudioBlock<const float>& sideChain) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = block.getNumChannels();
    const auto detectorChannels = sideChain.getNumChannels();
    if (numSamples == 0 || detectorChannels == 0)
        return;

    const auto a = attackCoefficient, r = releaseCoefficient;
    // Makeup and automatic gain reach the wet share only; the dry share is the input times 1 -
    // mix.
    const auto wetFactor = settings.makeup * autoGainFactor * settings.mix;
    const auto dry = 1.0 - static_cast<double> (settings.mix);

    for (size_t n = 0; n < numSamples; ++n)
    {
        auto sum = 0.0f;
        for (size_t ch = 0; ch < detectorChannels; ++ch)
            sum += sideChain.getSample (static_cast<int> (ch), static_cast<int> (n));
        // The channels are averaged with their signs, before squaring, so content of opposite
        // polarity cancels in the detector.
        const auto mean = sum / static_cast<float> (detectorChannels);
        const auto power = mean * mean;
        // The floor keeps zero away from the logarithm and joins the curve without a jump, since a
        // power of 1e-6 is itself -60 dB.
        const auto level = power <= 1.0e-6f ? silenceDb : 10.0f * std::log10 (power);
        lastDetectorDb = level;

        const auto reduction = gainReductionFor (level);
        // A rising reduction moves with the attack coefficient, a falling one with the release.
        // With a = 0.9, an envelope of 2 dB and a new reduction of 6 dB, the envelope becomes 0.1
        // x 6 + 0.9 x 2 = 2.4 dB. Modes other than 1 take the reduction unsmoothed.
        if (mode == 1)
            envelopeDb = reduction > envelopeDb ? (1.0f - a) * reduction + a * envelopeDb
                                                : (1.0f - r) * reduction + r * envelopeDb;
        else
            envelopeDb = reduction;

        // The uncompressed signal (envelope 0) is lifted by 1 dB, as the design has it.
        const auto gain = std::pow (10.0f, (1.0f - envelopeDb) / 20.0f);
        lastGain = gain;

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = block.getChannelPointer (ch);
            const auto x = samples[n];
            samples[n] =
                static_cast<float> (static_cast<double> (x * gain * wetFactor) + dry * static_cast<double> (x));
        }
    }
}

//==============================================================================
CompressorEffect::CompressorEffect (orvane::LayerEffectOwner* ownerToUse, CompressorSettings& record, void* slot,
                                    const std::atomic<bool>* bypass)
    : VantrelEffectBase (ownerToUse, slot, bypass), highPass (new juce::dsp::IIR::Coefficients<float>()),
      settings (record)
{
    bindDriftValues (orvane::LayerEffectOwner::LayerKind::compressor);
}

CompressorEffect::~CompressorEffect()
{
    // Done here and not left to the base, because handleAsyncUpdate uses members of this class,
    // which are gone once a base destructor runs.
    stopDriftSteps();
}

void CompressorEffect::prepare (const juce::dsp::ProcessSpec& spec)
{
    core.prepare (spec);
    integerSampleRate = static_cast<int> (spec.sampleRate);
    sampleRate = spec.sampleRate;

    const auto channels = static_cast<int> (spec.numChannels);
    // Every filter holds the same highPass object, so one assignment to it redesigns them all,
    // while each keeps its own state.
    while (filters.size() > channels)
        filters.removeLast();
    while (filters.size() < channels)
        filters.add (new juce::dsp::IIR::Filter<float> (highPass));

    *highPass =
        juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (spec.sampleRate, preparedHighPassHz, sideChainQuality);
    for (auto* filter : filters)
        filter->reset();

    // At least one channel and one sample, because process advances by this length and would not
    // move on with a length of 0.
    sideChain.setSize (juce::jmax (1, channels),
                       static_cast<int> (juce::jmax<juce::uint32> (1, spec.maximumBlockSize)));
    sideChain.clear();
}

void CompressorEffect::reset()
{
    core.resetEnvelope();
}

void CompressorEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // With a prepared size of 512, a block of 1200 samples runs as pieces of 512, 512 and 176. The
    // drift count below still rises by one for the whole block.
    const auto& block = context.getOutputBlock();
    const auto capacity = static_cast<size_t> (sideChain.getNumSamples());
    for (size_t start = 0; start < block.getNumSamples(); start += capacity)
        processPiece (block.getSubBlock (start, juce::jmin (capacity, block.getNumSamples() - start)));

    // The step itself restarts the count; until it has run every further block asks again.
    if (processCount.fetch_add (1) + 1 > getDriftInterval())
        requestDriftStep();
}

void CompressorEffect::processPiece (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = static_cast<int> (block.getNumSamples());
    const auto channels = juce::jmin (static_cast<int> (block.getNumChannels()), sideChain.getNumChannels());
    if (numSamples == 0 || channels == 0)
        return;

    for (int ch = 0; ch < channels; ++ch)
        sideChain.copyFrom (ch, 0, block.getChannelPointer (static_cast<size_t> (ch)), numSamples);

    const auto rate = static_cast<double> (integerSampleRate);
    // The upper limit keeps the design below half the rate: at 44100 Hz, a setting of 30000
    // becomes 21609.
    const auto frequency = juce::jlimit (1.0f, static_cast<float> (rate * 0.49),
                                         finiteOr (settings.stereoCompSideChainHighpass.load(), preparedHighPassHz));
    *highPass = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (rate, frequency, sideChainQuality);
    core.setMode (detectorMode);

    juce::dsp::AudioBlock<float> detector (sideChain.getArrayOfWritePointers(), static_cast<size_t> (channels), 0,
                                           static_cast<size_t> (numSamples));
    for (int ch = 0; ch < juce::jmin (filters.size(), channels); ++ch)
    {
        auto channelBlock = detector.getSingleChannelBlock (static_cast<size_t> (ch));
        filters[ch]->process (juce::dsp::ProcessContextReplacing<float> (channelBlock));
        filters[ch]->snapToZero();
    }

    CompressorCore::Settings working;
    // Non-finite values are replaced before they reach the core: a NaN in the envelope would feed
    // back into itself and stay until the envelope is cleared.
    working.thresholdDb = finiteOr (settings.stereoCompThresh.load(), 0.0f);
    working.attackMs = finiteOr (settings.stereoCompAttack.load(), 0.0f);
    working.releaseMs = finiteOr (settings.stereoCompRelease.load(), 0.0f);
    working.ratio = finiteOr (settings.stereoCompRatio.load(), 1.0f);
    working.makeup = finiteOr (settings.stereoCompMakeup.load(), 1.0f);
    working.knee = finiteOr (settings.stereoCompKnee.load(), 0.0f);
    working.autoGain = settings.stereoCompAutoGain.load();
    working.mix = settings.compressorMix != nullptr
                      ? juce::jlimit (0.0f, 1.0f, finiteOr (settings.compressorMix->load(), 1.0f))
                      : 1.0f;
    core.setSettings (working);
    // The detector may have fewer channels than the block; the core still applies the one common
    // gain to every channel of the block.
    core.process (block, juce::dsp::AudioBlock<const float> (detector));

    // This gain includes the 1 dB lift but not makeup, automatic gain or mix, so an uncompressed
    // signal reads +1 dB.
    const auto g = core.getLastGain();
    gainReductionDb.store (g > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (g)) : -100.0f);
}

void CompressorEffect::handleAsyncUpdate()
{
    const auto up = juce::Random().nextBool();
    // With an upper bound of 5.1, a ratio of 5.05 moving up would be 5.15 and is stored as 5.1. A
    // ratio already outside the bounds is likewise brought to the nearer one.
    auto v = static_cast<float> (static_cast<double> (settings.stereoCompRatio.load()) + (up ? driftStep : -driftStep));
    if (v < getDriftMinimum())
        v = getDriftMinimum();
    else if (v > getDriftMaximum())
        v = getDriftMaximum();
    settings.stereoCompRatio.exchange (v);
    processCount.store (0);
}
} // namespace rendavo
