/*
 * Checks the convolution effects by feeding them a unit impulse and reading the taps back out of
 * the block. Each test writes short two-tap responses to temporary files or into the resource
 * index, names them in an element tree, builds the effect from it and prepares it. It then runs
 * blocks until the background loader's result has reached the engines, and more silence where gain
 * ramps or cross-fades must end before levels are compared. The responses differ in length and in
 * the place of their late tap, so both the size and the output show which engine is at work.
 */
#include "tests/framework/convolution/AudioTestFiles.h"
#include "tests/framework/engine/EngineFixture.h"

#include "framework/core/ResourceIndex.h"
#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/convolution/MorphMultiConvo.h"
#include "framework/effects/convolution/MorphMultiConvoSC.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
using State = BackgroundAudioLoader::State;

// A response of two taps, 1 at sample 0 and 0.5 at sample `lateTap`; The engine normalises it to
// 0.125 / sqrt (1.25) at sample 0.
constexpr float firstTap = 0.125f / 1.118034f;

// The buffer ends on the late tap, so a loaded response has lateTap + 1 samples: twoTaps (10)
// shows up as a response size of 11.
juce::AudioBuffer<float> twoTaps (int lateTap)
{
    return sparseAudio (1, lateTap + 1, { { 0, 0, 1.0f }, { 0, lateTap, 0.5f } });
}

// Callers add the response names and the position to this tree before they construct the effect
// from it.
juce::ValueTree effectElement (const juce::Identifier& type, float mix)
{
    juce::ValueTree element (ChainIds::Effect);
    element.setProperty (ChainIds::Type, type.toString(), nullptr);
    element.setProperty (ChainIds::OnMacro, 1, nullptr);
    element.setProperty (ChainIds::mix, mix, nullptr);
    return element;
}

// The buffer is cleared in every round because the effect writes its output into it; without that,
// the next block would take the last output as its input. At 48 kHz, 30 blocks of 512 samples last
// 0.32 s.
template <typename Effect>
void processSilence (Effect& effect, int numBlocks = 1)
{
    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < numBlocks; ++i)
    {
        buffer.clear();
        processBlock (effect, buffer);
    }
}

// Engines count from 0 here, while the file identifiers count from 1: engine 0 holds ConvoFile1.
int irSizeOf (MorphMultiConvo& effect, int engine)
{
    return effect.processor.getEngine (engine).getCurrentResponseSize();
}

/** The response of the effect to a unit impulse, in one 512-sample block. */
template <typename Effect>
juce::AudioBuffer<float> impulseResponseOf (Effect& effect)
{
    // With the impulse at sample 0, output sample n is the response's tap n. The gains must have
    // settled first, or the taps come out scaled by a ramp still under way.
    auto buffer = signals::make (2, 512);
    signals::impulse (buffer, 0);
    processBlock (effect, buffer);
    return buffer;
}
} // namespace

TEST (MultiConvo, ThePositionPicksTheNeighbouringPairAndThePlaceBetweenThem)
{
    struct Case
    {
        float position;
        int first, second;
        float t;
    };
    // The pairs meet at 0.33 and 0.66, and a position on a boundary belongs to the upper pair with
    // t = 0. The last stretch is 0.34 wide, not 0.33, so that it ends at 1. For 0.5, t = (0.5 -
    // 0.33) / 0.33 = 0.515; for 1.34, t = (1.34 - 0.66) / 0.34 = 2.
    const Case cases[] = {
        { 0.0f, 0, 1, 0.0f },  { 0.165f, 0, 1, 0.5f }, { 0.33f, 1, 2, 0.0f },  { 0.5f, 1, 2, 0.5151515f },
        { 0.66f, 2, 3, 0.0f }, { 1.0f, 2, 3, 1.0f },   { -0.33f, 0, 1, -1.0f }, // not clamped
        { 1.34f, 2, 3, 2.0f },
    };

    for (const auto& c : cases)
    {
        const auto pair = MultiConvolutionProcessor::pairFor (c.position);
        EXPECT_EQ (pair.first, c.first) << c.position;
        EXPECT_EQ (pair.second, c.second) << c.position;
        EXPECT_NEAR (pair.t, c.t, 1.0e-5f) << c.position;
    }
}

