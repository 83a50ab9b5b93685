/*
 * Checks the test product from three sides: through its processor as a host would drive it,
 * through the static level tap on its own, and as a built bundle loaded by a separate host
 * program. The fixture gives each test a new processor that knows its rate and block size but is
 * not yet prepared. A test usually sets parameters, calls prepare() and then sends signals through
 * run(), which works in place, so a test that needs the input afterwards keeps a copy. Where two
 * settings are compared, a second processor is built beside the fixture's.
 */
#include "TestbedProcessor.h"

#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/Signals.h"
#include "tests/support/StateBlob.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#if defined(__SSE2__)
 #include <xmmintrin.h>
#endif

using namespace orvane::test;

namespace
{
// At this rate a 1000 Hz sine has a period of 48 samples, so a block of 256 holds more than five
// periods and its peak reaches the level of the sine.
constexpr double rate = 48000.0;
constexpr int block = 256;

/** Counts the latency changes the processor tells its host about. */
struct LatencyWatcher final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // The same callback also reports other kinds of change, which must not be counted here.
        if (details.latencyChanged)
            ++changes;
    }
    int changes = 0;
};

class Testbed : public ::testing::Test
{
protected:
    // Sets the details without calling prepareToPlay, so that a test can choose its parameters
    // before prepare().
    Testbed() { processor.setRateAndBufferSizeDetails (rate, block); }

    testbed::TestbedPlugin& plugin() { return processor.getPlugin(); }
    // The id must be one of the layout's: an unknown one makes getParameter return null, which is
    // dereferenced here.
    juce::RangedAudioParameter& parameter (const char* id) { return *plugin().state->getParameter (id); }
    // Notifies listeners as well, so that the "DriveOn" switch and the gain link react as they do
    // to automation.
    void set (const char* id, float normalised) { parameter (id).setValueNotifyingHost (normalised); }
    float value (const char* id) { return parameter (id).getValue(); }

    void prepare (int maximumBlock = block) { processor.prepareToPlay (rate, maximumBlock); }

    /** Runs the buffer through the processor in blocks of the given size. */
    void run (juce::AudioBuffer<float>& buffer, int blockSize = block)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            // The last piece may be shorter: 600 samples in blocks of 256 run as 256, 256 and 88.
            const auto n = std::min (blockSize, buffer.getNumSamples() - start);
            // Refers to the caller's samples without copying them, so the processed audio lands in
            // the caller's buffer.
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            processor.processBlock (piece, midi);
        }
    }

    testbed::TestbedProcessor processor;
};
} // namespace

TEST_F (Testbed, ConstructionRunsTheWholeProtocol)
{
    auto& p = plugin();
    // Stops the test here on null, because the checks below go through this pointer.
    ASSERT_NE (p.chain, nullptr);
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    EXPECT_EQ (p.chain->getNumEffects(), 4);
    EXPECT_EQ (p.chain->effectSwitches.size(), 1);
    EXPECT_EQ (p.chain->analogers.size(), 1);
    EXPECT_FALSE (p.chain->isDeferred());
    // Effect 2 has no entry of its own in the order, as it runs inside the switch.
    EXPECT_EQ (p.chainOrder, (std::vector<int> { 0, 1, 0, 3 })) << "an empty piece reads as 0";
    EXPECT_NE (dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (1)), nullptr);

    const juce::StringArray expectedIds { "Bypass", "Blend", "Input", "Output", "Drive", "DriveOn", "AutoGain", "Oversampling" };
    ASSERT_EQ (processor.getParameters().size(), expectedIds.size());
    // The sizes were asserted equal first, so the index is valid in both lists. Hosts see
    // parameters by position, which is why the order is checked and not just the presence.
    for (int i = 0; i < expectedIds.size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[i])->paramID, expectedIds[i]);

    EXPECT_EQ (processor.getBypassParameter(), &parameter ("Bypass"));
    EXPECT_EQ (p.macroParameters.size(), 4);
    EXPECT_EQ (p.switchParameters[1]->paramID, "DriveOn");
    EXPECT_NE (p.autoGain, nullptr);
    EXPECT_EQ (p.processSteps.size(), 4u);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // Construction alone must leave the first factory preset in place, named both in the manager
    // and in the state tree, with nothing marked as changed.
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_EQ (p.state->state.getProperty ("Preset").toString(), "Default");
    EXPECT_TRUE (p.presetManager->defaultPreset.isValid());
    EXPECT_FALSE (p.presetManager->dirty.load());
    EXPECT_NEAR (value ("Drive"), 0.3f, 1.0e-6f);
    EXPECT_EQ (p.settings->getPresetFolder().getFileName(), "Orvane Testbed");
    EXPECT_EQ (p.settings->getPresetFolder().getParentDirectory().getFileName(), "Orvane Tulpex");
}

