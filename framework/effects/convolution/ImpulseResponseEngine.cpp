#include "framework/effects/convolution/ImpulseResponseEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace orvane
{
ConvolutionLoaderThread::ConvolutionLoaderThread() : juce::Thread ("Convolution background loader")
{
    startThread();
}

ConvolutionLoaderThread::~ConvolutionLoaderThread()
{
    stopThread (10000);
}

void ConvolutionLoaderThread::add (ImpulseResponseEngine& engine)
{
    const std::lock_guard<std::mutex> lock (enginesLock);
    engines.push_back (&engine);
}

void ConvolutionLoaderThread::remove (ImpulseResponseEngine& engine)
{
    const std::lock_guard<std::mutex> lock (enginesLock); // waits for a build in progress
    engines.erase (std::remove (engines.begin(), engines.end(), &engine), engines.end());
}

void ConvolutionLoaderThread::run()
{
    while (! threadShouldExit())
    {
        {
            const std::lock_guard<std::mutex> lock (enginesLock);
            for (auto* engine : engines)
                engine->build();
        }
        wait (10); // polled, so the audio thread never has to signal
    }
}

//==============================================================================
ImpulseResponseEngine::ImpulseResponseEngine (ConvolutionLoaderThread& threadIn, BackgroundAudioLoader& loaderIn,
                                              int loaderSlot)
    : thread (threadIn), loader (loaderIn), slot (loaderSlot)
{
    thread.add (*this);
}

ImpulseResponseEngine::~ImpulseResponseEngine()
{
    thread.remove (*this);
    loader.retire (incoming.exchange (nullptr));
    delete pending.exchange (nullptr);
    retire (previous.release());
    freeRetired();
}

void ImpulseResponseEngine::prepare (const juce::dsp::ProcessSpec& spec, WaitBudget* wait)
{
    // The audio thread is stopped: what is on its way for the current name is taken now, waited for
    // if it is still being decoded, so the response is in use from the first block. (Built here,
    // below: the wait ends once the decode is taken.)
    loadWait.run (LoadWait::Where::prepare, wait, [this] { collect(); },
                  [this] { return hasName() && (requestOutstanding || loader.isLoading (slot)); }, [] {});

    const std::lock_guard<std::mutex> lock (buildLock);

    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    preparedChannels = juce::jlimit<size_t> (1, 2, spec.numChannels);
    preparedBlockSize = juce::jmax<size_t> (1, spec.maximumBlockSize);

    if (auto* audio = incoming.exchange (nullptr))
    {
        --unbuilt;
        takeResponse (*audio);
        loader.retire (audio);
    }

    rebuildCurrent();
    fadeGains.setSize (1, static_cast<int> (preparedBlockSize));
    previousOutput.setSize (static_cast<int> (preparedChannels), static_cast<int> (preparedBlockSize));
    prepared = true;
}

void ImpulseResponseEngine::installResponse (const LoadedAudio& decoded)
{
    const std::lock_guard<std::mutex> lock (buildLock);

    requestOutstanding = false;
    if (auto* audio = incoming.exchange (nullptr))
    {
        --unbuilt;
        loader.retire (audio);
    }
    takeResponse (decoded);
    rebuildCurrent();
}

void ImpulseResponseEngine::takeResponse (const LoadedAudio& decoded)
{
    response = trimmed (decoded.samples);
    responseRate = decoded.sampleRate;
    if (decoded.sampleRate > 0.0)
        responseSeconds.store (decoded.samples.getNumSamples() / decoded.sampleRate);
    responseGiven = true;
}

void ImpulseResponseEngine::rebuildCurrent()
{
    delete pending.exchange (nullptr);
    retire (previous.release());
    freeRetired();
    current.reset();

    if (response.getNumSamples() > 0)
    {
        try
        {
            current = makeConvolver();
        }
        catch (const std::exception& e)
        {
            juce::Logger::writeToLog (juce::String ("Impulse response: could not be prepared (") + e.what() + ")");
        }
    }
    currentResponseSize = current != nullptr ? current->getResponseSize() : 0;

    fade.reset (sampleRate, 0.05);
    fade.setCurrentAndTargetValue (0.0f);
}

void ImpulseResponseEngine::reset() noexcept
{
    if (current != nullptr)
        current->reset();

    fade.setCurrentAndTargetValue (0.0f);
    retire (previous.release());
}

void ImpulseResponseEngine::setName (const juce::String& name, const ImpulseResponseNaming& naming) noexcept
{
    if (currentName.equals (name))
        return;

    currentName.assign (name);

    if (currentName.isEmpty())
    {
        requestOutstanding = false;
        reset();
        return;
    }

    loadWait.nameChanged();
    requestSource = naming.source();
    requestOutstanding = ! loader.requestLoad (slot, currentName, requestSource);
}

void ImpulseResponseEngine::handOver (LoadedAudio* loaded) noexcept
{
    if (loaded == nullptr)
        return;

    if (loaded->sampleRate > 0.0)
        responseSeconds.store (loaded->samples.getNumSamples() / loaded->sampleRate);

    // A newer response replaces one the loader thread hasn't taken yet.
    ++unbuilt;
    if (auto* replaced = incoming.exchange (loaded))
    {
        loader.retire (replaced);
        --unbuilt;
    }
    responseGiven = true;
}

bool ImpulseResponseEngine::isResponsePending() const noexcept
{
    return hasName() && (requestOutstanding || loader.isLoading (slot) || unbuilt.load() > 0);
}

void ImpulseResponseEngine::collect() noexcept
{
    if (requestOutstanding)
        requestOutstanding = ! loader.requestLoad (slot, currentName, requestSource);
    handOver (loader.takeLoaded (slot));
}

void ImpulseResponseEngine::serviceLoads (WaitBudget* offline) noexcept
{
    // Offline, the wait lasts until the response is built: the loader thread is woken as well.
    loadWait.run (LoadWait::Where::offlineBlock, offline, [this] { collect(); },
                  [this] { return isResponsePending(); }, [this] { thread.wake(); });
}

void ImpulseResponseEngine::process (juce::dsp::AudioBlock<float> block) noexcept
{
    if (! prepared || block.getNumChannels() == 0)
        return;

    auto channels = block.getSubsetChannelBlock (0, juce::jmin<size_t> (preparedChannels, block.getNumChannels()));

    for (size_t start = 0; start < channels.getNumSamples(); start += preparedBlockSize)
    {
        auto part = channels.getSubBlock (start, juce::jmin<size_t> (preparedBlockSize, channels.getNumSamples() - start));

        if (! fade.isSmoothing())
            installPending();

        if (fade.isSmoothing())
            runCrossFade (part);
        else if (current != nullptr)
            current->process (part);
        else if (hasName())
            part.clear(); // no response for the name yet: the wet signal is silent
    }
}

void ImpulseResponseEngine::installPending() noexcept
{
    auto* built = pending.exchange (nullptr, std::memory_order_acquire);
    if (built == nullptr)
        return;

    retire (previous.release());
    previous = std::move (current);
    current.reset (built);
    currentResponseSize = built->getResponseSize();
    fade.setCurrentAndTargetValue (1.0f);
    fade.setTargetValue (0.0f);
}

void ImpulseResponseEngine::runCrossFade (juce::dsp::AudioBlock<float> part) noexcept
{
    const auto numSamples = static_cast<int> (part.getNumSamples());
    auto* gains = fadeGains.getWritePointer (0);
    for (int i = 0; i < numSamples; ++i)
        gains[i] = fade.getNextValue();

    // The previous convolution (or, before the first, silence) fades out as the new one fades in.
    auto before = juce::dsp::AudioBlock<float> (previousOutput)
                      .getSubsetChannelBlock (0, part.getNumChannels())
                      .getSubBlock (0, part.getNumSamples());
    if (previous != nullptr)
    {
        before.copyFrom (part);
        previous->process (before);
    }
    else
    {
        before.clear();
    }

    current->process (part);

    for (size_t ch = 0; ch < part.getNumChannels(); ++ch)
    {
        auto* out = part.getChannelPointer (ch);
        const auto* old = before.getChannelPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            out[i] = out[i] * (1.0f - gains[i]) + old[i] * gains[i];
    }

    if (! fade.isSmoothing())
        retire (previous.release());
}

void ImpulseResponseEngine::retire (PartitionedConvolver* convolver) noexcept
{
    if (convolver == nullptr)
        return;

    convolver->nextRetired = retired.load (std::memory_order_relaxed);
    while (! retired.compare_exchange_weak (convolver->nextRetired, convolver, std::memory_order_release,
                                            std::memory_order_relaxed))
    {
    }
}

void ImpulseResponseEngine::freeRetired() noexcept
{
    auto* convolver = retired.exchange (nullptr, std::memory_order_acquire);
    while (convolver != nullptr)
    {
        auto* next = convolver->nextRetired;
        delete convolver;
        convolver = next;
    }
}

void ImpulseResponseEngine::build()
{
    freeRetired();

    if (incoming.load (std::memory_order_acquire) == nullptr)
        return;

    // Taken under the lock, so that prepare finds either the audio still waiting or the response
    // made from it, never neither.
    const std::lock_guard<std::mutex> lock (buildLock);
    auto* audio = incoming.exchange (nullptr, std::memory_order_acq_rel);
    if (audio == nullptr)
        return;

    response = trimmed (audio->samples);
    responseRate = audio->sampleRate;
    loader.retire (audio);

    if (prepared) // otherwise prepare builds it
    {
        try
        {
            delete pending.exchange (makeConvolver().release(), std::memory_order_acq_rel);
        }
        catch (const std::exception& e)
        {
            juce::Logger::writeToLog (juce::String ("Impulse response: could not be prepared (") + e.what() + ")");
        }
    }

    --unbuilt; // after the convolution is waiting: an offline block sees one or the other
}

std::unique_ptr<PartitionedConvolver> ImpulseResponseEngine::makeConvolver() const
{
    return std::make_unique<PartitionedConvolver> (resampledAndNormalised (response, responseRate, sampleRate),
                                                   static_cast<int> (preparedBlockSize),
                                                   static_cast<int> (preparedChannels));
}

//==============================================================================
juce::AudioBuffer<float> ImpulseResponseEngine::trimmed (const juce::AudioBuffer<float>& decoded)
{
    const auto numChannels = juce::jmin (2, decoded.getNumChannels());
    const auto numSamples = decoded.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
    {
        juce::AudioBuffer<float> unit (1, 1);
        unit.setSample (0, 0, 1.0f);
        return unit;
    }

    const auto threshold = juce::Decibels::decibelsToGain (-80.0f);
    const auto audible = [threshold] (float sample) { return std::abs (sample) >= threshold; };
    int begin = numSamples, endCut = numSamples;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* data = decoded.getReadPointer (ch);
        begin = juce::jmin (begin, static_cast<int> (std::find_if (data, data + numSamples, audible) - data));
        const auto reversed = std::find_if (std::make_reverse_iterator (data + numSamples), std::make_reverse_iterator (data), audible);
        endCut = juce::jmin (endCut, static_cast<int> (reversed - std::make_reverse_iterator (data + numSamples)));
    }

    if (begin == numSamples)
    {
        juce::AudioBuffer<float> silent (numChannels, 1);
        silent.clear();
        return silent;
    }

    juce::AudioBuffer<float> result (numChannels, juce::jmax (1, numSamples - begin - endCut));
    for (int ch = 0; ch < numChannels; ++ch)
        result.copyFrom (ch, 0, decoded, ch, begin, result.getNumSamples());
    return result;
}

