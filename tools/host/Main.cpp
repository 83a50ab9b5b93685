// orvane_host: a command-line VST3 host for the plug-in family.
//
//   orvane_host <bundle.vst3> [options]
//     --input <file.wav>     render this file (default: the built-in demo signal)
//     --output <file.wav>    write the rendered audio (32-bit float WAV: a sample above full scale keeps its value)
//     --rate <Hz>            sample rate (default 48000; a WAV input keeps its own rate unless given)
//     --block <samples>      block size (default 512)
//     --preset <name>        select the program of that name first ("Default" needs no program list)
//     --set <id>=<value>     set a parameter (id or name) to a normalised value 0..1; repeatable
//     --list                 print every parameter with its text
//     --check-state          save, restore into a second instance and compare
//     --row                  print one table row: product, latency, parameters, levels, real-time factor
//     --lifecycles <n>       only run n whole lives of instances (create, prepare, parameter moves, a
//                            program change and a state restore, a few blocks, a short wait, delete)
//     --seed <n>             the seed of the lifecycles' random choices (default 1)
//
// Exit codes: 0 success, 1 bad arguments, 2 no bundle at the path, 3 unreadable input WAV,
// 4 the plug-in failed to load, 5 state round trip failed, 6 non-finite output,
// 7 unknown preset or parameter, 8 the output file could not be written.

#include "tools/host/DemoSignal.h"
#include "tools/host/HostSession.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
struct Options
{
    juce::File bundle, input, output;
    double rate = 0.0;
    int block = 512;
    juce::String preset;
    juce::StringPairArray sets;
    juce::StringArray setOrder;
    bool list = false, checkState = false, row = false;
    int lifecycles = 0;
    juce::int64 seed = 1;
};

void print (const juce::String& text) { std::cout << text << std::endl; }
void fail (const juce::String& text) { std::cerr << "error: " << text << std::endl; }

juce::String toDb (float level)
{
    return level > 0.0f ? juce::String (juce::Decibels::gainToDecibels (level), 1) + " dB" : "-inf dB";
}

bool parse (int argc, char** argv, Options& o)
{
    if (argc < 2)
        return false;

    const auto absolute = [] (const juce::String& path)
    { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };

    o.bundle = absolute (argv[1]);
    for (int i = 2; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto next = [&]() -> juce::String { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--input") o.input = absolute (next());
        else if (arg == "--output") o.output = absolute (next());
        else if (arg == "--rate") o.rate = next().getDoubleValue();
        else if (arg == "--block") o.block = next().getIntValue();
        else if (arg == "--preset") o.preset = next();
        else if (arg == "--set")
        {
            const auto pair = next();
            if (! pair.containsChar ('='))
                return false;
            const auto key = pair.upToFirstOccurrenceOf ("=", false, false);
            o.sets.set (key, pair.fromFirstOccurrenceOf ("=", false, false));
            o.setOrder.add (key);
        }
        else if (arg == "--list") o.list = true;
        else if (arg == "--check-state") o.checkState = true;
        else if (arg == "--row") o.row = true;
        else if (arg == "--lifecycles") o.lifecycles = next().getIntValue();
        else if (arg == "--seed") o.seed = next().getLargeIntValue();
        else return false;
    }
    return o.block > 0 && o.block <= 65536 && o.rate >= 0.0 && o.rate <= 768000.0 && o.lifecycles >= 0;
}

int run (const Options& o)
{
    if (! o.bundle.exists())
    {
        fail ("no VST3 bundle at " + o.bundle.getFullPathName());
        return 2;
    }

    juce::AudioBuffer<float> audio;
    double rate = o.rate > 0.0 ? o.rate : 48000.0;

    if (o.lifecycles > 0)
    {
        juce::String error;
        if (! orvane::host::HostSession::runLifecycles (o.bundle, rate, o.block, o.lifecycles, o.seed, error))
        {
            fail (error);
            return error.contains ("failed to load") || error.startsWith ("no plug-in") ? 4 : 6;
        }
        print ("lifecycles: " + juce::String (o.lifecycles));
        return 0;
    }

    if (o.input != juce::File())
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (o.input));
        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0
            || reader->lengthInSamples > std::numeric_limits<int>::max())
        {
            fail ("cannot read audio file " + o.input.getFullPathName());
            return 3;
        }
        audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        if (o.rate <= 0.0)
            rate = reader->sampleRate;
    }
    else
    {
        audio = orvane::host::makeDemoSignal (rate);
    }

    juce::String error;
    auto session = orvane::host::HostSession::load (o.bundle, rate, o.block, error);
    if (session == nullptr)
    {
        fail ("cannot load " + o.bundle.getFullPathName() + ": " + error);
        return 4;
    }

    auto& plugin = session->getInstance();

    if (o.preset.isNotEmpty() && ! session->selectProgram (o.preset))
    {
        fail ("the plug-in has no preset \"" + o.preset + "\"");
        return 7;
    }
    for (const auto& key : o.setOrder)
    {
        if (! session->setParameter (key, o.sets[key].getFloatValue()))
        {
            fail ("the plug-in has no parameter \"" + key + "\"");
            return 7;
        }
    }

    if (o.list)
        for (const auto& line : session->describeParameters())
            print (line);

    const auto report = session->render (audio);

    if (o.row)
    {
        print (plugin.getName().paddedRight (' ', 16) + juce::String (plugin.getLatencySamples()).paddedLeft (' ', 8)
               + juce::String (plugin.getParameters().size()).paddedLeft (' ', 8)
               + toDb (report.peakIn).paddedLeft (' ', 12) + toDb (report.peakOut).paddedLeft (' ', 12)
               + juce::String (report.realTimeFactor, 1).paddedLeft (' ', 10));
    }
    else
    {
        print ("plugin: " + plugin.getName());
        print ("latency: " + juce::String (plugin.getLatencySamples()));
        print ("parameters: " + juce::String (plugin.getParameters().size()));
        print ("programs: " + juce::String (plugin.getNumPrograms()));
        print ("peak in: " + toDb (report.peakIn) + "  rms in: " + toDb (report.rmsIn));
        print ("peak out: " + toDb (report.peakOut) + "  rms out: " + toDb (report.rmsOut));
        print ("real-time factor: " + juce::String (report.realTimeFactor, 1));
    }

    if (! report.finite)
    {
        fail ("the output holds NaN or infinite samples");
        return 6;
    }

    if (o.output != juce::File())
    {
        o.output.getParentDirectory().createDirectory();
        o.output.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (o.output.createOutputStream());
        std::unique_ptr<juce::AudioFormatWriter> writer;
        if (stream != nullptr)
            writer.reset (wav.createWriterFor (stream.get(), rate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            fail ("cannot write " + o.output.getFullPathName());
            return 8;
        }
        stream.release(); // owned by the writer now
        if (! o.row)
            print ("wrote: " + o.output.getFullPathName());
    }

    if (o.checkState)
    {
        juce::String detail;
        if (! session->checkStateRoundTrip (detail))
        {
            fail ("state round trip failed: " + detail);
            return 5;
        }
        if (! o.row)
            print ("state: round trip ok");
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: orvane_host <bundle.vst3> [--input file.wav] [--output file.wav] [--rate Hz] [--block n]\n"
                     "                   [--preset name] [--set id=value]... [--list] [--check-state] [--row]\n"
                     "                   [--lifecycles n] [--seed n]\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return run (options);
}