TEST_F (Testbed, PrepareFindsEveryDistortionAndItsLatency)
{
    set ("Oversampling", 1.0f);
    prepare();
    auto& p = plugin();

    // The list holds chain indices and includes the distortion inside the switch.
    EXPECT_EQ (p.distortionIndices, (std::vector<int> { 1, 2 }));
    auto* drive = dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (2));
    ASSERT_NE (drive, nullptr);
    EXPECT_GT (p.oversamplingLatency, 0);
    // The plug-in keeps the latency of a single distortion; doubling it for two in series is left
    // to computeLatencySamples.
    EXPECT_EQ (p.oversamplingLatency, drive->getOversamplingLatencySamples());
    EXPECT_TRUE (drive->oversamplingRequested.load());

    prepare();
    EXPECT_EQ (p.distortionIndices.size(), 2u) << "a second prepare rebuilds the list";
}

TEST_F (Testbed, LatencyIsReportedOncePerChange)
{
    LatencyWatcher watcher;
    // Added before prepare(), so that a latency change announced there would be counted too.
    processor.addListener (&watcher);
    prepare();
    const auto latency = plugin().oversamplingLatency;
    auto buffer = signals::make (2, block);

    run (buffer);
    run (buffer);
    EXPECT_EQ (watcher.changes, 0);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // The new latency is checked after a block has run. The second block must not announce it
    // again, so the count stays at 1.
    set ("Oversampling", 1.0f);
    run (buffer);
    run (buffer);
    EXPECT_EQ (processor.getLatencySamples(), 2 * latency) << "both distortions in series";
    EXPECT_EQ (watcher.changes, 1);

    // Leaves one distortion in the path, which halves the latency and counts as a second change.
    set ("DriveOn", 0.0f);
    run (buffer);
    EXPECT_EQ (processor.getLatencySamples(), latency);
    EXPECT_EQ (watcher.changes, 2);

    set ("Oversampling", 0.0f);
    run (buffer);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (watcher.changes, 3);
    // The watcher is a local of this test and the processor outlives it, so it must be taken off
    // the listener list first.
    processor.removeListener (&watcher);
}

TEST_F (Testbed, BypassAndZeroBlendGiveTheInputDelayedByTheReportedLatency)
{
    struct Case { float oversampling, driveOn, bypass, blend; };
    // The first three cases bypass the product, with none, two and one oversampled distortion. The
    // last leaves bypass off and relies on a "Blend" of 0. In the third, "Blend" at 0.4 must have
    // no effect under bypass.
    for (const auto c : { Case { 0, 1, 1, 1 }, Case { 1, 1, 1, 1 }, Case { 1, 0, 1, 0.4f }, Case { 1, 1, 0, 0 } })
    {
        // A new processor for each case, so that no delay line or smoothed value carries over from
        // the case before.
        testbed::TestbedProcessor fresh;
        fresh.setRateAndBufferSizeDetails (rate, block);
        auto& p = fresh.getPlugin();
        // "Drive" is high in each case, so that processed signal leaking into the output would
        // stand out from the input.
        for (const auto& [id, v] : { std::pair { "Oversampling", c.oversampling }, { "DriveOn", c.driveOn },
                                     { "Bypass", c.bypass }, { "Blend", c.blend }, { "Drive", 0.9f } })
            p.state->getParameter (id)->setValueNotifyingHost (v);
        fresh.prepareToPlay (rate, block);

        auto input = signals::make (2, 32 * block);
        signals::noise (input, 21, 0.5f);
        auto output = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < output.getNumSamples(); start += block)
        {
            juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, start, block);
            fresh.processBlock (piece, midi);
        }

        const auto latency = fresh.getLatencySamples();
        // With oversampling and the drive on this is 1 * 2 * the latency of one distortion;
        // without oversampling the product is 0.
        EXPECT_EQ (latency, static_cast<int> (c.oversampling) * (c.driveOn > 0 ? 2 : 1) * p.oversamplingLatency);
        EXPECT_TRUE (compareDelayed (input, output, latency).within (1.0e-6f))
            << "oversampling " << c.oversampling << " drive " << c.driveOn << " bypass " << c.bypass
            << ": error " << compareDelayed (input, output, latency).maxError;
        if (latency > 0)
        {
            // Noise does not match itself one sample later, so this failing match shows that the
            // comparison above can tell a wrong delay from the right one.
            EXPECT_FALSE (compareDelayed (input, output, latency + 1).within (1.0e-3f));
        }
    }
}