namespace
{
/** Scales the response so that its loudest channel's energy is 0.125 squared (as JUCE's convolution
    normalises), at whatever rate it is. */
void normaliseEnergy (juce::AudioBuffer<float>& response)
{
    float largestEnergy = 0.0f;
    for (int ch = 0; ch < response.getNumChannels(); ++ch)
    {
        float energy = 0.0f;
        const auto* data = response.getReadPointer (ch);
        for (int i = 0; i < response.getNumSamples(); ++i)
            energy += data[i] * data[i];
        largestEnergy = juce::jmax (largestEnergy, energy);
    }

    if (largestEnergy >= 1.0e-8f)
        response.applyGain (0.125f / std::sqrt (largestEnergy));
}

/** Band-limited resampling of a whole response (J. O. Smith's bandlimited interpolation): output
    sample m is the response at source position m x sourceRate / targetRate, interpolated by a
    Kaiser-windowed sinc (48 zero crossings either side, beta 9) whose cut-off is the lower rate's
    half rate, so that going down nothing folds back below 94 % of it: flat within 0.001 dB to 94 %
    of the lower half rate (20.7 kHz at 44.1 kHz), 6 dB down at it, 90 dB down from 106 % of it on
    (what folds back lands above 94 %). Taps that fall outside the response (before its first
    sample, where a band-limited response would ring) are left out. The taps' weights come from one
    finely sampled kernel table; between rates of whole hertz in a small ratio (44.1 to 48 kHz: 147
    to 160), from one row per output phase. Sample values are kept (a response r times as long), so
    the caller scales the in-band gain. */
class SincResampler
{
public:
    SincResampler (double sourceRate, double targetRate)
        : step (sourceRate / targetRate),
          cutoff (juce::jmin (1.0, targetRate / sourceRate)),
          reach (static_cast<int> (std::ceil (zeroCrossings / cutoff))),
          numTaps (2 * reach)
    {
        // The kernel sinc (y) x kaiser (y / zeroCrossings), for y from 0 to zeroCrossings.
        table.resize (static_cast<size_t> (zeroCrossings * tableSteps + 2), 0.0f);
        const auto i0Beta = besselI0 (beta);
        for (int i = 0; i <= zeroCrossings * tableSteps; ++i)
        {
            const auto y = static_cast<double> (i) / tableSteps;
            const auto sinc = i == 0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * y) / (juce::MathConstants<double>::pi * y);
            const auto r = y / zeroCrossings;
            table[static_cast<size_t> (i)] = static_cast<float> (sinc * besselI0 (beta * std::sqrt (juce::jmax (0.0, 1.0 - r * r))) / i0Beta);
        }

