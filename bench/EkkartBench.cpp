#include "bench/BenchSupport.h"

#include "EkkartBinaryData.h"
#include "EkkartProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"

namespace
{
/** Runs silent blocks until the impulse response is in use (at most 5 s), then past the
    convolution's cross-fade, so that the timed blocks convolve the whole response. */
void waitForResponse (ekkart::EkkartReverbAudioProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    juce::AudioBuffer<float> buffer (2, orvane::bench::blockSize);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (processor.getTailLengthSeconds() <= 0.0 && juce::Time::getMillisecondCounter() < deadline)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        juce::Thread::sleep (2);
    }
    for (int i = 0; i < 20; ++i)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        juce::Thread::sleep (2);
    }
}
} // namespace

// Ekkart on its "Default" preset with its 2.37 s stereo impulse response loaded (compare the
// convolution figure of 1.0 to 1.4 % of one core for a 2.4 s stereo response), and with "On"
// off (the convolution and output gain switched off, the mix fully dry).
static void ekkartProcessBlock (benchmark::State& state)
{
    ekkart::EkkartReverbAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    orvane::bench::applyOwnDefault (parameters, EkkartBinaryData::Default_preset, EkkartBinaryData::Default_presetSize);
    waitForResponse (processor);
    if (processor.getTailLengthSeconds() <= 0.0)
        state.SkipWithError ("the impulse response did not load");
    parameters.getParameter ("On")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (ekkartProcessBlock)->ArgNames ({"on"})->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol, the chain built and "Default" loaded.
static void ekkartCreate (benchmark::State& state)
{
    orvane::bench::runCreate<ekkart::EkkartReverbAudioProcessor> (state);
}
BENCHMARK (ekkartCreate)->Unit (benchmark::kMillisecond);
