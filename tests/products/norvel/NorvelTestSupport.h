#pragma once

#include "NorvelProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "tests/support/ProductInstance.h"

#include <chrono>
#include <thread>

namespace norvel::test
{
using Instance = orvane::test::ProductInstance<AudioPluginAudioProcessor>;

inline orvane::MorphConvolution* convolutionAt (Instance& norvel, int index)
{
    return dynamic_cast<orvane::MorphConvolution*> (norvel.plugin().chain->getEffect (index));
}

/** Runs silence through the prepared instance until its three convolutions have decoded their
    embedded responses (also the cabinet that is off) and those that run have taken them over,
    then past JUCE's cross-fade. False after about 5 s. */
inline bool waitForImpulseResponses (Instance& norvel)
{
    const auto loaded = [&norvel]
    {
        for (const auto index : {4, 5, 8})
        {
            auto* effect = convolutionAt (norvel, index);
            if (effect == nullptr || !effect->processor.getEngine().hasResponse())
                return false;
            if (effect->isOn && effect->processingEnabled.load() &&
                effect->processor.getEngine().getCurrentResponseSize() < 1000)
                return false;
        }
        return true;
    };

    for (int i = 0; i < 500 && !loaded(); ++i)
    {
        norvel.runSilence (0.01);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    norvel.runSilence (0.2);
    return loaded();
}
} // namespace norvel::test