TEST (MultiConvo, MorphsBetweenItsResponsesAndClearsAnEngineOnceWhenItLeavesThePair)
{
    ChainParameters parameters;
    // Declared before the effect and so destroyed after it: the folder outlasts the effect that
    // reads from it.
    TemporaryAudioFolder files;
    auto element = effectElement (ChainIds::MultiConvo, 1.0f);
    element.setProperty (ChainIds::time, 0.0f, nullptr);
    const juce::Identifier* names[] = { &ChainIds::ConvoFile1, &ChainIds::ConvoFile2, &ChainIds::ConvoFile3, &ChainIds::ConvoFile4 };
    for (int k = 0; k < 4; ++k) // engine k's late tap at 10 (k + 1)
        element.setProperty (*names[k], files.writeWav ("ir" + juce::String (k) + ".wav", twoTaps (10 * (k + 1)), 48000.0), nullptr);

    MorphMultiConvo effect (parameters.essentials, element);
    effect.prepare ({ 48000.0, 512, 2 });
    // Prepare has built all four responses.
    ASSERT_TRUE (runUntil ([&] { processSilence (effect); }, [&] { return irSizeOf (effect, 0) == 11 && irSizeOf (effect, 1) == 21; }));
    processSilence (effect, 30); // past the 0.2 s gain ramps and the cross-fades

    // At 0 only engine 1 is heard.
    EXPECT_FLOAT_EQ (effect.processor.getEngineGain (0), 1.0f);
    // The second engine is in the pair at position 0 too, but with t = 0 its share is nothing.
    EXPECT_FLOAT_EQ (effect.processor.getEngineGain (1), 0.0f);
    auto response = impulseResponseOf (effect);
    EXPECT_NEAR (response.getSample (0, 0), firstTap, 1.0e-5f);
    EXPECT_NEAR (response.getSample (0, 10), 0.5f * firstTap, 1.0e-5f);
    // Sample 20 is the second engine's late tap; it would show here if that engine leaked into the
    // output.
    EXPECT_NEAR (response.getSample (0, 20), 0.0f, 1.0e-5f);

    // A jump to 0.9: engines 3 and 4 ramp in from their last gains, 1 and 2 stop at once and are
    // cleared once.
    setAttribute (effect, ChainIds::time, 0.9f);
    processSilence (effect);
    EXPECT_TRUE (effect.processor.isEngineCleared (0));
    EXPECT_TRUE (effect.processor.isEngineCleared (1));
    // The third engine belongs to the new pair (2, 3), so it must keep its state.
    EXPECT_FALSE (effect.processor.isEngineCleared (2));
    ASSERT_TRUE (runUntil ([&] { processSilence (effect); }, [&] { return irSizeOf (effect, 2) == 31 && irSizeOf (effect, 3) == 41; }));
    processSilence (effect, 30);

    // t = 0.24 / 0.34 = 0.706. The late taps therefore come out at about 0.0164 for the third
    // engine (sample 30) and 0.0395 for the fourth (sample 40). Sample 0 stays at the full first
    // tap, because both engines have one there and their shares add up to 1.
    const auto t = (0.9f - 0.66f) / 0.34f;
    response = impulseResponseOf (effect);
    EXPECT_NEAR (response.getSample (0, 0), firstTap, 1.0e-5f);
    EXPECT_NEAR (response.getSample (0, 10), 0.0f, 1.0e-5f);
    EXPECT_NEAR (response.getSample (0, 30), 0.5f * firstTap * (1.0f - t), 1.0e-5f);
    EXPECT_NEAR (response.getSample (0, 40), 0.5f * firstTap * t, 1.0e-5f);
}

TEST (MultiConvo, AnEngineWithoutAResponseTakesPartInTheMorphWithTheInputUnchanged)
{
    ChainParameters parameters;
    TemporaryAudioFolder files;
    auto element = effectElement (ChainIds::MultiConvo, 1.0f);
    element.setProperty (ChainIds::time, 0.165f, nullptr); // halfway between engines 1 and 2
    element.setProperty (ChainIds::ConvoFile1, files.writeWav ("one.wav", twoTaps (10), 48000.0), nullptr);

    MorphMultiConvo effect (parameters.essentials, element);
    effect.prepare ({ 48000.0, 512, 2 });
    // Only the first engine has a file, so it alone is waited for.
    ASSERT_TRUE (runUntil ([&] { processSilence (effect); }, [&] { return irSizeOf (effect, 0) == 11; }));
    processSilence (effect, 30);

    const auto response = impulseResponseOf (effect);
    // Half of the first engine's tap plus half of the untouched impulse: 0.0559 + 0.5 = 0.5559.
    EXPECT_NEAR (response.getSample (0, 0), 0.5f * firstTap + 0.5f, 1.0e-5f);
    // Read from the right channel, which the one-channel response must feed as well: half of the
    // late tap, 0.5 * 0.0559 = 0.028.
    EXPECT_NEAR (response.getSample (1, 10), 0.25f * firstTap, 1.0e-5f);
}

