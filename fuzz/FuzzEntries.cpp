#include "fuzz/FuzzEntries.h"

#include "framework/core/MacroChain.h"
#include "framework/core/ResourceIndex.h"
#include "framework/core/StateIds.h"
#include "framework/core/TextHelpers.h"
#include "framework/effects/convolution/BackgroundAudioLoader.h"
#include "framework/effects/filters/EqPresetDocument.h"
#include "framework/identifiers/ChainIds.h"
#include "products/mirret/MirretProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

namespace juce
{
// JUCE's single-step dispatcher of the platform message queue (defined in juce_events).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orvane::fuzz
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Drops what the code under test logs (a fault report per bad input would flood the run). */
struct QuietLogger final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

/** Everything a run needs once: a scratch HOME (user presets land there), JUCE's message thread and
    one product instance, prepared. */
struct Session
{
    Session()
    {
        juce::Logger::setCurrentLogger (&logger);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~Session() { juce::Logger::setCurrentLogger (nullptr); }

    QuietLogger logger;
    test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    mirret::AudioPluginAudioProcessor processor;
};

/** One session for the whole run. It is destroyed only as the process exits, so JUCE's static
    thread holder may go before its timer thread stops: benign, at exit only (the ThreadSanitizer
    suppressions name it). */
Session& session()
{
    static Session instance;
    return instance;
}

[[noreturn]] void fault (const char* what)
{
    std::fprintf (stderr, "fuzz: %s\n", what);
    std::fflush (stderr);
    std::abort();
}

/** Runs what the input left pending on the message thread (async updates, timers' first calls),
    so that nothing piles up from one input to the next. */
void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void fillWithNoise (juce::AudioBuffer<float>& buffer)
{
    juce::Random random (17);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
}

bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

void expectProductSoundsFinite (Session& s, const char* after)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    fillWithNoise (buffer);
    juce::MidiBuffer midi;
    s.processor.processBlock (buffer, midi);
    if (! isFinite (buffer))
        fault (after);
}

juce::ValueTree parseDocument (const std::uint8_t* data, std::size_t size)
{
    if (auto xml = parseXmlFromOutside (data, size))
        return juce::ValueTree::fromXml (*xml);
    return {};
}
} // namespace

void startSession() { session(); }

void restoreHostState (const std::uint8_t* data, std::size_t size)
{
    auto& s = session();
    s.processor.setStateInformation (data, static_cast<int> (size));
    dispatchPendingMessages();
    expectProductSoundsFinite (s, "the product's output is not finite after a restored state");
}

void loadUserPreset (const std::uint8_t* data, std::size_t size)
{
    auto& s = session();
    auto& presets = *s.processor.getPlugin().presetManager;
    const auto file = presets.getUserPresetFile ("Fuzz");
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data, size))
        fault ("the user preset file could not be written");
    presets.loadPreset ("Fuzz");
    dispatchPendingMessages();
    expectProductSoundsFinite (s, "the product's output is not finite after a user preset");
}

void buildChainDocument (const std::uint8_t* data, std::size_t size)
{
    auto& s = session();
    auto& plugin = s.processor.getPlugin();
    {
        MacroChain chain (plugin.macroParameters, plugin.floatParameters, plugin.switchParameters,
                          plugin.choiceParameters, plugin.groupSwitchParameters, plugin.chainOptions);
        chain.buildFromDocument (parseDocument (data, size));
        chain.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), 2 });

        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int i = 0; i < 2; ++i)
        {
            fillWithNoise (buffer);
            juce::dsp::AudioBlock<float> block (buffer);
            chain.process (juce::dsp::ProcessContextReplacing<float> (block));
            if (! isFinite (buffer))
                fault ("a chain built from the document puts out samples that are not finite");
        }
        dispatchPendingMessages();
    }
    dispatchPendingMessages();
}

void decodeImpulseResponse (const std::uint8_t* data, std::size_t size)
{
    static BackgroundAudioLoader loader (1, BackgroundAudioLoader::Purpose::impulseResponse);
    juce::String reason;
    const auto audio = loader.decodeBytes (data, size, reason);
    if (audio == nullptr)
    {
        if (reason.isEmpty())
            fault ("the decoder gave neither audio nor a reason");
        return;
    }
    const auto channels = audio->samples.getNumChannels();
    if (channels < 1 || channels > 2 || audio->samples.getNumSamples() < 1 || ! (audio->sampleRate > 0.0))
        fault ("the decoder handed over audio of a shape it promises never to give");
    if (! isFinite (audio->samples))
        fault ("the decoder handed over samples that are not finite");
}