TEST_F (Testbed, BlendMixesDryAndProcessed)
{
    set ("Drive", 1.0f);
    prepare();
    auto input = signals::make (2, 16 * block);
    signals::sine (input, 220.0, rate, 0.8f);

    auto processed = input;
    // "Blend" is still at its default of 1 here, which makes this the fully processed signal.
    run (processed);

    set ("Blend", 0.5f);
    // The half blend runs on a second processor from a fresh start, so both runs begin in the same
    // state.
    testbed::TestbedProcessor half;
    half.setRateAndBufferSizeDetails (rate, block);
    for (const auto& [id, v] : { std::pair { "Drive", 1.0f }, { "Blend", 0.5f } })
        half.getPlugin().state->getParameter (id)->setValueNotifyingHost (v);
    half.prepareToPlay (rate, block);
    auto mixed = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < mixed.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> piece (mixed.getArrayOfWritePointers(), 2, start, block);
        half.processBlock (piece, midi);
    }

    float worst = 0.0f;
    // Starts at sample 2048, so that differences while the processors settle do not count.
    // Oversampling is off and the latency 0, so the three signals line up: an input of 0.8 and a
    // processed 0.6 must mix to 0.7.
    for (int i = 8 * block; i < input.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (mixed.getSample (0, i) - 0.5f * (input.getSample (0, i) + processed.getSample (0, i))));
    EXPECT_LT (worst, 1.0e-5f);
    // A silent processed signal could satisfy the mix check too, so it is ruled out here.
    EXPECT_GT (signals::rms (processed, 0) / signals::rms (input, 0), 0.0f);
}

TEST_F (Testbed, MonoInputIsCopiedToBothOutputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout has to be in place before prepare(), after which the plug-in is expected to know
    // that its input is mono.
    ASSERT_TRUE (processor.setBusesLayout (layout));
    // Bypass keeps the effects out of the output, which allows exact comparison below.
    set ("Bypass", 1.0f);
    prepare();
    EXPECT_TRUE (plugin().monoInput.load());

    auto input = signals::make (2, 4 * block);
    signals::noise (input, 5, 0.5f);
    auto buffer = input;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (1, i, 0.9f); // what the host leaves in an output-only channel
    run (buffer);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Asserts rather than expects, so that a fault stops at its first sample instead of being
        // reported for each one.
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << i;
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (0, i)) << i;
    }

    // Turns the same layout into mono to mono, which is allowed, and then into stereo to mono,
    // which is not. Both are only asked about and not applied.
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
}

