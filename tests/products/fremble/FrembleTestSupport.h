/*
 * Lets a test wait until a Fremble instance can convolve. Each round runs one silent block and
 * then looks at both reverbs, and a reverb that is wanted on counts as ready only when its engine
 * reports a response of size 1000 or more.
 */
#pragma once

#include "FrembleProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"

namespace fremble::test
{
using Instance = orvane::test::ProductInstance<FrembleReverbAudioProcessor>;

/** Runs silent blocks until every convolution that is switched on holds its impulse response
    (false after 5 s). */
inline bool waitForResponses (Instance& fremble)
{
    auto silence = orvane::test::signals::make (2, Instance::block);
    return orvane::test::pumpUntil (
        [&]
        {
            // The block is processed in place, so it is cleared each round; otherwise the last
            // output would be fed back in.
            orvane::test::signals::silence (silence);
            fremble.run (silence);
            for (const auto index : {ReverbCore::springReverb, ReverbCore::plateReverb})
            {
                auto* reverb = fremble.plugin().getConvolution (index);
                if (reverb == nullptr)
                    return false;
                // A reverb that is not wanted on is passed over, so with both off the first round
                // succeeds.
                if (reverb->switchesWantOn() && (!reverb->processor.getEngine().hasResponse() ||
                                                 reverb->processor.getEngine().getCurrentResponseSize() < 1000))
                    return false;
            }
            return true;
        },
        5000);
}
} // namespace fremble::test
