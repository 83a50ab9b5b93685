#pragma once

#include "NorvelProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/ProductInstance.h"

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
    const auto loaded = [&norvel] { return orvane::test::convolutionsHoldTheirResponses (norvel, {4, 5, 8}); };
    return norvel.runSilenceUntil (loaded);
}
} // namespace norvel::test
