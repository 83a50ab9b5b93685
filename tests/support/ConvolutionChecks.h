#pragma once

#include "framework/core/MacroChain.h"
#include "framework/effects/convolution/EmbeddedResources.h"
#include "framework/effects/convolution/MorphConvolution.h"
#include "tests/support/LoadingChecks.h"
#include "tests/support/Signals.h"
#include "tests/support/TestPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace orvane::test
{
/** True when each chain effect at these indices is a convolution holding its decoded response,
    and each that is on and running has taken it over (a response of 1000 samples or more; a
    convolution takes a new response over only while it runs, so one that is off or resting
    holds it until it runs again). */
template <typename Instance>
bool convolutionsHoldTheirResponses (Instance& instance, std::initializer_list<int> indices)
{
    for (const auto index : indices)
    {
        auto* effect = dynamic_cast<MorphConvolution*> (instance.plugin().chain->getEffect (index));
        if (effect == nullptr || !effect->processor.getEngine().hasResponse())
            return false;
        if (effect->isOn && effect->processingEnabled.load() &&
            effect->processor.getEngine().getCurrentResponseSize() < 1000)
            return false;
    }
    return true;
}

using ResponseEngines = std::vector<ImpulseResponseEngine*>;

/** The engines of the "Convolution" effects at these chain indices (an index that holds none is
    left out, so the check below reports the missing engine by count). */
inline ResponseEngines chainResponseEngines (MacroChain* chain, std::initializer_list<int> indices)
{
    ResponseEngines engines;
    for (const auto index : indices)
        if (auto* effect = chain != nullptr ? dynamic_cast<MorphConvolution*> (chain->getEffect (index)) : nullptr)
            engines.push_back (&effect->processor.getEngine());
    return engines;
}

/** How the readiness check reaches a convolving product: a new instance of its processor, and the
    impulse-response engines of an instance. */
struct ConvolvingProduct
{
    std::function<std::unique_ptr<juce::AudioProcessor>()> create;
    std::function<ResponseEngines (juce::AudioProcessor&)> engines;
    int expectedEngines = 1;
    /** Run on each new instance before it is prepared (optional): a product whose sound is random
        by design (noise seeded per instance) switches that part off here. */
    std::function<void (juce::AudioProcessor&)> setUp = {};
};

/** The response an engine is named for, decoded here straight from the bytes its name points to
    (the product's embedded resource, or the file), without the engine's loader. Null, with the
    reason, when it can't be. */
inline std::unique_ptr<LoadedAudio> decodeResponseByHand (const ImpulseResponseEngine& engine, juce::String& fault)
{
    const auto name = engine.getName();
    juce::MemoryBlock bytes;
    if (engine.getSource() == AudioSource::file)
    {
        if (! juce::File (name).loadFileAsData (bytes))
            fault = "can't read \"" + name + "\"";
    }
    else
    {
        const auto ignoreCase = engine.getSource() == AudioSource::embeddedFileNameIgnoringCase;
        const auto resource = productResourceLookup() (ignoreCase ? BackgroundAudioLoader::lastPathComponent (name) : name,
                                                       ignoreCase);
        if (resource.data == nullptr || resource.size <= 0)
            fault = "no embedded \"" + name + "\"";
        else
            bytes.append (resource.data, static_cast<size_t> (resource.size));
    }
    if (bytes.isEmpty())
        return {};

    BackgroundAudioLoader decoder (1, BackgroundAudioLoader::Purpose::impulseResponse);
    return decoder.decodeBytes (bytes.getData(), bytes.getSize(), fault);
}

/** Renders signal through a new instance of the product prepared at 48 kHz with 512-sample blocks,
    in real time or offline (setNonRealtime, before prepare as a host does). With byHand every
    engine's response is replaced right after prepare by one decoded by decodeResponseByHand
    (ImpulseResponseEngine::installResponse). Appends to fault what went wrong. */
inline juce::AudioBuffer<float> renderNewInstance (const ConvolvingProduct& product, const juce::AudioBuffer<float>& signal,
                                                   bool offline, bool byHand, juce::String& fault)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    auto processor = product.create();
    if (product.setUp)
        product.setUp (*processor);
    processor->setNonRealtime (offline);
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);

    const auto engines = product.engines (*processor);
    if (static_cast<int> (engines.size()) != product.expectedEngines)
        fault << "found " << static_cast<int> (engines.size()) << " of " << product.expectedEngines << " engines; ";
    for (auto* engine : engines)
    {
        if (engine->getCurrentResponseSize() <= 0)
            fault << "\"" << engine->getName() << "\" not built when prepare returned; ";
        if (! byHand)
            continue;
        juce::String decodeFault;
        if (const auto decoded = decodeResponseByHand (*engine, decodeFault))
            engine->installResponse (*decoded);
        else
            fault << "decoding \"" << engine->getName() << "\" by hand: " << decodeFault << "; ";
    }

    juce::AudioBuffer<float> audio;
    audio.makeCopyOf (signal);
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> piece (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        juce::jmin (block, audio.getNumSamples() - start));
        processor->processBlock (piece, midi);
    }
    return audio;
}