void loadEqDocument (const std::uint8_t* data, std::size_t size)
{
    session();
    const auto* text = reinterpret_cast<const char*> (data);
    if (size > 1u << 20 || ! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        return; // the documents are UTF-8 text; anything else is refused before the loader sees it
    const auto document = juce::String::fromUTF8 (text, static_cast<int> (size));

    juce::AudioParameterFloat morph (juce::ParameterID { "morph", 1 }, "Morph", { -1.0f, 1.0f }, 0.0f);
    for (const auto law : { filters::MorphLaw::threePoint, filters::MorphLaw::fourPoint })
    {
        filters::BleedBandOptions options;
        options.law = law;
        filters::BleedBand equaliser (&morph, options);
        filters::loadEqPresetText (equaliser, document);
        equaliser.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), 2 });
        for (const float position : { -1.0f, -0.4f, 0.0f, 0.33f, 0.5f, 0.66f, 1.0f })
        {
            morph.setValueNotifyingHost (morph.convertTo0to1 (position));
            juce::AudioBuffer<float> buffer (2, blockSize);
            fillWithNoise (buffer);
            juce::dsp::AudioBlock<float> block (buffer);
            equaliser.process (juce::dsp::ProcessContextReplacing<float> (block));
            if (! isFinite (buffer))
                fault ("an equaliser loaded from the document puts out samples that are not finite");
        }
    }
}

//==============================================================================
namespace
{
/** Values that sit at or past the limits of what chain attributes hold: indices, counts, gains,
    frequencies, lists. */
const char* const interestingValues[] = {
    "", "0", "1", "-1", "2", "3", "7", "8", "16", "255", "256", "-2147483648", "2147483647", "4294967296",
    "1e9", "-1e9", "1e38", "1e39", "-1e39", "nan", "inf", "-inf", "0.5", "-0.5", "1e-45", "0,0", "1,0,2",
    "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", ",", "-1,-1", "99,100", "a", "0x10", " 3 ", "1;2",
};

void collectElements (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& into)
{
    into.add (tree);
    for (const auto& child : tree)
        collectElements (child, into);
}

/** The product's own chain definition, to start from when the input is not a document. */
juce::ValueTree startingDocument()
{
    if (const auto* index = BinaryDataWrapper::getInstance())
        for (const auto& entry : index->getEntries())
            if (entry.originalFileName.endsWith (StateIds::chainExtension))
                if (auto xml = juce::parseXML (juce::String::fromUTF8 (entry.data, entry.size)))
                    return juce::ValueTree::fromXml (*xml);
    return juce::ValueTree ("DizuzErarorPreset");
}

void mutateOnce (juce::ValueTree& document, std::mt19937& random)
{
    juce::Array<juce::ValueTree> elements;
    collectElements (document, elements);
    auto pick = [&random] (int count) { return static_cast<int> (random() % static_cast<unsigned> (juce::jmax (1, count))); };
    auto element = elements[pick (elements.size())];

    switch (pick (6))
    {
        case 0: // another element's copy beside it (more effects, parameters, morph values)
            if (auto parent = element.getParent(); parent.isValid())
                parent.addChild (element.createCopy(), pick (parent.getNumChildren() + 1), nullptr);
            break;
        case 1: // one element fewer
            if (auto parent = element.getParent(); parent.isValid())
                parent.removeChild (element, nullptr);
            break;
        case 2: // an attribute copied from another element (a real name with a foreign value)
        {
            const auto other = elements[pick (elements.size())];
            if (other.getNumProperties() > 0)
            {
                const auto name = other.getPropertyName (pick (other.getNumProperties()));
                element.setProperty (name, other.getProperty (name), nullptr);
            }
            break;
        }
        default: // an attribute's value set at or past a limit, or nudged
            if (element.getNumProperties() > 0)
            {
                const auto name = element.getPropertyName (pick (element.getNumProperties()));
                const auto old = element.getProperty (name).toString();
                juce::String value;
                if (pick (3) == 0)
                    value = juce::String (old.getDoubleValue() * (random() % 2 == 0 ? 10.0 : -1.0) + pick (3) - 1.0);
                else
                    value = interestingValues[pick (static_cast<int> (std::size (interestingValues)))];
                element.setProperty (name, value, nullptr);
            }
            break;
    }
}
} // namespace

std::size_t mutateChainDocument (std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed)
{
    session(); // the product's resources are registered
    auto document = parseDocument (data, size);
    if (! document.isValid())
        document = startingDocument();

    std::mt19937 random (seed);
    const auto steps = 1 + static_cast<int> (random() % 4);
    for (int i = 0; i < steps; ++i)
        mutateOnce (document, random);

    const auto xml = document.createXml();
    const auto text = xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                     : juce::String();
    const auto bytes = text.getNumBytesAsUTF8();
    if (bytes == 0 || bytes > maxSize)
        return size; // the input as it was
    std::memcpy (data, text.toRawUTF8(), bytes);
    return bytes;
}
} // namespace orvane::fuzz
