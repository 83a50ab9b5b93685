/*
 * Filters the first one or two channels in place through a low cut, three peaks and a high cut,
 * and at intervals moves the high cut's frequency by a random step. The constructor gives each
 * filter its own coefficient object; process then calls updateCoefficients, which rewrites those
 * objects from the shared settings, and runs processChain for each channel. Both channels get the
 * same design but keep separate filter states. The drift step changes only the settings record, so
 * its effect is heard once a later block redesigns the filters.
 */
#include "ParametericEQ.h"

#include "RendavoParameters.h"

#include <cmath>

namespace rendavo
{
namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

// The linear factor of -100 dB, 10^(-100 / 20). JUCE's peak design divides by the square root of
// the gain, so zero must not reach it.
constexpr float smallestPeakGain = 1.0e-5f;

// The starting coefficients pass the signal unchanged. The reset comes after the exchange because
// a filter sizes its state by the order of the coefficients it holds.
void allocateCoefficients (juce::dsp::IIR::Filter<float>& filter)
{
    // A second-order object of its own, so that later designs are copied into it in place.
    filter.coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    filter.reset();
}

// Writes into the object the filter already points to. The six designed values are b0, b1, b2, a0,
// a1, a2, and JUCE's assignment divides the others by a0 and stores five.
template <size_t size>
void assign (juce::dsp::IIR::Filter<float>& filter, const std::array<float, size>& values) noexcept
{
    *filter.coefficients = values;
}

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** A stored slope as a whole number; a value that is not a small number counts as no cut (-1). */
int truncatedSlope (float value) noexcept
{
    // The range is tested before the cast, as converting a float that int cannot hold is
    // undefined. -0.5 passes and truncates to 0; 8.9 becomes 8, which designCut treats as no cut.
    return std::isfinite (value) && value > -1.0f && value < 1000.0f ? static_cast<int> (value) : -1;
}
} // namespace

ParametericEQ::ParametericEQ (orvane::LayerEffectOwner* ownerToUse, EqSettings& record, void* slot,
                              const std::atomic<bool>* bypass)
    : VantrelEffectBase (ownerToUse, slot, bypass), settings (record)
{
    for (auto* chain : {&left, &right})
    {
        for (auto* cut : {&chain->lowCut, &chain->highCut})
            for (auto& section : cut->sections)
                allocateCoefficients (section);
        for (auto& peak : chain->peaks)
            allocateCoefficients (peak);
    }
    bindDriftValues (orvane::LayerEffectOwner::LayerKind::equaliser);
}

ParametericEQ::~ParametericEQ()
{
    // A step that ran later would reach the settings reference after this part of the object is
    // destroyed, so steps are stopped before the base destructor runs.
    stopDriftSteps();
}

void ParametericEQ::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Clears what the filters remember from the former rate; the design that follows depends on
    // sampleRate being set already.
    reset();
    updateCoefficients();
}

// Clears the state of every section and peak in both chains, including bypassed ones, and leaves
// coefficients and bypass flags as they are.
void ParametericEQ::reset()
{
    for (auto* chain : {&left, &right})
    {
        for (auto* cut : {&chain->lowCut, &chain->highCut})
            for (auto& section : cut->sections)
                section.reset();
        for (auto& peak : chain->peaks)
            peak.reset();
    }
}

void ParametericEQ::designCut (Cut& cut, bool highPass, float frequency, double rate, int slope) noexcept
{
    cut.bypassed = false;
    // All sections start out bypassed, so lowering the slope switches off the ones a steeper cut
    // used before.
    cut.sectionBypassed.fill (true);
    if (slope < 0 || slope >= maximumSections)
        return; // no section in reach: the cut does nothing

    // A Butterworth cut of even order 2 (s + 1): s + 1 second-order sections whose qualities are
    // 1 / (2 cos ((2k + 1) pi / (4 (s + 1)))), k = 0 ... s.
    const auto order = 2 * slope + 2;
    for (int k = slope; k >= 0; --k)
    {
        // A slope of 0 gives one section with q = 0.7071. A slope of 1 gives order 4 with q =
        // 0.5412 for k = 0 and 1.3066 for k = 1.
        const auto q = static_cast<float> (
            1.0 / (2.0 * std::cos ((2.0 * k + 1.0) * juce::MathConstants<double>::pi / (order * 2.0))));
        auto& section = cut.sections[static_cast<size_t> (k)];
        if (highPass)
            assign (section, ArrayCoefficients::makeHighPass (rate, frequency, q));
        else
            assign (section, ArrayCoefficients::makeLowPass (rate, frequency, q));
        cut.sectionBypassed[static_cast<size_t> (k)] = false;
    }
}

