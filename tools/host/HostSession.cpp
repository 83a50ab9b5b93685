/*
 * Drives one VST3 plug-in instance on the message thread, as an offline host would. Loading finds
 * the bundle's first type, creates and prepares an instance and keeps its description; the other
 * session methods work on that instance, and the state check uses the description to build a
 * second one. After steps that change the plug-in the code pumps the message queue, because
 * parameter and latency updates arrive there later than the call that caused them. The lifecycle
 * run is static and has its own format and instances, so it touches no session.
 */
#include "tools/host/HostSession.h"

namespace juce
{
// JUCE's single-step dispatcher of the platform message queue (defined in juce_events).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orvane::host
{
namespace
{
/** Lets the plug-in's messages (parameter and latency updates posted by its controller) arrive. */
void pumpMessages (int milliseconds = 60)
{
    // The wait lasts its full time even when the queue is empty, since a message may still be
    // posted later; the 1 ms sleep keeps an idle wait from spinning. With 0 milliseconds it may
    // dispatch nothing.
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Compares from strict to lenient: identical bytes pass at once, otherwise equivalent XML does.
// The detail text is written only on a mismatch.
bool sameState (const juce::MemoryBlock& a, const juce::MemoryBlock& b, juce::String& detail)
{
    if (a == b)
        return true;

    // A blob that is not in JUCE's binary XML form gives null here, and the comparison then ends
    // in the byte-size message below.
    const auto xmlA = juce::AudioProcessor::getXmlFromBinary (a.getData(), static_cast<int> (a.getSize()));
    const auto xmlB = juce::AudioProcessor::getXmlFromBinary (b.getData(), static_cast<int> (b.getSize()));

    if (xmlA != nullptr && xmlB != nullptr)
    {
        // The false keeps attribute order significant: the same attributes in another order count
        // as a difference.
        if (xmlA->isEquivalentTo (xmlB.get(), false))
            return true;
        detail = "restored state differs: " + xmlB->toString (juce::XmlElement::TextFormat().singleLine()).substring (0, 400);
        return false;
    }

    detail = "state blobs differ (" + juce::String (a.getSize()) + " and " + juce::String (b.getSize()) + " bytes)";
    return false;
}
} // namespace

std::unique_ptr<HostSession> HostSession::load (const juce::File& bundle, double rate, int block, juce::String& error)
{
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<HostSession> session (new HostSession());
    session->sampleRate = rate;
    session->blockSize = block;

    juce::OwnedArray<juce::PluginDescription> types;
    session->format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    // Copied because the array owns the descriptions and dies with this call, while
    // checkStateRoundTrip needs one later.
    session->description = *types.getFirst();
    session->instance = session->format.createInstanceFromDescription (session->description, rate, block, error);
    if (session->instance == nullptr)
    {
        if (error.isEmpty())
            error = "the plug-in failed to load";
        return nullptr;
    }

    auto& plugin = *session->instance;
    plugin.enableAllBuses();
    // The render runs faster than real time: say so, as a host's export does, so that the plug-in
    // makes every block wait for what it is still loading.
    plugin.setNonRealtime (true);
    plugin.setRateAndBufferSizeDetails (rate, block);
    plugin.prepareToPlay (rate, block);
    // Updates posted during preparation are let in before the caller reads parameters or latency.
    pumpMessages();
    return session;
}

// Each line is tab-separated, with the normalised value last, such as "3, id, name = text
// (0.5000)" with tabs for the commas. The id stays empty for a parameter that is not a
// HostedAudioProcessorParameter.
juce::StringArray HostSession::describeParameters() const
{
    juce::StringArray lines;
    const auto& params = instance->getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        juce::String id;
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = withId->getParameterID();
        lines.add (juce::String (i) + "\t" + id + "\t" + p->getName (64) + " = " + p->getCurrentValueAsText()
                   + " (" + juce::String (p->getValue(), 4) + ")");
    }
    return lines;
}

bool HostSession::selectProgram (const juce::String& name)
{
    // A plug-in with a single program shows no program list; a new instance of the family is in
    // its "Default" preset, which is what that name asks for.
    if (instance->getNumPrograms() == 0 && name == "Default")
        return true;

    for (int i = 0; i < instance->getNumPrograms(); ++i)
    {
        // The match is exact and case-sensitive; of programs sharing a name, the first is taken.
        if (instance->getProgramName (i) == name)
        {
            instance->setCurrentProgram (i);
            pumpMessages();
            return true;
        }
    }
    return false;
}

bool HostSession::setParameter (const juce::String& idOrName, float normalisedValue)
{
    for (auto* p : instance->getParameters())
    {
        juce::String id;
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = withId->getParameterID();

        // Id and name are tested in one pass, so an earlier parameter whose name matches wins over
        // a later one whose id does.
        if (id == idOrName || p->getName (128) == idOrName)
        {
            p->beginChangeGesture();
            // Out-of-range values are clamped, not refused: 1.5 is set as 1.0 and the method still
            // returns true.
            p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
            p->endChangeGesture();
            pumpMessages (10);
            return true;
        }
    }
    return false;
}

// Needs a buffer with at least one channel, as the channel matching takes a remainder by that
// count. The buffer comes back with the plug-in's channel count and its original length; latency
// is not trimmed and nothing is fed past the end.
RenderReport HostSession::render (juce::AudioBuffer<float>& audio)
{
    RenderReport report;
    auto& plugin = *instance;
    const auto channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const auto total = audio.getNumSamples();

    juce::AudioBuffer<float> input (std::max (1, channels), total);
    // The remainder repeats source channels: stereo into four channels gives 0, 1, 0, 1. Source
    // channels beyond the plug-in's count are dropped.
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        input.copyFrom (ch, 0, audio, ch % audio.getNumChannels(), 0, total);

    for (int ch = 0; ch < input.getNumChannels(); ++ch)
    {
        // Levels are taken after the matching, so dropped channels do not count, and each figure
        // is that of the loudest channel, not an average.
        report.peakIn = std::max (report.peakIn, input.getMagnitude (ch, 0, total));
        report.rmsIn = std::max (report.rmsIn, input.getRMSLevel (ch, 0, total));
    }

    juce::AudioBuffer<float> block (input.getNumChannels(), blockSize);
    juce::MidiBuffer midi;
    double seconds = 0.0;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = std::min (blockSize, total - start);
        // Shrinks the block for the last pass without reallocating: 1300 samples at a block size
        // of 512 run as 512, 512 and 276.
        block.setSize (input.getNumChannels(), n, false, false, true);
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);

        // Only processBlock is timed, so copying does not lower the real-time factor.
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        plugin.processBlock (block, midi);
        seconds += (juce::Time::getMillisecondCounterHiRes() - t0) * 0.001;
        // The plug-in may leave its own MIDI output in this buffer; uncleared, it would be fed
        // back as input to the next block.
        midi.clear();

        // Output overwrites the stretch of input just consumed, so after the loop this buffer
        // holds the whole render.
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            input.copyFrom (ch, start, block, ch, 0, n);
    }

