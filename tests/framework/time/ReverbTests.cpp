#include "EffectTestSupport.h"

#include "framework/effects/reverb/MorphReverb.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

namespace
{
juce::ValueTree reverbElement()
{
    return effectElement (ids::Reverb, { { ids::room, 0.7f }, { ids::damp, 0.3f }, { ids::wet, 0.5f }, { ids::dry, 0.0f }, { ids::width, 1.0f } });
}
} // namespace

TEST (Reverb, MonoAndStereoBlocksAreProcessedAndOtherWidthsPassUnchanged)
{
    for (const auto numChannels : { 1, 2, 3 })
    {
        LoneEffect<MorphReverb> lone (reverbElement());
        lone.prepare (48000.0, 512, numChannels);
        auto buffer = signals::make (numChannels, 9600);
        signals::impulse (buffer, 0);
        lone.run (buffer);

        // A tail follows the impulse in every channel the reverb handles; three channels pass as they came.
        juce::AudioBuffer<float> tail (numChannels, 8000);
        for (int ch = 0; ch < numChannels; ++ch)
            tail.copyFrom (ch, 0, buffer, ch, 1600, 8000);
        if (numChannels == 3)
            EXPECT_EQ (signals::peak (tail), 0.0f);
        else
            EXPECT_GT (signals::rms (tail, numChannels - 1), 1.0e-3f) << numChannels;
    }
}

TEST (Reverb, AnOversizedRoomIsHeldAtTheLargestRoomAndDecays)
{
    auto element = reverbElement();
    element.setProperty (ids::room, 5.0f, nullptr);
    LoneEffect<MorphReverb> lone (element);
    lone.prepare (48000.0);

    auto buffer = signals::make (2, 48000);
    signals::noise (buffer, 2, 1.0f);
    lone.run (buffer);
    for (int second = 0; second < 5; ++second)
    {
        buffer.clear();
        lone.run (buffer);
    }
    // A room held at 1 decays slowly but does not grow.
    EXPECT_LT (signals::peak (buffer), 1.0f);
    EXPECT_TRUE (signals::allFinite (buffer));
}