void ParametericEQ::updateCoefficients() noexcept
{
    const auto fs = sampleRate;
    // Without a positive rate nothing is designed and the bypass flags stay as they were; in a new
    // chain they are all set, so samples pass unchanged.
    if (!(fs > 0.0))
        return;

    const auto highest = static_cast<float> (fs * highestDesignRatio);
    // The 0.49 limit is the lower of the two, so at 48000 Hz frequencies stop at 23520.
    const auto nyquist = juce::jmin (static_cast<float> (0.5 * fs), highest);
    const auto designFrequency = [nyquist] (float hz) { return juce::jlimit (1.0f, nyquist, finiteOr (hz, nyquist)); };

    const auto lowSlope = truncatedSlope (settings.lowCutSlope.load());
    const auto highSlope = truncatedSlope (settings.highCutSlope.load());
    const auto lowFrequency = designFrequency (settings.lowCutFreq.load());
    const auto highFrequency = designFrequency (settings.highCutFreq.load());

    const std::array<const std::atomic<float>*, 3> frequencies{&settings.peakFreq1, &settings.peakFreq2,
                                                               &settings.peakFreq3};
    const std::array<const std::atomic<float>*, 3> gains{&settings.peakGain1, &settings.peakGain2, &settings.peakGain3};
    const std::array<const std::atomic<float>*, 3> qualities{&settings.peakQuality1, &settings.peakQuality2,
                                                             &settings.peakQuality3};

    for (auto* chain : {&left, &right})
    {
        designCut (chain->lowCut, true, lowFrequency, fs, lowSlope);

        for (size_t i = 0; i < 3; ++i)
        {
            // The floor keeps the quality above zero, which the peak design divides by.
            const auto quality = juce::jmax (0.01f, finiteOr (qualities[i]->load(), 0.71f));
            // A factor of 0 (-100 dB or below) has no peak filter: the deepest cut designed is -100 dB.
            const auto gain = juce::jmax (smallestPeakGain, decibelsToLinear (finiteOr (gains[i]->load(), 0.0f)));
            assign (chain->peaks[i],
                    ArrayCoefficients::makePeakFilter (fs, designFrequency (frequencies[i]->load()), quality, gain));
            chain->peakBypassed[i] = false;
        }

        designCut (chain->highCut, false, highFrequency, fs, highSlope);
    }
}

void ParametericEQ::processChain (ChannelChain& chain, float* samples, int numSamples) noexcept
{
    const auto runCut = [samples, numSamples] (Cut& cut)
    {
        if (cut.bypassed)
            return;
        // The sections run in series, each over the whole block before the next begins. Since each
        // depends only on its own input and state, the result is the same as running all of them
        // sample by sample.
        for (size_t k = 0; k < cut.sections.size(); ++k)
            if (!cut.sectionBypassed[k])
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = cut.sections[k].processSample (samples[i]);
    };

    runCut (chain.lowCut);
    for (size_t p = 0; p < chain.peaks.size(); ++p)
        if (!chain.peakBypassed[p])
            for (int i = 0; i < numSamples; ++i)
                samples[i] = chain.peaks[p].processSample (samples[i]);
    runCut (chain.highCut);

    // Flushes tiny leftovers in the filter states to zero, so that a decaying tail does not leave
    // slow denormal arithmetic behind.
    for (auto* cut : {&chain.lowCut, &chain.highCut})
        for (auto& section : cut->sections)
            section.snapToZero();
    for (auto& peak : chain.peaks)
        peak.snapToZero();
}

void ParametericEQ::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateCoefficients();

    auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    if (block.getNumChannels() >= 1)
        processChain (left, block.getChannelPointer (0), numSamples);
    // A mono block leaves the right chain's state untouched.
    if (block.getNumChannels() == 2)
        processChain (right, block.getChannelPointer (1), numSamples);

    const auto interval = getDriftInterval();
    if (interval == 0)
        return; // this equaliser never drifts

    // With an interval of 137, the request comes on block 138. The count restarts here, not in the
    // step, so the next request is a full interval away even if the step has not run yet.
    if (++processCount > interval)
    {
        requestDriftStep();
        processCount = 0;
    }
}

void ParametericEQ::handleAsyncUpdate()
{
    const auto up = juce::Random().nextBool();
    // With an upper bound of 4600, a frequency of 4574 moving up would be 4624 and is stored as
    // 4600.
    auto v = settings.highCutFreq.load() + (up ? driftStepHz : -driftStepHz);
    if (v < getDriftMinimum())
        v = getDriftMinimum();
    else if (v > getDriftMaximum())
        v = getDriftMaximum();
    settings.highCutFreq.exchange (v);
}
} // namespace rendavo