TEST (MultiConvoSC, HoldsItsFourResponsesAndPassesTheAudioUnchangedWhateverTheMix)
{
    ChainParameters parameters;
    TemporaryAudioFolder files;

    for (auto mix : { 0.0f, 0.5f, 1.0f })
    {
        auto element = effectElement (ChainIds::MultiConvoSC, mix);
        const juce::Identifier* names[] = { &ChainIds::ConvoFile1, &ChainIds::ConvoFile2, &ChainIds::ConvoFile3,
                                            &ChainIds::ConvoFile4 };
        for (int k = 0; k < 4; ++k)
            element.setProperty (*names[k], files.writeWav ("sc" + juce::String (k) + ".wav", twoTaps (5 + k), 48000.0), nullptr);

        MorphMultiConvoSC effect (parameters.essentials, element);
        effect.prepare ({ 48000.0, 512, 2 });

        juce::AudioBuffer<float> buffer (2, 512), input (2, 512);
        ASSERT_TRUE (runUntil (
            [&]
            {
                signals::noise (buffer, 5, 0.5f);
                // Copied before processing, which overwrites the buffer. The comparison is exact
                // and made in every round, so it also covers blocks that run before all the
                // responses are in.
                input.makeCopyOf (buffer);
                processBlock (effect, buffer);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
            },
            [&]
            {
                for (int k = 0; k < 4; ++k)
                    if (! effect.getEngine (k).hasResponse())
                        return false;
                return true;
            }))
            << "mix " << mix;
    }
}

//==============================================================================
namespace
{
/** Registers a test response in the process-wide resource index once; its bytes live for the run. */
void registerEmbeddedResponse()
{
    static const auto bytes = wavBytes (twoTaps (4), 48000.0);
    // The initialiser of a local static runs on the first call only, so later calls add no second
    // entry under the same names. The bytes are declared above it because the entry keeps hold of
    // their address and size.
    static const bool registered = []
    {
        auto* index = BinaryDataWrapper::getInstance();
        index->addEntry ({ "Convo_Test_IR_wav", "Convo Test IR.wav", static_cast<const char*> (bytes.getData()),
                           static_cast<int> (bytes.getSize()) });
        // An entry that exists but has no bytes: finding the name is not enough for a load to
        // succeed.
        index->addEntry ({ "Empty_Resource_wav", "Empty Resource.wav", nullptr, 0 });
        return true;
    }();
    juce::ignoreUnused (registered);
}
} // namespace

TEST (ConvolutionResources, EmbeddedResponsesAreFoundByTheirOriginalFileName)
{
    registerEmbeddedResponse();
    ChainParameters parameters;

    struct Case
    {
        const char* what;
        juce::String convoFile;
        bool ignoreCase;
        bool loads;
    };
    // The path case loads because its last part matches once case is ignored. The other absolute
    // path ends in the exact name, yet fails with exact matching, since the whole string is
    // compared.
    const Case cases[] = {
        { "exact name", "Convo Test IR.wav", false, true },
        { "case differs", "convo test ir.WAV", false, false },
        { "a resource without data", "Empty Resource.wav", false, false },
        { "a full path, file name compared ignoring case", "C:\\Users\\someone\\IRs\\CONVO TEST IR.wav", true, true },
        { "an absolute path is no resource name", "/home/someone/Convo Test IR.wav", false, false },
    };

    for (const auto& c : cases)
    {
        auto element = effectElement (ChainIds::Convolution, 1.0f);
        element.setProperty (ChainIds::ConvoFile, c.convoFile, nullptr);
        MorphConvolution effect (parameters.essentials, element);
        // Both switches are set before prepare, so that they already hold when the name is looked
        // up.
        effect.loadFromBinaryData = true;
        effect.matchFileNameIgnoringCase = c.ignoreCase;
        effect.prepare ({ 48000.0, 512, 2 });

        const auto expected = c.loads ? State::loaded : State::failed;
        // Success and failure are both end states of the loader, so each case waits for the one it
        // expects.
        ASSERT_TRUE (runUntil ([&] { processSilence (effect); },
                               [&] { return effect.processor.getLoader().getState (0) == expected; }))
            << c.what;
        EXPECT_EQ (effect.getLoadFault().isEmpty(), c.loads) << c.what;

        if (c.loads)
        {
            // A loaded state concerns the loader; the engine has the response only once its size
            // reads 5, which is twoTaps (4).
            ASSERT_TRUE (runUntil ([&] { processSilence (effect); },
                                   [&] { return effect.processor.getEngine().getCurrentResponseSize() == 5; }));
            processSilence (effect, 20);
        }

        // A name that yields nothing leaves the wet signal silent (the mix is fully wet).
        const auto response = impulseResponseOf (effect);
        // A name that failed gives 0 here, whereas an engine of the multi effect that was given no
        // name passes its input on.
        EXPECT_NEAR (response.getSample (0, 0), c.loads ? firstTap : 0.0f, 1.0e-5f) << c.what;
    }
}