TEST_F (Testbed, MetersPublishTheirTenBlockMeanEveryTenthBlock)
{
    prepare();
    auto& p = plugin();
    // The meters measure while such an object exists, so it has to live through the whole loop.
    const orvane::MeterReading reading (p);
    auto silence = signals::make (2, block);
    auto loud = signals::make (2, block);
    signals::sine (loud, 1000.0, rate, 0.5f);
    // Halves the right channel, so that left and right can be told apart and the left is the
    // larger side.
    loud.applyGain (1, 0, block, 0.5f);

    std::vector<float> published;
    // Counts from 1 to match the block numbers in the messages; block n is stored at published[n -
    // 1].
    for (int i = 1; i <= 20; ++i)
    {
        auto buffer = i == 3 ? loud : silence;
        run (buffer);
        if (i == 3)
        {
            // The side values follow the block just run, while the level waits for its tenth
            // block.
            EXPECT_NEAR (p.inputMeter.left.load(), 0.5f, 1.0e-3f);
            EXPECT_NEAR (p.inputMeter.right.load(), 0.25f, 1.0e-3f);
        }
        published.push_back (p.inputMeter.level.load());
    }

    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (published[(size_t) i], 0.0f) << "block " << i + 1;
    // The mean of ten peaks with one at 0.5 and nine at 0 is 0.5 / 10 = 0.05.
    EXPECT_NEAR (published[9], 0.05f, 1.0e-4f) << "one loud block in ten: a tenth of the larger side's peak";
    for (int i = 10; i < 19; ++i)
        EXPECT_EQ (published[(size_t) i], published[9]) << "unchanged until the next tenth block";
    // Block 20 publishes the mean of blocks 11 to 20, which are silent.
    EXPECT_NEAR (published[19], 0.0f, 1.0e-6f) << "the loud block has left the window";
    EXPECT_GT (p.outputMeter.level.load() + published[9], 0.0f);
}

TEST_F (Testbed, MetersMeasureOnlyWhileSomethingReadsThem)
{
    prepare();
    auto& p = plugin();
    auto loud = signals::make (2, block);
    signals::sine (loud, 1000.0, rate, 0.5f);
    const auto silence = signals::make (2, block);
    const auto runBlocks = [this] (const juce::AudioBuffer<float>& input, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // run() overwrites its buffer, so each round starts from a new copy of the input.
            auto buffer = input;
            run (buffer);
        }
    };
    const auto expectClear = [&p] (const char* when)
    {
        for (const auto* meter : {&p.inputMeter, &p.outputMeter})
            for (const auto* value : {&meter->left, &meter->right, &meter->level})
                EXPECT_EQ (value->load(), 0.0f) << when;
    };

    // Twenty blocks are enough for two averages, so a meter that measured unread would show a
    // level here.
    runBlocks (loud, 20);
    EXPECT_FALSE (p.metersAreRead());
    expectClear ("with nothing reading them, nothing is measured");

    {
        const orvane::MeterReading reading (p);
        EXPECT_TRUE (p.metersAreRead());
        runBlocks (loud, 10);
        EXPECT_NEAR (p.inputMeter.left.load(), 0.5f, 1.0e-3f);
        EXPECT_GT (p.outputMeter.left.load(), 0.1f);
        EXPECT_NEAR (p.inputMeter.level.load(), 0.5f, 1.0e-3f) << "ten loud blocks averaged";
        // Stops halfway through the next ten blocks. If these five stayed in the average, five
        // silent blocks would complete it at 5 * 0.5 / 10 = 0.25.
        runBlocks (loud, 5);
    }
    EXPECT_FALSE (p.metersAreRead());
    // Loud audio while nothing reads, which must not find its way into the next reading.
    runBlocks (loud, 20);

    const orvane::MeterReading first (p);
    expectClear ("a new reading starts from clear meters, not from the last levels measured");
    {
        // Ends before the first reading does, so measuring must go on until the last reading is
        // gone.
        const orvane::MeterReading second (p);
        runBlocks (silence, 5);
    }
    EXPECT_TRUE (p.metersAreRead()) << "one reading still lives";
    // Five loud blocks from before would make this at least a quarter.
    EXPECT_LT (p.inputMeter.level.load(), 0.05f) << "the average measured afresh: no block from before the reading is in it";
    // The side values respond to a single block, which shows that the remaining reading still
    // measures.
    runBlocks (loud, 1);
    EXPECT_NEAR (p.inputMeter.left.load(), 0.5f, 1.0e-3f);
}

TEST_F (Testbed, TapOfAMonoBufferFillsBothSides)
{
    // 64 samples cover more than one period of 48, so the peak of 0.3 is in the buffer.
    auto mono = signals::make (1, 64);
    signals::sine (mono, 1000.0, rate, 0.3f);
    orvane::MeterValues values;
    orvane::CommonOrvanePlugin::tapChannelLevels (mono, &values.left, &values.right);
    EXPECT_GT (values.left.load(), 0.25f);
    EXPECT_EQ (values.left.load(), values.right.load());

    // Silence has to bring the values down to 0: the tap stores the peak of the new buffer and
    // does not hold the older, larger one.
    mono.clear();
    orvane::CommonOrvanePlugin::tapChannelLevels (mono, &values.left, &values.right);
    EXPECT_EQ (values.right.load(), 0.0f);
}