    pumpMessages(); // a latency change reported while processing reaches the host's copy
    audio.setSize (input.getNumChannels(), total, false, false, true);
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
    {
        audio.copyFrom (ch, 0, input, ch, 0, total);
        report.peakOut = std::max (report.peakOut, input.getMagnitude (ch, 0, total));
        report.rmsOut = std::max (report.rmsOut, input.getRMSLevel (ch, 0, total));
        const auto* data = input.getReadPointer (ch);
        for (int i = 0; i < total; ++i)
            report.finite = report.finite && std::isfinite (data[i]);
    }

    // For example, 288000 samples at 48000 Hz are 6 seconds; processed in 0.5 seconds they give
    // 12. With no measured time the factor is 0.
    report.realTimeFactor = seconds > 0.0 ? (total / sampleRate) / seconds : 0.0;
    return report;
}

bool HostSession::checkStateRoundTrip (juce::String& detail)
{
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    if (saved.isEmpty())
    {
        detail = "the plug-in saved an empty state";
        return false;
    }

    juce::String error;
    auto copy = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
    if (copy == nullptr)
    {
        detail = "a second instance failed to load: " + error;
        return false;
    }

    copy->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    // Restored values can reach the copy's parameters through posted messages, so they are let in
    // before anything is compared.
    pumpMessages();
    juce::MemoryBlock restored;
    copy->getStateInformation (restored);

    // Parameter values must come back too, not only the blob.
    const auto& a = instance->getParameters();
    const auto& b = copy->getParameters();
    // Equal counts are established first because the loop below indexes both lists with one
    // counter.
    if (a.size() != b.size())
    {
        detail = "the restored instance has a different parameter count";
        return false;
    }
    for (int i = 0; i < a.size(); ++i)
    {
        // The tolerance is in normalised units: 0.5 against 0.50005 passes, 0.5 against 0.502 does
        // not.
        if (std::abs (a[i]->getValue() - b[i]->getValue()) > 1.0e-4f)
        {
            detail = "parameter " + a[i]->getName (64) + " restored as " + juce::String (b[i]->getValue())
                     + " instead of " + juce::String (a[i]->getValue());
            return false;
        }
    }
    return sameState (saved, restored, detail);
}

