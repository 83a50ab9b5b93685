/*
 * Times reverb, chew, noise loop and convolution processors directly, without a chain around them.
 * Those that play from files first get generated WAV files in a temporary folder, then run untimed
 * blocks until the audio has been loaded, and only then enter runBlocks. The same process lambda
 * serves the waiting and the timing, so the loads are picked up exactly as in the measured loop.
 * The last benchmark leaves out the audio blocks and times the preparation of a response for a
 * host rate.
 */
#include "bench/BenchSupport.h"

#include "framework/effects/convolution/ConvolutionProcessor.h"
#include "framework/effects/convolution/MultiConvolutionProcessor.h"
#include "framework/effects/lofi/ChewProcessor.h"
#include "framework/effects/lofi/NoisePlayerLoop.h"
#include "framework/effects/reverb/DevadaraReverb.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <thread>

#include <unistd.h>

// Devadara reverb, chew, noise loop and convolution: cost of 48 kHz stereo audio in 512-sample blocks.
namespace
{
using orvane::bench::blockSize;
using orvane::bench::runBlocks;
using orvane::bench::sampleRate;

const juce::dsp::ProcessSpec stereoSpec { sampleRate, static_cast<juce::uint32> (blockSize), 2 };

/** A folder of generated audio files that lives for the whole run. */
const juce::File& benchFolder()
{
    // A function-local static: the folder is created on the first call and deleted with its
    // contents when the program exits normally.
    static const struct Folder
    {
        // The process id in the name, together with getNonexistentChildFile, keeps runs going on
        // at the same time out of each other's folder.
        Folder() : file (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orvane-bench-" + juce::String (static_cast<int> (::getpid())), {}, false))
        {
            file.createDirectory();
        }
        ~Folder() { file.deleteRecursively(); }
        juce::File file;
    } folder;
    return folder.file;
}

/** A decaying stereo noise response (a plausible reverb tail): seconds long at rate, its envelope
    falling from 1 to endGain. */
juce::AudioBuffer<float> decayingResponse (double seconds, double rate, float endGain, juce::int64 seed)
{
    const auto numSamples = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> response (2, numSamples);
    juce::Random random (seed);
    // The exponent runs from 0 to just below 1, so the envelope falls by equal decibels in equal
    // times. With endGain 0.01 and 96000 samples, sample 48000 is scaled by 0.01^0.5 = 0.1.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            response.setSample (ch, i, (2.0f * random.nextFloat() - 1.0f) * std::pow (endGain, static_cast<float> (i) / numSamples));
    return response;
}

/** A decaying stereo noise response of the given length at the bench's rate, written as WAV. */
juce::String writeResponse (const juce::String& name, double seconds, juce::int64 seed)
{
    // The same seed gives the same samples, so figures from different runs are for the same
    // response. An end gain of 0.01 is a fall of 40 dB.
    const auto audio = decayingResponse (seconds, sampleRate, 0.01f, seed);
    const auto numSamples = audio.getNumSamples();

    auto file = benchFolder().getChildFile (name);
    juce::WavAudioFormat wav;
    // The writer takes over the stream. Its destruction on return completes the WAV header and
    // closes the file, so the caller gets the path of a finished file.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
    return file.getFullPathName();
}

/** Runs silent blocks until ready() holds (the loads have been installed), then past the cross-fade. */
template <typename Process, typename Ready>
void waitUntilLoaded (Process&& process, Ready&& ready)
{
    juce::AudioBuffer<float> silence (2, blockSize);
    // ready() is asked before each block, so nothing is waited for if the load is already in. The
    // count bounds the wait: 20000 sleeps of at least 1 ms, so 20 s or more, after which the code
    // goes on regardless.
    for (int i = 0; i < 20000 && ! ready(); ++i)
    {
        // Processing is in place, so the buffer holds the last output and has to be zeroed again.
        silence.clear();
        process (juce::dsp::AudioBlock<float> (silence));
        // Gives background loading time to run; without the sleep the tries would be used up much
        // faster.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    // 20 blocks of 512 samples are 10240 samples, about 213 ms at 48 kHz.
    for (int i = 0; i < 20; ++i)
        process (juce::dsp::AudioBlock<float> (silence));
}
} // namespace

static void devadaraReverb (benchmark::State& state)
{
    orvane::DevadaraReverb reverb;
    reverb.prepare (sampleRate, blockSize);
    reverb.setParameters (2.0f, 20.0f, 50.0f, 50.0f, 80.0f, 40.0f);
    // The benchmark argument becomes the silent flag of runBlocks: 0 feeds noise, 1 feeds zeros.
    runBlocks (state, [&] (juce::dsp::AudioBlock<float> block) { reverb.process (block); }, state.range (0) != 0);
}
BENCHMARK (devadaraReverb)->ArgName ("silent")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void chew (benchmark::State& state)
{
    orvane::ChewProcessor processor;
    processor.setParameters (0.6f, 0.5f, 0.5f);
    processor.prepare (stereoSpec);
    processor.setMix (1.0f);
    runBlocks (state, [&] (juce::dsp::AudioBlock<float> block) { processor.process (block); }, state.range (0) != 0);
}
BENCHMARK (chew)->ArgName ("silent")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void noisePlayer (benchmark::State& state)
{
    // A 44.1 kHz loop played at 48 kHz: the interpolating path.
    static const auto loop = [] {
        // Three seconds at 44.1 kHz. The lambda initialises a static, so the file is written once
        // although the benchmark library may call this function several times while it settles on
        // an iteration count.
        juce::AudioBuffer<float> audio (2, 44100 * 3);
        juce::Random random (3);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, 0.05f * (2.0f * random.nextFloat() - 1.0f));
        auto file = benchFolder().getChildFile ("hiss.wav");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file.getFullPathName();
    }();

    orvane::NoisePlayerLoop player;
    player.prepare (stereoSpec, nullptr);
    player.setMix (0.5f);
    player.setFileName (loop);
    auto process = [&] (juce::dsp::AudioBlock<float> block)
    {
        // Loads are serviced before each block, on the same thread, so this call is part of the
        // measured cost as well.
        player.serviceLoads();
        player.process (block);
    };
    waitUntilLoaded (process, [&] { return player.hasLoop(); });
    runBlocks (state, process);
}
BENCHMARK (noisePlayer)->Unit (benchmark::kMicrosecond);

static void convolutionTwoSecondStereo (benchmark::State& state)
{
    // Static for the same reason as the noise loop: the file is generated once, not on each call
    // of the function.
    static const auto response = writeResponse ("response2s.wav", 2.0, 11);
    orvane::ConvolutionProcessor convolution;
    convolution.prepare (stereoSpec, nullptr);
    convolution.setMix (0.5f);
    convolution.setImpulseResponseName (response, {});
    auto process = [&] (juce::dsp::AudioBlock<float> block)
    {
        convolution.serviceLoads();
        convolution.process (block);
    };
    // The file holds 2.0 s x 48000 = 96000 samples per channel. The limit lies a little below
    // that, so the full response passes and a much shorter one does not.
    waitUntilLoaded (process, [&] { return convolution.getEngine().getCurrentResponseSize() > 90000; });
    runBlocks (state, process, state.range (0) != 0);
}
BENCHMARK (convolutionTwoSecondStereo)->ArgName ("silent")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void multiConvoTwoSecondStereo (benchmark::State& state)
{
    // Four different seeds give four different responses of equal length.
    static const juce::String responses[] = { writeResponse ("multi1.wav", 2.0, 21), writeResponse ("multi2.wav", 2.0, 22),
                                              writeResponse ("multi3.wav", 2.0, 23), writeResponse ("multi4.wav", 2.0, 24) };
    orvane::MultiConvolutionProcessor multi;
    multi.prepare (stereoSpec, nullptr);
    multi.setMix (0.5f);
    multi.setPosition (0.5f); // engines 2 and 3 run
    for (int k = 0; k < 4; ++k)
        multi.setImpulseResponseName (k, responses[k], {});
    auto process = [&] (juce::dsp::AudioBlock<float> block)
    {
        multi.serviceLoads();
        multi.process (block);
    };
    // Engine indices count from 0, so 1 and 2 are the two engines that run at position 0.5. The
    // outer two are not waited for.
    waitUntilLoaded (process, [&] {
        return multi.getEngine (1).getCurrentResponseSize() > 90000
               && multi.getEngine (2).getCurrentResponseSize() > 90000;
    });
    runBlocks (state, process);
}
BENCHMARK (multiConvoTwoSecondStereo)->Unit (benchmark::kMicrosecond);

// What the loader thread spends making one response ready for a rate (an export waits for it):
// a 2.4 s stereo response at 44.1 kHz, scaled and resampled to the host's rate (at 44.1 kHz: scaled
// only), and one at 48 kHz going down to 44.1 kHz (low-passed first).
static void responseToHostRate (benchmark::State& state)
{
    const auto responseRate = static_cast<double> (state.range (0)), hostRate = static_cast<double> (state.range (1));
    // Made outside the loop, so only the conversion is timed; every iteration converts the same
    // input.
    const auto response = decayingResponse (2.4, responseRate, 0.001f, 31);
    for (auto _ : state)
        benchmark::DoNotOptimize (orvane::ImpulseResponseEngine::resampledAndNormalised (response, responseRate, hostRate));
}
// Each pair is the response's own rate, then the host rate, read back as range (0) and range (1).
BENCHMARK (responseToHostRate)
    ->ArgNames ({ "from", "to" })
    ->Args ({ 44100, 44100 })
    ->Args ({ 44100, 48000 })
    ->Args ({ 44100, 96000 })
    ->Args ({ 44100, 192000 })
    ->Args ({ 48000, 44100 })
    ->Unit (benchmark::kMillisecond);
