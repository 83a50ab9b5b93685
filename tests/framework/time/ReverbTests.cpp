/*
 * Checks the chain's reverb effect on its own, then compares FreeverbCore with juce::Reverb. The
 * effect tests send an impulse or noise through a LoneEffect and look at the tail that is left.
 * For the comparison a ReverbPair passes the same sequence of calls to both reverbs and gathers
 * the largest difference and the reference's peak over its runs, so that one script can mix sample
 * rates, parameters, resets and block sizes and still be judged by a single bound at its end.
 */
#include "EffectTestSupport.h"

#include "framework/effects/reverb/MorphReverb.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

namespace
{
juce::ValueTree reverbElement()
{
    // Dry at 0 leaves only the reverb in the output, so whatever a test finds there is tail.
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
        // Samples 1600 to 9599, well past the impulse at 0, so a block that passes unchanged
        // leaves this copy silent.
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
        // run works in place, so without this the last second's output would be fed back in as new
        // input.
        buffer.clear();
        lone.run (buffer);
    }
    // A room held at 1 decays slowly but does not grow.
    EXPECT_LT (signals::peak (buffer), 1.0f);
    EXPECT_TRUE (signals::allFinite (buffer));
}

//==============================================================================
// FreeverbCore against the reverb it replaces, juce::Reverb, fed the same calls: the same arithmetic
// in the same order, so the outputs are expected to agree exactly; the tolerance (1e-6 of the
// reference's peak) only leaves room for a compiler that fuses a multiply and an add differently.
namespace
{
struct ReverbPair
{
    juce::Reverb reference;
    FreeverbCore core;
    // Both grow over a whole script and are not cleared by reset, so an early difference still
    // counts at the end.
    float maxDifference = 0.0f, referencePeak = 0.0f;

    void setSampleRate (double rate)
    {
        reference.setSampleRate (rate);
        core.setSampleRate (rate);
    }

    void setParameters (const juce::Reverb::Parameters& parameters)
    {
        reference.setParameters (parameters);
        core.setParameters (parameters);
    }

    void reset()
    {
        reference.reset();
        core.reset();
    }

    /** Runs the buffer through both in blocks of blockSize; one channel is processed as mono. */
    void run (const juce::AudioBuffer<float>& source, int blockSize)
    {
        // Both reverbs overwrite what they are given, so each gets its own copy of the source.
        auto expected = source, actual = source;
        const bool stereo = source.getNumChannels() == 2;
        for (int start = 0; start < source.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, source.getNumSamples() - start);
            if (stereo)
            {
                reference.processStereo (expected.getWritePointer (0, start), expected.getWritePointer (1, start), length);
                core.processStereo (actual.getWritePointer (0, start), actual.getWritePointer (1, start), length);
            }
            else
            {
                reference.processMono (expected.getWritePointer (0, start), length);
                core.processMono (actual.getWritePointer (0, start), length);
            }
        }
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
            {
                maxDifference = juce::jmax (maxDifference, std::abs (expected.getSample (ch, i) - actual.getSample (ch, i)));
                referencePeak = juce::jmax (referencePeak, std::abs (expected.getSample (ch, i)));
            }
    }
};

juce::AudioBuffer<float> impulseBuffer (int numChannels, int numSamples)
{
    auto buffer = signals::make (numChannels, numSamples);
    signals::impulse (buffer, 3);
    return buffer;
}

juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, juce::int64 seed)
{
    auto buffer = signals::make (numChannels, numSamples);
    signals::noise (buffer, seed, 0.5f);
    return buffer;
}

juce::Reverb::Parameters reverbParameters (float room, float damp, float wet, float dry, float width, float freeze = 0.0f)
{
    juce::Reverb::Parameters parameters;
    parameters.roomSize = room;
    parameters.damping = damp;
    parameters.wetLevel = wet;
    parameters.dryLevel = dry;
    parameters.width = width;
    // juce::Reverb takes a freezeMode of 0.5 or more as frozen, so 0.7 freezes as 1 does.
    parameters.freezeMode = freeze;
    return parameters;
}
} // namespace

