#pragma once

#include "BreloFxProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "tests/support/ProductInstance.h"

namespace brelofx::test
{
using Instance = orvane::test::ProductInstance<AudioPluginAudioProcessor>;

inline orvane::MorphConvolution* reverbOf (Instance& brelo)
{
    return dynamic_cast<orvane::MorphConvolution*> (brelo.plugin().chain->getEffect (OrvanePlugin::reverb));
}

/** Runs silence through the prepared instance until the reverb has decoded its embedded response
    and taken it over, then past JUCE's cross-fade. False after about 5 s. */
inline bool waitForImpulseResponse (Instance& brelo)
{
    return brelo.runSilenceUntil (
        [&brelo]
        {
            auto* effect = reverbOf (brelo);
            return effect != nullptr && effect->processor.getEngine().hasResponse() &&
                   (!effect->processingEnabled.load() ||
                    effect->processor.getEngine().getCurrentResponseSize() > 1000);
        });
}
} // namespace brelofx::test