        // Rates of whole hertz: output m lies (m p mod q) / q past source sample m p / q.
        if (std::floor (sourceRate) == sourceRate && std::floor (targetRate) == targetRate)
        {
            const auto divisor = std::gcd (static_cast<std::int64_t> (sourceRate), static_cast<std::int64_t> (targetRate));
            p = static_cast<std::int64_t> (sourceRate) / divisor;
            q = static_cast<std::int64_t> (targetRate) / divisor;
            if (q <= maxPhases)
            {
                phaseRows.resize (static_cast<size_t> (q * numTaps));
                for (std::int64_t phase = 0; phase < q; ++phase)
                    weightsAt (static_cast<double> (phase) / static_cast<double> (q), phaseRows.data() + phase * numTaps);
            }
        }
    }

    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& source) const
    {
        const auto numSamples = source.getNumSamples();
        const auto length = juce::roundToInt (juce::jmax (1.0, numSamples / step));
        juce::AudioBuffer<float> result (source.getNumChannels(), length);
        std::vector<float> row (static_cast<size_t> (numTaps));

        for (int m = 0; m < length; ++m)
        {
            std::int64_t before;
            const float* weights;
            if (! phaseRows.empty())
            {
                before = m * p / q;
                weights = phaseRows.data() + (m * p % q) * numTaps;
            }
            else
            {
                const auto position = m * step;
                before = static_cast<std::int64_t> (std::floor (position));
                weightsAt (position - static_cast<double> (before), row.data());
                weights = row.data();
            }

            // Taps before - reach + 1 .. before + reach, within the response.
            const auto first = static_cast<int> (before) - reach + 1;
            const auto from = juce::jmax (0, -first), to = juce::jmin (numTaps, numSamples - first);
            for (int ch = 0; ch < source.getNumChannels(); ++ch)
            {
                const auto* in = source.getReadPointer (ch);
                float sum = 0.0f;
                for (int k = from; k < to; ++k)
                    sum += weights[k] * in[first + k];
                result.setSample (ch, m, sum);
            }
        }
        return result;
    }

