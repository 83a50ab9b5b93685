#include "tests/framework/time/EffectTestSupport.h"

#include "framework/effects/modulation/MorphChorus.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

// Without depth the chorus is a plain delay of its centre delay, which it holds within 1..100 ms.
TEST (Chorus, CentreDelayIsUsedWithinOneToAHundredMilliseconds)
{
    for (const auto& [centre, expected] : { std::pair { 10.0f, 480 }, std::pair { 0.5f, 48 }, std::pair { -3.0f, 48 } })
    {
        LoneEffect<MorphChorus> lone (effectElement (
            ids::Chorus, { { ids::rate, 1.0f }, { ids::depth, 0.0f }, { ids::centerDelay, centre }, { ids::feedback, 0.0f }, { ids::mix, 1.0f } }));
        lone.prepare (48000.0);
        lone.runSilence (4800); // past the mixer's 50 ms ramp to fully wet
        auto buffer = signals::make (2, 1024);
        signals::impulse (buffer, 0);
        lone.run (buffer);
        EXPECT_EQ (peakIndex (buffer, 0), expected) << centre;
        EXPECT_NEAR (buffer.getSample (1, expected), 1.0f, 1.0e-3f) << centre;
    }
}