TEST (FreeverbCore, MatchesJuceReverbOnImpulseNoiseSilenceAndEveryChange)
{
    struct Case
    {
        const char* name;
        std::function<void (ReverbPair&)> script;
    };
    const std::vector<Case> cases {
        { "impulse, default parameters, 48 kHz",
          [] (ReverbPair& pair) {
              // No setParameters call, so both run on the defaults they were built with.
              pair.setSampleRate (48000.0);
              pair.run (impulseBuffer (2, 96000), 512);
          } },
        { "noise then its tail into silence, odd and oversized blocks",
          [] (ReverbPair& pair) {
              pair.setSampleRate (44100.0);
              pair.setParameters (reverbParameters (0.9f, 0.2f, 0.5f, 0.3f, 0.7f));
              // Blocks of one sample, of an odd 7 and of 2000 test that the split doesn't matter
              // to the match. The silence after them is about 4.5 s at 44.1 kHz, long enough to
              // follow the tail far down.
              pair.run (noiseBuffer (2, 20000, 4), 1);
              pair.run (noiseBuffer (2, 20000, 5), 7);
              pair.run (noiseBuffer (2, 20000, 6), 2000);
              pair.run (signals::make (2, 200000), 513);
          } },
        { "silence from the start",
          [] (ReverbPair& pair) {
              pair.setSampleRate (48000.0);
              pair.run (signals::make (2, 48000), 512);
          } },
        { "parameters changed mid-stream, freeze on and off, while gliding",
          [] (ReverbPair& pair) {
              pair.setSampleRate (48000.0);
              // The third and fifth steps freeze and the ones after them thaw, so both directions
              // are crossed with sound still in the lines.
              const juce::Reverb::Parameters steps[] = {
                  reverbParameters (0.8f, 0.4f, 0.33f, 0.4f, 1.0f), reverbParameters (0.3f, 0.9f, 1.0f, 0.0f, 0.0f),
                  reverbParameters (1.0f, 0.0f, 0.6f, 0.5f, 0.5f, 1.0f), reverbParameters (0.5f, 0.5f, 0.2f, 1.0f, 0.25f),
                  reverbParameters (0.1f, 1.0f, 0.9f, 0.1f, 1.0f, 0.7f), reverbParameters (0.95f, 0.3f, 0.4f, 0.6f, 0.9f) };
              juce::int64 seed = 10;
              for (const auto& step : steps)
              {
                  pair.setParameters (step);
                  pair.run (noiseBuffer (2, 300, seed++), 64); // a change inside the 10 ms glide of the last
                  pair.run (noiseBuffer (2, 9000, seed++), 480);
              }
          } },
        { "mono and stereo blocks, a reset, then a new sample rate",
          [] (ReverbPair& pair) {
              pair.setSampleRate (48000.0);
              pair.setParameters (reverbParameters (0.7f, 0.3f, 0.5f, 0.0f, 1.0f));
              // Mono, then stereo, then mono again on one pair: state left by one kind of block is
              // carried into the next and has to match there too.
              pair.run (noiseBuffer (1, 10000, 20), 256);
              pair.setParameters (reverbParameters (0.6f, 0.5f, 0.8f, 0.2f, 0.3f));
              pair.run (noiseBuffer (2, 10000, 21), 256);
              pair.run (noiseBuffer (1, 3000, 22), 100);
              // With the lines emptied, the impulse response that follows would show any remainder
              // that only one of the two kept.
              pair.reset();
              pair.run (impulseBuffer (2, 30000), 512);
              // The rate changes come without a reset, so sizing the lines anew has to leave both
              // in the same state.
              pair.setSampleRate (96000.0);
              pair.run (noiseBuffer (2, 40000, 23), 1024);
              pair.setSampleRate (22050.0);
              pair.run (impulseBuffer (2, 30000), 333);
              pair.setSampleRate (8000.0);
              pair.run (noiseBuffer (2, 20000, 24), 512);
          } },
    };

    for (const auto& testCase : cases)
    {
        // A new pair for each case, so no state or peak carries over.
        ReverbPair pair;
        testCase.script (pair);
        // For the silent case the peak is 0 and so is the bound: no difference at all is allowed.
        EXPECT_LE (pair.maxDifference, 1.0e-6f * pair.referencePeak) << testCase.name;
        // Catches a script whose reference stayed silent, where the comparison would prove little.
        // std::string makes this compare text; two const char pointers would compare addresses.
        if (std::string (testCase.name) != "silence from the start")
            EXPECT_GT (pair.referencePeak, 0.01f) << testCase.name;
        else
            EXPECT_EQ (pair.referencePeak, 0.0f);
    }
}

TEST (FreeverbCore, AVeryLowSampleRateKeepsEveryDelayAtLeastOneSampleLong)
{
    // JUCE's reverb would size its all-passes to no samples below about 200 Hz and divide by zero.
    for (const auto rate : { 100.0, 1.0, 0.0, -5.0, std::numeric_limits<double>::quiet_NaN() })
    {
        // FreeverbCore runs alone here, since the reference can't take these rates; finite output
        // is what is asked of it.
        FreeverbCore core;
        core.setSampleRate (rate);
        auto buffer = noiseBuffer (2, 1000, 3);
        core.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
        EXPECT_TRUE (signals::allFinite (buffer)) << rate;
    }
}