TEST (CoreLevelTap, GivesEachChannelsPeakMagnitudeExactlyAsTheMinimumAndMaximumDid)
{
    // The former form of the tap: JUCE's minimum and maximum of the channel, the larger magnitude.
    const auto reference = [] (const juce::AudioBuffer<float>& buffer, int channel)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), buffer.getNumSamples());
        // A lowest sample of -1.0 and a highest of 0.5 give 1.0, so the sign of the peak does not
        // matter.
        return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
    };

    struct Case
    {
        int samples;
        float level;
        bool silent;
    };
    // The lengths include a single sample and several that do not divide by sixteen, so leftover
    // samples count too. The levels range from barely above zero to beyond full scale.
    const Case cases[] = {{512, 0.5f, false}, {1, 0.3f, false}, {7, 1.0e-30f, false}, {333, 3.0f, false}, {45, 0.2f, false}, {512, 0.0f, true}};
    for (const auto& c : cases)
    {
        auto buffer = signals::make (2, c.samples);
        if (! c.silent)
            signals::noise (buffer, c.samples, c.level);
        // At a level of 0.5 this is -1.0. With one sample the index is 0, and in the silent case
        // the value is a negative zero, whose magnitude is still 0.
        buffer.setSample (1, c.samples / 2, -2.0f * c.level); // a negative peak on the right
        orvane::MeterValues values;
        orvane::CommonOrvanePlugin::tapChannelLevels (buffer, &values.left, &values.right);
        EXPECT_EQ (values.left.load(), reference (buffer, 0)) << c.samples << " samples";
        EXPECT_EQ (values.right.load(), reference (buffer, 1)) << c.samples << " samples";
    }

    // An infinity is the peak; a NaN sample is passed over, wherever it falls in a run of sixteen.
    for (const auto place : {3, 40, 66, 88}) // 66: in a run of sixteen past the wide ones; 88 past both
    {
        // 92 samples are five runs of sixteen and twelve left over, so index 88 lies among the
        // leftovers.
        auto odd = signals::make (2, 92);
        odd.setSample (0, place, -std::numeric_limits<float>::infinity());
        odd.setSample (1, place, std::numeric_limits<float>::quiet_NaN());
        // Mirrors the position, 3 to 88 and 40 to 51. As 91 is odd, the two never coincide and the
        // NaN is not overwritten.
        odd.setSample (1, 91 - place, -0.25f);
        orvane::MeterValues values;
        orvane::CommonOrvanePlugin::tapChannelLevels (odd, &values.left, &values.right);
        EXPECT_EQ (values.left.load(), std::numeric_limits<float>::infinity()) << place;
        EXPECT_EQ (values.right.load(), 0.25f) << place;
    }
}

TEST_F (Testbed, AutoGainLinksButAPresetLoadBringsBackWhatWasSaved)
{
    set ("AutoGain", 1.0f);
    // With the link on, "Output" moves opposite to "Input": up 0.1 from 0.5 on one side, down 0.1
    // on the other.
    set ("Input", 0.6f);
    EXPECT_NEAR (value ("Output"), 0.4f, 1.0e-6f);

    set ("Bypass", 1.0f);
    // The preset holds 0.625 and 0.45. Had the link acted during the load, "Output" would have
    // followed "Input" to 0.375.
    ASSERT_TRUE (plugin().presetManager->loadPreset ("Bright"));
    EXPECT_NEAR (value ("Input"), 0.625f, 1.0e-6f);
    EXPECT_NEAR (value ("Output"), 0.45f, 1.0e-6f) << "not the mirror of Input: the link stayed out of the load";
    EXPECT_GE (value ("Bypass"), 0.5f) << "a preset never names Bypass, so it stays";
    EXPECT_GE (value ("Oversampling"), 0.5f);
    EXPECT_EQ (plugin().presetManager->currentPresetName.toString(), "Bright");

    // A restored state comes back as saved too, with the link on in both instances.
    set ("Output", 0.05f); // moves Input to 0.95
    // Leaves the pair at 0.93 and 0.05, which are not mirror images (that would be 0.07), so a
    // restore that went through the link would change one of them.
    set ("Input", 0.93f);  // at 0.91 or above Output stays
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    testbed::TestbedProcessor restored;
    // The link is on before the state arrives, so setting the two gains one after the other could
    // trigger it.
    restored.getPlugin().state->getParameter ("AutoGain")->setValueNotifyingHost (1.0f);
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_NEAR (restored.getPlugin().state->getParameter ("Input")->getValue(), 0.93f, 1.0e-6f);
    EXPECT_NEAR (restored.getPlugin().state->getParameter ("Output")->getValue(), 0.05f, 1.0e-6f);
}

