/*
 * Checks the chorus in two ways. As a chain element with its modulation switched off, it must
 * delay an impulse by exactly its centre delay. As a bare processor, it runs next to JUCE's own
 * chorus with the same settings and the same input, and both must give identical samples. Both
 * objects carry delay lines and gliding settings from block to block, so each setter and each
 * block has to reach the two in the same order.
 */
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
    // At 48 kHz a millisecond is 48 samples, so 10 ms gives 480, while 0.5 and -3 ms are both
    // raised to 1 ms and give 48.
    for (const auto& [centre, expected] : { std::pair { 10.0f, 480 }, std::pair { 0.5f, 48 }, std::pair { -3.0f, 48 } })
    {
        LoneEffect<MorphChorus> lone (effectElement (
            ids::Chorus, { { ids::rate, 1.0f }, { ids::depth, 0.0f }, { ids::centerDelay, centre }, { ids::feedback, 0.0f }, { ids::mix, 1.0f } }));
        lone.prepare (48000.0);
        lone.runSilence (4800); // past the mixer's 50 ms ramp to fully wet
        auto buffer = signals::make (2, 1024);
        signals::impulse (buffer, 0);
        lone.run (buffer);
        // With the mix fully wet the direct impulse is gone, so the peak's index is the delay
        // itself. The height of nearly 1 on the other channel shows that the impulse isn't spread
        // over neighbouring samples.
        EXPECT_EQ (peakIndex (buffer, 0), expected) << centre;
        EXPECT_NEAR (buffer.getSample (1, expected), 1.0f, 1.0e-3f) << centre;
    }
}

// The chorus's inline delay line does JUCE's arithmetic: the output is juce::dsp::Chorus's bit for bit,
// on noise and on silence, while settings glide and hold, over block sizes from 1 sample up, mono and
// stereo.
TEST (Chorus, MatchesJucesChorusBitForBit)
{
    for (const auto& [numChannels, silent] : { std::pair { 2, false }, std::pair { 2, true }, std::pair { 1, false } })
    {
        const juce::dsp::ProcessSpec spec { 48000.0, 512, static_cast<juce::uint32> (numChannels) };
        Chorus chorus;
        juce::dsp::Chorus<float> reference;
        chorus.prepare (spec);
        reference.prepare (spec);

        // The fixed seed repeats the same settings and block sizes, so a mismatch can be
        // reproduced.
        juce::Random random (3);
        for (int block = 0; block < 300; ++block)
        {
            // The settings change six times in 300 blocks: the first blocks after a change cover
            // the glide, the rest of the 50 the held values.
            if (block % 50 == 0)
            {
                const auto rate = 0.1f + 20.0f * random.nextFloat(), depth = random.nextFloat();
                const auto centre = 1.0f + 40.0f * random.nextFloat(), feedback = 1.8f * random.nextFloat() - 0.9f;
                const auto mix = random.nextFloat();
                chorus.setRate (rate);
                reference.setRate (rate);
                chorus.setDepth (depth);
                reference.setDepth (depth);
                chorus.setCentreDelay (centre);
                reference.setCentreDelay (centre);
                chorus.setFeedback (feedback);
                reference.setFeedback (feedback);
                chorus.setMix (mix);
                reference.setMix (mix);
            }
            // Every fourth block has the full 512 samples, the others any length from 1 to 512.
            const auto numSamples = block % 4 == 0 ? 512 : 1 + random.nextInt (512);
            auto buffer = signals::make (numChannels, numSamples);
            if (! silent)
                signals::noise (buffer, block + 1, 0.5f);
            // Both process in place, so the reference needs its own copy of the input, taken
            // before either runs.
            auto expected = buffer;

            juce::dsp::AudioBlock<float> ours (buffer), theirs (expected);
            chorus.process (juce::dsp::ProcessContextReplacing<float> (ours));
            reference.process (juce::dsp::ProcessContextReplacing<float> (theirs));
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i))
                        << numChannels << " channels, silent " << silent << ", block " << block << ", sample " << i;
        }
    }
}
