#pragma once

#include "BreloProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/ProductInstance.h"

#include <juce_dsp/juce_dsp.h>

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
    const auto loaded = [&brelo] { return orvane::test::convolutionsHoldTheirResponses (brelo, {8, 9, 10}); };
    return brelo.runSilenceUntil (loaded);
}
} // namespace brelo::test