TEST_F (Testbed, StateRoundTripsWithDirtyAndTheClampedEditorSize)
{
    set ("Drive", 0.77f);
    set ("DriveOn", 0.0f);
    plugin().presetManager->dirty = true;
    // The width is above the limit of 1280 and is cut to it; the height lies within 200 to 800 and
    // stays.
    plugin().storeEditorSize (2000, 240);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto xml = StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->getBoolAttribute ("Dirty"));

    // A second instance starts from the defaults, so the values found there can only come from the
    // saved state.
    testbed::TestbedProcessor restored;
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    auto& r = restored.getPlugin();
    EXPECT_NEAR (r.state->getParameter ("Drive")->getValue(), 0.77f, 1.0e-6f);
    EXPECT_LT (r.state->getParameter ("DriveOn")->getValue(), 0.5f);
    EXPECT_TRUE (r.presetManager->dirty.load());
    EXPECT_EQ (r.getEditorSize(), (orvane::EditorSize { 1280, 240 }));

    // Garbage changes nothing; a state without "Width" keeps the editor size.
    const auto before = r.state->getParameter ("Drive")->getValue();
    // The length is given as a number because the literal contains zero bytes, which would end it
    // early if it were measured as a C string.
    const juce::MemoryBlock garbage ("VC2!\x10\x00\x00\x00<Properties", 20);
    restored.setStateInformation (garbage.getData(), static_cast<int> (garbage.getSize()));
    EXPECT_EQ (r.state->getParameter ("Drive")->getValue(), before);
    auto plain = StateBlob::write (juce::XmlElement ("Properties"));
    restored.setStateInformation (plain.getData(), static_cast<int> (plain.getSize()));
    EXPECT_EQ (r.getEditorSize(), (orvane::EditorSize { 1280, 240 }));
    // The flag was true after the first restore, so a state that does not mention it clears it.
    EXPECT_FALSE (r.presetManager->dirty.load());
}

TEST_F (Testbed, FactoryPresetsAreTheHostPrograms)
{
    EXPECT_EQ (processor.getNumPrograms(), 2);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (1), "Bright");
    // There are two programs, so index 7 is out of range and gets a name made from the index plus
    // one.
    EXPECT_EQ (processor.getProgramName (7), "Program 8") << "never an empty name";
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    processor.setCurrentProgram (1);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    // Choosing a program loads its preset into the parameters and does not merely change the
    // index.
    EXPECT_NEAR (value ("Drive"), 0.8f, 1.0e-6f);
}

TEST_F (Testbed, LongBlocksRunInPiecesWithoutAllocating)
{
    set ("Oversampling", 1.0f);
    // Prepared for 128 samples and then given 1000, which cut to that size makes seven pieces of
    // 128 and one of 104.
    prepare (128);
    auto buffer = signals::make (2, 1000);
    signals::noise (buffer, 8, 0.7f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi); // the first block may settle the latency

    for (int i = 0; i < 10; ++i)
    {
        signals::noise (buffer, 9 + i, 0.7f);
        // Starts after the noise is written, so the count covers the processing call alone.
        AllocationGuard guard;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (guard.allocations(), 0u);
    }
    // Checked after the repeated runs: the output must be free of NaN and infinity and must not
    // have fallen silent.
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_GT (signals::peak (buffer), 0.0f);
}

