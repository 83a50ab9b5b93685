#include "framework/effects/convolution/ImpulseResponseEngine.h"

#include <algorithm>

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

juce::AudioBuffer<float> ImpulseResponseEngine::resampledAndNormalised (const juce::AudioBuffer<float>& source,
                                                                        double sourceRate, double targetRate)
{
    juce::AudioBuffer<float> result;

    if (sourceRate <= 0.0 || sourceRate == targetRate)
        result.makeCopyOf (source);
    else
    {
        const auto ratio = sourceRate / targetRate;
        juce::AudioBuffer<float> original;
        original.makeCopyOf (source);
        juce::MemoryAudioSource memory (original, false);
        juce::ResamplingAudioSource resampler (&memory, false, original.getNumChannels());

        const auto length = juce::roundToInt (juce::jmax (1.0, original.getNumSamples() / ratio));
        resampler.setResamplingRatio (ratio);
        resampler.prepareToPlay (length, sourceRate);
        result.setSize (original.getNumChannels(), length);
        resampler.getNextAudioBlock ({ &result, 0, length });
    }

    float largestEnergy = 0.0f;
    for (int ch = 0; ch < result.getNumChannels(); ++ch)
    {
        float energy = 0.0f;
        const auto* data = result.getReadPointer (ch);
        for (int i = 0; i < result.getNumSamples(); ++i)
            energy += data[i] * data[i];
        largestEnergy = juce::jmax (largestEnergy, energy);
    }

    if (largestEnergy >= 1.0e-8f)
        result.applyGain (0.125f / std::sqrt (largestEnergy));

    return result;
}
} // namespace orvane
