#include "bench/BenchSupport.h"

#include "PimbelProcessor.h"

namespace
{
/** Runs silent blocks until the reverb's impulse response is installed (at most 5 s) and the DSP
    thread has published the echo mode. */
void settle (pimbel::PimbelAudioProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    juce::AudioBuffer<float> buffer (2, orvane::bench::blockSize);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while ((processor.dsp->convolution.getCurrentResponseSize() < 1000 || processor.dsp->currentEchoMode.load() < 1)
           && juce::Time::getMillisecondCounter() < deadline)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        juce::Thread::sleep (2);
    }
}
} // namespace

// Pimbel on its "Default" preset (echo mode 1 and the SonS head, chorus, the 2.5 s stereo reverb,
// both morphing equalisers, width and noise), and with "EchoMode" 6 (two heads plus SonS).
// Counter "delayLineKiB": the memory the nine heads' delay lines take at 48 kHz.
static void pimbelProcessBlock (benchmark::State& state)
{
    pimbel::PimbelAudioProcessor processor;
    auto* mode = processor.apvts.getParameter ("EchoMode");
    mode->setValueNotifyingHost (mode->convertTo0to1 ((float)state.range (0)));
    settle (processor);
    if (processor.dsp->convolution.getCurrentResponseSize() < 1000)
        state.SkipWithError ("the impulse response did not load");
    state.counters["delayLineKiB"] = (double)processor.dsp->getDelayLineMemoryBytes() / 1024.0;
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (pimbelProcessBlock)->ArgNames ({"mode"})->Arg (1)->Arg (6)->Unit (benchmark::kMicrosecond);

// Creating an instance: parameters, presets, the chain, both equalisers, the noise loop and the DSP thread.
static void pimbelCreate (benchmark::State& state)
{
    orvane::bench::runCreate<pimbel::PimbelAudioProcessor> (state);
}
BENCHMARK (pimbelCreate)->Unit (benchmark::kMillisecond);
