// orvane_fuzz_seeds <folder>: writes the seeds the fuzz targets start from that are not committed
// files: the product's host state after each of its factory presets (state_blob) and short decaying
// impulse responses in each container and sample format the loader reads (impulse_response). The
// committed presets and chain definitions are copied by fuzz/run.sh.
#include "products/mirret/MirretProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>

namespace
{
void writeStateBlobs (const juce::File& folder)
{
    mirret::AudioPluginAudioProcessor processor;
    auto& presets = *processor.getPlugin().presetManager;
    for (const auto& name : presets.getFactoryPresetNames())
    {
        presets.loadPreset (name);
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        folder.getChildFile (name + ".state").replaceWithData (blob.getData(), blob.getSize());
    }
}

/** A decaying, band-limited noise burst of the given length. */
juce::AudioBuffer<float> impulseResponse (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (3);
    for (int ch = 0; ch < channels; ++ch)
    {
        float smoothed = 0.0f;
        for (int i = 0; i < samples; ++i)
        {
            smoothed += 0.3f * ((random.nextFloat() * 2.0f - 1.0f) - smoothed);
            buffer.setSample (ch, i, smoothed * std::exp (-6.0f * static_cast<float> (i) / static_cast<float> (samples)));
        }
    }
    buffer.setSample (0, 0, 0.9f);
    return buffer;
}

void writeAudio (juce::AudioFormat& format, const juce::File& file, int channels, int bits, double rate, int samples)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), bits, {}, 0));
    if (writer == nullptr)
        return;
    stream.release(); // the writer owns it now
    const auto audio = impulseResponse (channels, samples);
    writer->writeFromAudioSampleBuffer (audio, 0, samples);
}

void writeImpulseResponses (const juce::File& folder)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    writeAudio (wav, folder.getChildFile ("mono16.wav"), 1, 16, 44100.0, 600);
    writeAudio (wav, folder.getChildFile ("stereo24.wav"), 2, 24, 48000.0, 400);
    writeAudio (wav, folder.getChildFile ("stereo32f.wav"), 2, 32, 96000.0, 300);
    writeAudio (wav, folder.getChildFile ("quad16.wav"), 4, 16, 48000.0, 100);
    writeAudio (aiff, folder.getChildFile ("mono24.aif"), 1, 24, 44100.0, 500);
    writeAudio (aiff, folder.getChildFile ("stereo16.aif"), 2, 16, 48000.0, 300);
    writeAudio (flac, folder.getChildFile ("stereo16.flac"), 2, 16, 48000.0, 600);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: orvane_fuzz_seeds <folder>\n");
        return 2;
    }
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto states = root.getChildFile ("state_blob"), responses = root.getChildFile ("impulse_response");
    if (! states.createDirectory() || ! responses.createDirectory())
        return 1;

    orvane::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    writeStateBlobs (states);
    writeImpulseResponses (responses);
    return 0;
}