// The process steps run with flush-to-zero and denormals-are-zero set, and the caller's floating-point
// status comes back exactly as it was: with those flags clear, already set (as many hosts leave them)
// or half set, and after a step raised the underflow flag.
TEST_F (Testbed, ProcessStepsFlushDenormalsAndLeaveTheCallersStatusAsItWas)
{
#if defined(__SSE2__)
    // The first mask joins flush-to-zero (0x8000) and denormals-are-zero (0x0040) of the SSE
    // status register. The second covers its six exception flags, which stay set once raised.
    constexpr unsigned int flushFlags = 0x8040, exceptionFlags = 0x3f;
    prepare();
    unsigned int inside = 0;
    orvane::ProcessStep probe;
    probe.kind = 0;
    probe.plainStep = [&inside]
    {
        // Read inside the step, as the flags are expected to be set only while the steps run.
        inside = _mm_getcsr();
        // Volatile keeps the compiler from working out the product in advance, so the
        // multiplication really runs and raises the underflow flag.
        volatile float tiny = 1.0e-30f;
        tiny = tiny * 1.0e-30f; // underflows
    };
    // Added after the product's own steps. It writes to a local through a reference, so it must
    // not run once this test has returned.
    plugin().processSteps.push_back (std::move (probe));

    auto buffer = signals::make (2, block);
    signals::noise (buffer, 3, 0.5f);
    const auto callers = _mm_getcsr();
    // Neither flag, both, and flush-to-zero alone.
    for (const auto flags : {0u, flushFlags, 0x8000u})
    {
        // Clears the exception flags too, so that an underflow left over from the step would show
        // as a difference afterwards.
        _mm_setcsr ((callers & ~(flushFlags | exceptionFlags)) | flags);
        const auto before = _mm_getcsr();
        inside = 0;
        run (buffer);
        const auto after = _mm_getcsr();
        // Put back before the expectations, so that the test framework does not run under the
        // altered floating-point mode.
        _mm_setcsr (callers);
        EXPECT_EQ (inside & flushFlags, flushFlags) << "flags " << flags;
        EXPECT_EQ (after, before) << "flags " << flags;
    }
#endif
}

TEST_F (Testbed, EditorRecordsItsSizeInTheState)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), testbed::TestbedProcessor::defaultWidth);
    // Goes through the editor's resized(), which stores the new size; nothing else here writes the
    // two properties.
    editor->setSize (640, 360);
    EXPECT_EQ (static_cast<int> (plugin().state->state.getProperty ("Width")), 640);
    EXPECT_EQ (static_cast<int> (plugin().state->state.getProperty ("Height")), 360);
    editor.reset();
}

TEST (TestbedBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    // Runs the built plug-in in another process, so this also covers the entry point and the
    // loading that the tests above skip.
    const auto bundle = productBundle();
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("testbed-render.wav");
    juce::String output;
    // Returns the exit code of the host and puts what it printed into the last argument. "Drive"
    // at 0.9 must be listed as 90 %, which goes through the parameter's own text function.
    const auto code = runHost ({ bundle.getFullPathName(), "--list", "--check-state", "--set", "Drive=0.9",
                                 "--output", out.getFullPathName() },
                               output);
    EXPECT_EQ (code, 0) << output;
    EXPECT_TRUE (output.contains ("plugin: Orvane Testbed")) << output;
    EXPECT_TRUE (output.contains ("latency: 0")) << output;
    EXPECT_TRUE (output.contains ("Drive = 90 %")) << output;
    EXPECT_TRUE (output.contains ("programs: 2")) << output;
    EXPECT_TRUE (output.contains ("state: round trip ok")) << output;
    EXPECT_TRUE (out.existsAsFile());
    // The name in the temp folder is fixed, so a file left behind would let the existence check
    // pass on a later run that wrote nothing.
    out.deleteFile();

    juce::String bright;
    EXPECT_EQ (runHost ({ bundle.getFullPathName(), "--preset", "Bright" }, bright), 0) << bright;
    juce::String missing;
    // The host reports a preset it cannot find with an exit code of its own, which sets this apart
    // from other failures.
    EXPECT_EQ (runHost ({ bundle.getFullPathName(), "--preset", "No Such Preset" }, missing), 7) << missing;
}

TEST_F (Testbed, EveryAudioShapeIsHandled)
{
    // These answers must agree with isBusesLayoutSupported, which refuses just stereo to mono
    // among the four.
    orvane::test::expectEveryAudioShapeIsHandled (processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
}
