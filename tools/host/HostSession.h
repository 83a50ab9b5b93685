#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvane::host
{
/** Measurements of one render. */
struct RenderReport
{
    float peakIn = 0.0f, peakOut = 0.0f;
    float rmsIn = 0.0f, rmsOut = 0.0f;
    double realTimeFactor = 0.0; ///< seconds of audio rendered per second of processing
    bool finite = true;          ///< no NaN or infinity in the output
};

/** One plug-in instance loaded from a VST3 bundle through JUCE's VST3 hosting. */
class HostSession
{
public:
    /** Loads the first plug-in type in the bundle and prepares it for an offline render (it is told
        it runs non-realtime, as a host's export does); on failure returns null and sets the error
        text. Call on the message thread. */
    static std::unique_ptr<HostSession> load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

    juce::AudioPluginInstance& getInstance() { return *instance; }

    /** "index id name = text" lines, one per parameter. */
    juce::StringArray describeParameters() const;

    /** Selects the program of that name; false when the plug-in has none of that name. "Default"
        is accepted as it stands for a plug-in without a program list (a new instance is in it). */
    bool selectProgram (const juce::String& name);

    /** Sets a parameter, given by its id or name, to a normalised value (0..1); false when unknown. */
    bool setParameter (const juce::String& idOrName, float normalisedValue);

    /** Processes the buffer in place in blocks of the prepared size (the last may be shorter);
        the input's channels are matched to the plug-in's by repeating or dropping channels. */
    RenderReport render (juce::AudioBuffer<float>& audio);

    /** Saves the state, restores it into a new instance and saves that: true when both states
        hold the same XML (or the same bytes), with the reason in `detail` otherwise. */
    bool checkStateRoundTrip (juce::String& detail);

    /** Runs whole lives of instances of the bundle's first plug-in type, as a host opening and
        closing them: each cycle creates an instance on this thread, prepares it, moves every
        parameter (with its gestures), changes the program, restores the state saved after the
        moves, processes a few blocks, waits a moment (0 to 60 ms, pumping this thread's messages)
        and deletes it, while the plug-in's own message thread runs its timers beside. The random
        choices follow the seed. False, with the reason in `error`, when an instance fails to load
        or renders a non-finite sample. Call on the message thread. */
    static bool runLifecycles (const juce::File& bundle, double sampleRate, int blockSize, int cycles,
                               juce::int64 seed, juce::String& error);

private:
    HostSession() = default;

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double sampleRate = 48000.0;
    int blockSize = 512;
};
} // namespace orvane::host
