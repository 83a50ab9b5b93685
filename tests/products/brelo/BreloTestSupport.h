#pragma once

#include "BreloProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "tests/support/ProductInstance.h"

#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <thread>

namespace brelo::test
{
using Instance = orvane::test::ProductInstance<AudioPluginAudioProcessor>;

inline orvane::MorphConvolution* convolutionAt (Instance& brelo, int index)
{
    return dynamic_cast<orvane::MorphConvolution*> (brelo.plugin().chain->getEffect (index));
}

/** Runs silence through the prepared instance until its three convolutions have decoded their
    embedded responses, also the cabinet that is off, and those that are on run with them (longer
    than 1000 samples), then past JUCE's cross-fade. False after about 5 s. */
inline bool waitForImpulseResponses (Instance& brelo)
{
    const auto loaded = [&brelo]
    {
        for (const auto index : {8, 9, 10})
        {
            auto* effect = convolutionAt (brelo, index);
            if (effect == nullptr || !effect->processor.getEngine().hasResponse())
                return false;
            // A convolution takes its new response over while it runs: the cabinet that is off, and
            // the reverb while it rests at 0, hold their decoded responses until they run again.
            if (effect->isOn && effect->processingEnabled.load() &&
                effect->processor.getEngine().getCurrentResponseSize() < 1000)
                return false;
        }
        return true;
    };

    for (int i = 0; i < 500 && !loaded(); ++i)
    {
        brelo.runSilence (0.01);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    brelo.runSilence (0.2);
    return loaded();
}
} // namespace brelo::test
