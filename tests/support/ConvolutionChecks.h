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

/** Names every engine of the processor a file that never opens. */
inline void nameEveryEngine (const ResponseEngines& engines, const juce::String& path)
{
    for (auto* engine : engines)
        engine->setName (path, {});
}

/** Runs blocks of noise through the processor and counts what they waited for: the waits and
    give-ups of the engines and loops (WaitCount), and the blocks that blocked the thread all the
    same (a sleep, a lock, a read the count doesn't see: timesTheThreadBlocked). */
struct CountedBlocks
{
    juce::uint32 waits = 0, givenUp = 0;
    int blockedWithoutAWait = 0;
};

inline CountedBlocks runCountedBlocks (juce::AudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    CountedBlocks counted;
    const WaitCount all;
    for (int block = 0; block < blocks; ++block)
    {
        signals::noise (buffer, block + 1, 0.25f);
        const WaitCount waits;
        const auto blockedBefore = timesTheThreadBlocked();
        processor.processBlock (buffer, midi);
        if (waits.waits() == 0 && timesTheThreadBlocked() != blockedBefore)
            ++counted.blockedWithoutAWait;
    }
    counted.waits = all.waits();
    counted.givenUp = all.givenUp();
    return counted;
}

/** What a render made of waits, against what it should have: empty when as expected. */
inline juce::String unexpectedWaits (const char* what, const CountedBlocks& counted, juce::uint32 waits,
                                     juce::uint32 givenUp)
{
    juce::String fault;
    if (counted.waits != waits || counted.givenUp != givenUp)
        fault << what << " waited " << static_cast<int> (counted.waits) << " times and gave up "
              << static_cast<int> (counted.givenUp) << " times (" << static_cast<int> (waits) << " and "
              << static_cast<int> (givenUp) << " expected); ";
    if (counted.blockedWithoutAWait > 0)
        fault << counted.blockedWithoutAWait << " blocks of " << what << " blocked the thread without a wait; ";
    return fault;
}

/** The rule that a response that never arrives costs an offline render one wait, not one per
    block or per engine. A new instance is prepared in real time (every response built, as prepare
    waits for it) and runs a few blocks, then 40 blocks in real time, which wait for nothing; then
    it renders offline, every engine is named a file that never opens (a named pipe nobody writes
    to) and the same 40 blocks run again: they make exactly one wait (the first block's, one
    deadline for every engine) and every engine gives up once, and every engine is still waiting
    for its file. The waits are counted (waitTally), not timed, so a loaded machine changes
    nothing and a further wait, however short, shows; so does a block that blocks the thread
    otherwise (a sleep of its own). Empty when the rule holds, otherwise what broke it. */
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

    const ScopedLongestWait wait (200);
    runCountedBlocks (*processor, 4);
    fault << unexpectedWaits ("the real-time render", runCountedBlocks (*processor, 40), 0, 0);

    processor->setNonRealtime (true);
    nameEveryEngine (engines, never.getPath());
    fault << unexpectedWaits ("the offline render", runCountedBlocks (*processor, 40), 1,
                              static_cast<juce::uint32> (engines.size()));
    for (auto* engine : engines)
        if (! engine->isResponsePending())
            fault << "an engine is not waiting for the pipe; ";
    never.release();
    return fault;
}

/** The rule that an export from scratch (the host renders offline from before the prepare on)
    waits once in all for a response that never arrives: a new instance set to render offline,
    every engine named a file that never opens, is prepared (which waits, one deadline for every
    engine, and gives up) and renders 20 blocks, which don't wait for it again: one wait, one
    give-up per engine, counted. Empty when the rule holds, otherwise what broke it. */
inline juce::String checkAnExportFromScratchWaitsOnce (const ConvolvingProduct& product)
{
    NeverOpeningFile never (juce::File::getSpecialLocation (juce::File::tempDirectory),
                            "orvane-never-opening-" + juce::String (juce::Time::currentTimeMillis()) + ".wav", 30000);
    if (! never.isValid())
        return "no named pipe could be made";

    const ScopedLongestWait wait (200);
    auto processor = product.create();
    if (product.setUp)
        product.setUp (*processor);
    const auto engines = product.engines (*processor);
    if (engines.empty())
        return "no engines";
    nameEveryEngine (engines, never.getPath());

    const WaitCount preparing;
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    const CountedBlocks prepare { preparing.waits(), preparing.givenUp(), 0 };
    const auto engineCount = static_cast<juce::uint32> (engines.size());
    auto fault = unexpectedWaits ("the prepare", prepare, 1, engineCount);
    fault << unexpectedWaits ("the export's blocks", runCountedBlocks (*processor, 20), 0, 0);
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