private:
    static constexpr int zeroCrossings = 48, tableSteps = 512;
    static constexpr double beta = 9.0;
    static constexpr std::int64_t maxPhases = 4096;

    static double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 64 && term > 1.0e-12 * sum; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    }

    /** The weights of taps before - reach + 1 .. before + reach for an output frac (0..1) past
        source sample before: cutoff x kernel (cutoff x distance), so that they sum to 1. */
    void weightsAt (double frac, float* weights) const
    {
        for (int k = 0; k < numTaps; ++k)
        {
            const auto y = std::abs (cutoff * (frac - (k - reach + 1))) * tableSteps;
            const auto index = static_cast<size_t> (y);
            const auto within = static_cast<float> (y - static_cast<double> (index));
            weights[k] = index + 1 < table.size()
                             ? static_cast<float> (cutoff) * (table[index] + within * (table[index + 1] - table[index]))
                             : 0.0f;
        }
    }

    const double step, cutoff;
    const int reach, numTaps;
    std::vector<float> table;
    std::int64_t p = 0, q = 0;
    std::vector<float> phaseRows; // q rows of numTaps weights, when q is at most maxPhases
};
} // namespace

juce::AudioBuffer<float> ImpulseResponseEngine::resampledAndNormalised (const juce::AudioBuffer<float>& source,
                                                                        double sourceRate, double targetRate)
{
    // Scaled at its own rate, so its sound does not depend on the rate it is played at.
    juce::AudioBuffer<float> normalised;
    normalised.makeCopyOf (source);
    normaliseEnergy (normalised);

    if (sourceRate <= 0.0 || targetRate <= 0.0 || sourceRate == targetRate)
        return normalised;

    // Resampled keeping its in-band gain: a response r times as long sums r times as much.
    auto result = SincResampler (sourceRate, targetRate).process (normalised);
    result.applyGain (static_cast<float> (sourceRate / targetRate));
    return result;
}
} // namespace orvane