/** The first sample at which two renders differ, or -1 when they are identical. */
inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}

/** The rule that impulse responses are ready before audio, for new instances of a convolving
    product: in real time and offline, every engine's response is built when prepare returns, and
    the render from its first block on is the same, sample for sample, as one whose responses were
    installed by hand; two offline renders are identical. The signal is 0.3 s of noise then 0.2 s
    of silence (the tails). Empty when the rule holds, otherwise what broke it. */
inline juce::String checkResponsesReadyBeforeAudio (const ConvolvingProduct& product)
{
    auto signal = signals::make (2, 24000);
    juce::AudioBuffer<float> burst (signal.getArrayOfWritePointers(), 2, 0, 14400);
    signals::noise (burst, 7, 0.25f);

    juce::String fault;
    for (const auto offline : { false, true })
    {
        const auto mode = juce::String (offline ? "offline" : "real time");
        juce::String renderFault;
        const auto rendered = renderNewInstance (product, signal, offline, false, renderFault);
        const auto reference = renderNewInstance (product, signal, offline, true, renderFault);
        if (renderFault.isNotEmpty())
            fault << mode << ": " << renderFault;
        if (const auto at = firstDifference (rendered, reference); at >= 0)
            fault << mode << ": differs from the responses installed by hand from sample " << at << "; ";
        if (! signals::allFinite (rendered))
            fault << mode << ": not finite; ";

        if (offline)
        {
            juce::String again;
            if (const auto at = firstDifference (rendered, renderNewInstance (product, signal, true, false, again)); at >= 0)
                fault << "a second offline render differs from sample " << at << "; ";
        }
    }
    return fault;
}

/** The rule that a response that never arrives costs an offline render one longest wait, not one
    per block or per engine. A new instance is prepared in real time (every response built, as
    prepare waits for it) and runs a few blocks, then 40 blocks in real time, where nothing waits;
    then it renders offline, every engine is named a file that never opens (a named pipe nobody
    writes to) and the same 40 blocks run again. With the longest wait set to 200 ms, the offline
    40 take less than two longest waits more than the real-time 40, where a wait per offline block,
    pending or not, would add forty and a wait per engine one for each engine; and every engine is
    still waiting for its file. The product's own processing, which a sanitized build slows, is in
    both, and the time a loaded machine kept the thread from running is in neither
    (ThreadStopwatch). Empty when the rule holds, otherwise what broke it. */
inline juce::String checkANeverOpeningResponseCostsOneWaitPerRender (const ConvolvingProduct& product)
{
    NeverOpeningFile never (juce::File::getSpecialLocation (juce::File::tempDirectory),
                            "orvane-never-opening-" + juce::String (juce::Time::currentTimeMillis()) + ".wav", 30000);
    if (! never.isValid())
        return "no named pipe could be made";

    auto processor = product.create();
    if (product.setUp)
        product.setUp (*processor);
    processor->setNonRealtime (false);
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);

    const auto engines = product.engines (*processor);
    if (engines.empty())
        return "no engines";
    juce::String fault;
    for (auto* engine : engines)
        if (engine->isResponsePending())
            fault << "\"" << engine->getName() << "\" not built when prepare returned; ";

    constexpr juce::uint32 shortWait = 200;
    const ScopedLongestWait wait (shortWait);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto render = [&] (int blocks)
    {
        const ThreadStopwatch watch;
        for (int block = 0; block < blocks; ++block)
        {
            signals::noise (buffer, block + 1, 0.25f);
            processor->processBlock (buffer, midi);
        }
        return watch.elapsed();
    };
    render (4);
    const auto realTime = render (40);

    processor->setNonRealtime (true);
    for (auto* engine : engines)
        engine->setName (never.getPath(), {});
    const auto offline = render (40);

    if (offline - realTime >= 2.0 * shortWait)
        fault << "40 blocks took " << juce::roundToInt (offline) << " ms offline with the pipe named, "
              << juce::roundToInt (realTime) << " ms in real time; ";
    for (auto* engine : engines)
        if (! engine->isResponsePending())
            fault << "an engine is not waiting for the pipe; ";
    never.release();
    return fault;
}

/** Renders the product's built bundle twice through tools/host (which renders offline) and
    compares the two files: empty when both runs wrote the same bytes, otherwise why not. */
inline juce::String checkHostRendersAreTheSameEveryRun()
{
    const auto bundle = productBundle();
    juce::MemoryBlock renders[2];
    for (auto& render : renders)
    {
        const juce::TemporaryFile wav (".wav");
        juce::String output;
        if (const auto code = runHost ({ bundle.getFullPathName(), "--output", wav.getFile().getFullPathName() }, output);
            code != 0)
            return "the host ended with " + juce::String (code) + ": " + output;
        if (! wav.getFile().loadFileAsData (render) || render.getSize() < 1000)
            return "the host wrote no render";
    }
    return renders[0] == renders[1] ? juce::String() : juce::String ("two renders differ");
}
} // namespace orvane::test
