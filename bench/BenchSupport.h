#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane::bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Times processBlock of a prepared processor on 48 kHz stereo noise in 512-sample blocks and
    reports the cost as "% of one core" (the "core%" counter) and as a real-time factor ("rtf"). */
inline void runProcessBlock (benchmark::State& state, juce::AudioProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // A second of noise, fed block by block (the copy costs far less than any effect).
    juce::AudioBuffer<float> source (2, static_cast<int> (sampleRate));
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % (source.getNumSamples() - blockSize);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["core%"] = benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    processor.releaseResources();
}
} // namespace orvane::bench