bool HostSession::runLifecycles (const juce::File& bundle, double rate, int block, int cycles, juce::int64 seed,
                                 juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return false;
    }

    // One generator serves every choice in turn, so an added or removed draw shifts all later ones
    // for the same seed.
    juce::Random random (seed);
    // Lives outside the loop to carry one instance's state into the next.
    juce::MemoryBlock saved;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        auto instance = format.createInstanceFromDescription (*types.getFirst(), rate, block, error);
        if (instance == nullptr)
        {
            // Main.cpp chooses its exit code from this wording: "failed to load" or a leading "no
            // plug-in" gives 4, other errors 6. The format's own message is read before the
            // assignment replaces it.
            error = "cycle " + juce::String (cycle) + ": the plug-in failed to load" + (error.isNotEmpty() ? ": " + error : "");
            return false;
        }

        auto& plugin = *instance;
        plugin.enableAllBuses();
        // Unlike in load, the instance is not switched to non-realtime here.
        plugin.setRateAndBufferSizeDetails (rate, block);
        plugin.prepareToPlay (rate, block);

        // The host's own moves, from its thread: each parameter to a new value, as automation
        // written by the host's user would.
        for (auto* parameter : plugin.getParameters())
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (random.nextFloat());
            parameter->endChangeGesture();
        }

        if (const auto programs = plugin.getNumPrograms(); programs > 0)
            plugin.setCurrentProgram (random.nextInt (programs));

        // The state of the instance before (the first cycle: of this one after its moves).
        if (saved.isEmpty())
            plugin.getStateInformation (saved);
        plugin.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

        const auto channels = std::max (1, std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()));
        juce::AudioBuffer<float> audio (channels, block);
        juce::MidiBuffer midi;
        for (int blocks = 0; blocks < 4; ++blocks)
        {
            // Fresh noise within ±0.25 for each block, since processBlock has replaced the
            // previous input with its output.
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < block; ++i)
                    audio.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
            plugin.processBlock (audio, midi);
            midi.clear();
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < block; ++i)
                    if (! std::isfinite (audio.getSample (ch, i)))
                    {
                        error = "cycle " + juce::String (cycle) + ": the output holds NaN or infinite samples";
                        return false;
                    }
        }

        // Draws 0 to 60; a short wait can leave the plug-in's messages undelivered when it is
        // deleted.
        pumpMessages (random.nextInt (61));
        saved.reset();
        // Taken before the deletion below, for the next cycle to restore.
        plugin.getStateInformation (saved);
        instance.reset();
    }
    return true;
}
} // namespace orvane::host
