#pragma once

#include "bench/BenchSupport.h"

#include "framework/core/MacroChain.h"
#include "framework/effects/convolution/MorphConvolution.h"

#include <chrono>
#include <initializer_list>
#include <thread>

namespace orvane::bench
{
/** Runs silent blocks through the prepared processor until every convolution effect at those chain
    indices runs with its embedded response (decoded and prepared on background threads; an effect
    not processing convolves nothing and counts as ready), at most about 5 s. */
inline void waitForResponses (juce::AudioProcessor& processor, MacroChain& chain, std::initializer_list<int> indices)
{
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 500; ++i)
    {
        auto ready = true;
        for (const auto index : indices)
            if (auto* effect = dynamic_cast<MorphConvolution*> (chain.getEffect (index)))
                ready = ready && (!effect->processingEnabled.load() ||
                                  effect->processor.getEngine().getCurrentResponseSize() > 1000);
        if (ready)
            break;
        silence.clear();
        processor.processBlock (silence, midi);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace orvane::bench
