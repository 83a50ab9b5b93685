/*
 * Switches a processor between its four decades and checks what each switch leaves behind: layer
 * order, filter, compressor and distortion settings, drift limits and noise recording. A change of
 * DecadeSelection only marks a decade as pending; the message thread then stores its values and
 * rebuilds the chain, and the next audio block takes the new chain over. Most tests therefore set
 * the parameter, let messages run with settle, and compare the processor with a row of decadeRows.
 * Offline rendering differs: there the prepare or the block itself completes the pending work.
 */
#include "RendavoInstance.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/LoadingChecks.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <thread>

using namespace rendavo;
using namespace rendavo::test;
namespace signals = orvane::test::signals;

namespace
{
// What one decade must leave in the processor. The minimum and maximum pairs limit the later
// drift, while ratio, mix and highCut are starting values that need not lie inside them: the 80s
// mix of 0.46 is above its 0.43 limit and the 60s ratio of 2.6 is below its 3.6 limit.
struct DecadeRow
{
    int decade;
    const char* chain;
    int eqInterval;
    float eqMinimum, eqMaximum, distortionMinimum, distortionMaximum, compressorMinimum, compressorMaximum;
    int compressorInterval;
    float ratio, mix, highCut, threshold;
};

// clang-format off
const DecadeRow decadeRows[]{
    {0, "EQ1 DIST1 COMP1", 137, 3524.0f, 4600.0f,  0.87f, 1.0f,   3.6f, 5.1f, 153, 4.9f,  0.87f, 4424.0f,  -22.0f},
    {1, "EQ1 DIST1 COMP1", 110, 8800.0f, 12100.0f, 0.87f, 1.0f,   3.6f, 4.8f, 153, 2.6f,  0.97f, 11044.0f, -16.0f},
    {2, "EQ1 DIST1 COMP1", 110, 9900.0f, 13100.0f, 0.45f, 0.6f,   4.2f, 5.8f, 153, 4.69f, 0.53f, 11728.0f, -22.0f},
    {3, "EQ1 COMP1 DIST1", 0,   9900.0f, 13100.0f, 0.39f, 0.43f,  3.5f, 4.2f, 134, 4.1f,  0.46f, 12903.0f, -22.0f},
};
// clang-format on

void expectDecade (Instance& rendavo, const DecadeRow& row, const std::string& how)
{
    auto& p = rendavo.processor;
    EXPECT_EQ (p.getChainNames().joinIntoString (" "), row.chain) << how << ", decade " << row.decade;
    // The stored order has a bar before each id, the first included, so "EQ1 COMP1 DIST1" is kept
    // as "|EQ1|COMP1|DIST1".
    EXPECT_EQ (p.getValueTreeState().state.getProperty ("LayerChainOrder_1").toString(),
               juce::String ("|") + juce::String (row.chain).replace (" ", "|"))
        << how;
    EXPECT_FLOAT_EQ (p.getCompressorSettings (0).stereoCompRatio.load(), row.ratio) << how;
    EXPECT_FLOAT_EQ (p.getCompressorSettings (0).stereoCompThresh.load(), row.threshold) << how;
    // The decade's ratio goes to compressor 0 alone. Compressor 1 stays at 4.9, which is also the
    // 50s ratio, so a switch that wrote to both would show only in the other three decades.
    EXPECT_FLOAT_EQ (p.getCompressorSettings (1).stereoCompRatio.load(), 4.9f)
        << how << ": the second keeps its values";
    EXPECT_FLOAT_EQ (p.getDistortion().getDriftedMix(), row.mix) << how;
    EXPECT_FLOAT_EQ (p.getEqSettings().highCutFreq.load(), row.highCut) << how;
    EXPECT_EQ (p.getEqSettings().lowCutSlope.load(), 0.0f) << how;
    EXPECT_EQ (p.getEq().getDriftInterval(), row.eqInterval) << how;
    EXPECT_FLOAT_EQ (p.getEq().getDriftMinimum(), row.eqMinimum) << how;
    EXPECT_FLOAT_EQ (p.getEq().getDriftMaximum(), row.eqMaximum) << how;
    EXPECT_FLOAT_EQ (p.getDistortion().getDriftMinimum(), row.distortionMinimum) << how;
    EXPECT_FLOAT_EQ (p.getDistortion().getDriftMaximum(), row.distortionMaximum) << how;
    // Unlike the ratio, the drift interval and limits are the same for both compressors.
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (p.getCompressor (c).getDriftInterval(), row.compressorInterval) << how;
        EXPECT_FLOAT_EQ (p.getCompressor (c).getDriftMinimum(), row.compressorMinimum) << how;
        EXPECT_FLOAT_EQ (p.getCompressor (c).getDriftMaximum(), row.compressorMaximum) << how;
    }
    // The pending value is the decade plus one, so that 0 can mean that no switch is waiting.
    EXPECT_EQ (p.getPendingDecade(), 0) << how;
}

/** The first samples of a decade's recording, as decoded from the embedded AIFF. */
juce::AudioBuffer<float> recording (int decade)
{
    const auto resource = orvane::BinaryDataWrapper::getInstance()->find (decades::noiseFileName (decade));
    juce::AiffAudioFormat format;
    // The stream reads the embedded bytes in place, without a copy, and the reader owns the
    // stream. The last argument deletes the stream if the data can't be opened as AIFF.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (
        new juce::MemoryInputStream (resource.data, static_cast<size_t> (resource.size), false), true));
    juce::AudioBuffer<float> samples (2, static_cast<int> (reader != nullptr ? reader->lengthInSamples : 0));
    if (reader != nullptr)
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
    return samples;
}

/** Runs silent blocks until one starts with the decade's recording from its beginning, at the
    noise gain (the processor runs at the recordings' own rate, so the loop plays sample by sample). */
bool noiseRestartsWithRecording (Instance& rendavo, int decade, float gain)
{
    const auto expected = recording (decade);
    return orvane::test::pumpUntil (
        [&]
        {
            // With silent input the start of the output is the noise alone. One differing sample
            // rejects the block and the pump tries the next, so the check passes only when the
            // recording's first sample falls on the first sample of a block.
            auto block = signals::make (2, Instance::block);
            rendavo.run (block);
            for (int i = 0; i < 64; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    if (std::abs (block.getSample (ch, i) - expected.getSample (ch, i) * gain) > 1.0e-6f)
                        return false;
            // A recording that starts with zeros would match a silent output, so sample 10 has to
            // carry a signal as well.
            return std::abs (expected.getSample (0, 10)) > 0.0f;
        },
        5000);
}
} // namespace

TEST (RendavoDecades, AFreshInstanceRunsTheFiftiesAndEachDecadeSwitchBringsItsLayersDriftAndNoise)
{
    // Declared before the instance, so it is destroyed after it and outlives everything the
    // processor does.
    orvane::test::TemporaryHome home;
    Instance rendavo;
    expectDecade (rendavo, decadeRows[0], "at construction");
    EXPECT_EQ (rendavo.processor.getEqSettings().peakQuality2.load(), 0.93f) << "the switch stored the 50s column";

    rendavo.setPlain ("NoiseAmount", -48.0f);
    // Prepared directly rather than through prepare(), which would use 48 kHz: the recordings are
    // at 44.1 kHz and would no longer match sample by sample.
    rendavo.processor.prepareToPlay (44100.0, Instance::block);
    // The 50s add 24 dB to the parameter: -48 + 24 = -24 dB, a factor of about 0.063. The other
    // decades reach the same factor with the parameter at -24.
    const auto noiseGain = std::pow (10.0f, -24.0f / 20.0f);
    EXPECT_TRUE (noiseRestartsWithRecording (rendavo, 0, noiseGain)) << "the 50s recording, 24 dB up";
    rendavo.settle();

    // From the editor (message thread) and from automation (another thread, as a host's audio
    // thread), to every decade and back.
    for (const auto fromAutomation : {false, true})
    {
        // Both passes start from the 50s and no decade follows itself, so each step is a real
        // change that leaves a switch pending.
        for (const auto* row : {&decadeRows[2], &decadeRows[3], &decadeRows[1], &decadeRows[0]})
        {
            const auto how = fromAutomation ? "from automation" : "from the editor";
            auto& parameter = rendavo.parameter ("DecadeSelection");
            // The same noise level in every decade: the 50s play 24 dB louder.
            rendavo.setPlain ("NoiseAmount", row->decade == 0 ? -48.0f : -24.0f);
            const auto normalised = parameter.convertTo0to1 (static_cast<float> (row->decade));
            if (fromAutomation)
            {
                // Starts at 1 so that the check for zero fails unless the thread has really stored
                // its count.
                std::size_t allocations = 1;
                // The block is made here, and the MIDI buffer before the guard, so that the guard
                // counts just the parameter change and the processing.
                auto block = signals::make (2, Instance::block);
                std::thread host (
                    [&]
                    {
                        juce::MidiBuffer midi;
                        orvane::test::AllocationGuard guard;
                        parameter.setValueNotifyingHost (normalised);
                        rendavo.processor.processBlock (block, midi);
                        allocations = guard.allocations();
                    });
                // The join also makes the count written by the other thread visible here.
                host.join();
                EXPECT_EQ (allocations, 0u) << "decade " << row->decade;
            }
            else
            {
                parameter.setValueNotifyingHost (normalised);
            }
            // Even after a processed block the switch has not run in real time; it waits for the
            // message thread, which settle gives its turn.
            EXPECT_NE (rendavo.processor.getPendingDecade(), 0) << how;
            rendavo.settle();
            expectDecade (rendavo, *row, how);
            EXPECT_TRUE (noiseRestartsWithRecording (rendavo, row->decade, noiseGain))
                << how << ", decade " << row->decade;
            rendavo.settle(); // drift steps the noise blocks asked for run before the next switch
        }
    }
}

TEST (RendavoDecades, TwoChangesBeforeTheSwitchApplyTheLastAndAnOutOfRangeValueOnlyRebuildsTheChain)
{
    Instance rendavo;
    auto& p = rendavo.processor;
    rendavo.setPlain ("DecadeSelection", 1.0f);
    rendavo.setPlain ("DecadeSelection", 3.0f);
    // The second change replaces the first instead of queueing behind it: 3 + 1 = 4.
    EXPECT_EQ (p.getPendingDecade(), 4);
    rendavo.settle();
    expectDecade (rendavo, decadeRows[3], "after two quick changes");

    // Calling the listener directly bypasses the parameter's own conversion, so the 7 arrives
    // unchanged.
    p.parameterChanged ("DecadeSelection", 7.0f);
    EXPECT_EQ (p.getPendingDecade(), 8);
    // No decade has a ratio of 1.5, so if the switch stored any row, this value would be gone.
    p.getCompressorSettings (0).stereoCompRatio = 1.5f;
    rendavo.settle();
    EXPECT_EQ (p.getPendingDecade(), 0);
    EXPECT_EQ (p.getCompressorSettings (0).stereoCompRatio.load(), 1.5f) << "nothing stored";
    EXPECT_EQ (p.getChainNames().joinIntoString (" "), "EQ1 COMP1 DIST1");

    // An unknown layer id is skipped; an empty order runs no layer (the gains still do).
    p.getValueTreeState().state.setProperty ("LayerChainOrder_1", "|EQ1|XYZ|COMP2", nullptr);
    // Runs the update at once on this thread. No decade is pending at this point, so the rebuild
    // takes the order from the property just written.
    p.triggerAsyncUpdate();
    p.handleUpdateNowIfNeeded();
    EXPECT_EQ (p.getChainNames().joinIntoString (" "), "EQ1 COMP2");
    p.getValueTreeState().state.setProperty ("LayerChainOrder_1", "", nullptr);
    p.triggerAsyncUpdate();
    p.handleUpdateNowIfNeeded();
    EXPECT_TRUE (p.getChainNames().isEmpty());
    rendavo.settle();
}

TEST (RendavoDecades, TheChainReachesTheAudioThreadWithoutARace)
{
    Instance rendavo;
    auto& p = rendavo.processor;
    rendavo.prepare();

    // Two rebuilds before the audio thread takes the first: it takes the second, whole.
    p.getValueTreeState().state.setProperty ("LayerChainOrder_1", "|COMP1", nullptr);
    p.triggerAsyncUpdate();
    p.handleUpdateNowIfNeeded();
    p.getValueTreeState().state.setProperty ("LayerChainOrder_1", "|DIST1|EQ1", nullptr);
    p.triggerAsyncUpdate();
    p.handleUpdateNowIfNeeded();
    EXPECT_TRUE (p.isChainSwapPending());
    // Read before the block, because the block is what changes over between the two chains. Two
    // rebuilds still lead to a single changeover, so the flag must end up inverted.
    const auto wasA = p.isChainAInUse();
    auto block = signals::make (2, Instance::block);
    rendavo.run (block);
    EXPECT_FALSE (p.isChainSwapPending());
    EXPECT_NE (p.isChainAInUse(), wasA);
    EXPECT_EQ (p.getChainNames().joinIntoString (" "), "DIST1 EQ1");
    rendavo.settle();

    // An audio thread running all the time while the decades change under it.
    std::atomic<bool> running{true};
    std::thread audio (
        [&]
        {
            // The buffer is processed in place over and over, so each block takes the previous
            // output as its input.
            auto buffer = signals::make (2, Instance::block);
            signals::noise (buffer, 3, 0.3f);
            juce::MidiBuffer midi;
            while (running.load())
                p.processBlock (buffer, midi);
        });
    for (int i = 0; i < 24; ++i)
    {
        rendavo.setPlain ("DecadeSelection", static_cast<float> (i % 4));
        // The short pump lets switches and rebuilds run between changes while the audio thread
        // keeps taking chains.
        orvane::test::pumpMessages (5);
    }
    rendavo.setPlain ("DecadeSelection", 3.0f);
    rendavo.settle();
    // Only a running block can take the last chain, so the audio thread must not be stopped before
    // the swap is done.
    orvane::test::pumpUntil ([&] { return !p.isChainSwapPending(); }, 1000);
    running.store (false);
    audio.join();
    EXPECT_EQ (p.getChainNames().joinIntoString (" "), "EQ1 COMP1 DIST1");
    EXPECT_EQ (p.getPendingDecade(), 0);
    EXPECT_EQ (p.getEq().getDriftInterval(), 0);
}

TEST (RendavoDecades, TheFirstDriftStepsBringTheEightiesMixAndTheSixtiesRatioIntoTheirRanges)
{
    Instance rendavo;
    auto& p = rendavo.processor;
    rendavo.setPlain ("DecadeSelection", 3.0f);
    rendavo.settle();
    // Runs one drift step directly. The 80s start at a mix of 0.46, outside 0.39 to 0.43, and the
    // step brings it to the nearer limit.
    p.getDistortion().handleAsyncUpdate();
    EXPECT_FLOAT_EQ (p.getDistortion().getDriftedMix(), 0.43f);

    rendavo.setPlain ("DecadeSelection", 1.0f);
    rendavo.settle();
    // The 0.43 reached by drifting is not carried over: the switch replaces it with the 60s value.
    EXPECT_FLOAT_EQ (p.getDistortion().getDriftedMix(), 0.97f) << "a new decade starts at its own mix";
    // The same from below: the 60s ratio of 2.6 is raised to the lower limit of 3.6.
    p.getCompressor (0).handleAsyncUpdate();
    EXPECT_FLOAT_EQ (p.getCompressorSettings (0).stereoCompRatio.load(), 3.6f);
}

TEST (RendavoDecades, EachDecadesRecordingIsALoopOfTheStatedLengthNotAShortPattern)
{
    Instance rendavo;
    // 9,145,404 bytes of 16-bit stereo at 44.1 kHz: about 51.84 s.
    for (int decade = 0; decade < 4; ++decade)
    {
        const auto samples = recording (decade);
        // 51.84 s at 44,100 samples a second are 2,286,144 samples per channel. A recording that
        // could not be opened has none and fails here.
        EXPECT_EQ (samples.getNumSamples(), 2286144) << decade;
        // Rejects a recording of the right length that is silent or nearly so.
        EXPECT_GT (samples.getRMSLevel (0, 0, samples.getNumSamples()), 0.005f) << decade;
    }
}

TEST (RendavoDecades, TheLayerDocumentsAndLayerPresetsAreEmbeddedAsGiven)
{
    Instance rendavo;
    const auto* index = orvane::BinaryDataWrapper::getInstance();
    // One layer document: its file, its chain order, and for each tab the layer id with the name
    // of the preset it loads. The tabs are listed in chain order.
    struct Document
    {
        const char* file;
        const char* order;
        const char* tabs[3][2];
    };
    // clang-format off
    const Document documents[]{
        {"_50s FINAL.xml", "|EQ1|DIST1|COMP1", {{"EQ1", "50s EQ FINAL"}, {"DIST1", "50s dist FINAL"}, {"COMP1", "50s comp1 FINAL"}}},
        {"_60s FINAL.xml", "|EQ1|DIST1|COMP1", {{"EQ1", "60s EQ1 FINAL"}, {"DIST1", "60s DIST1 FINAL"}, {"COMP1", "60s comp1 WITH LFO"}}},
        {"_70s FINAL.xml", "|EQ1|DIST1|COMP1", {{"EQ1", "70s EQ1 FINAL"}, {"DIST1", "70s DIST1 WITH LFO"}, {"COMP1", "70s comp1 FINAL"}}},
        {"_80s FINAL.xml", "|EQ1|COMP1|DIST1", {{"EQ1", "80s EQ1 FINAL"}, {"COMP1", "80s comp1 FINAL"}, {"DIST1", "80s DIST1 FINAL"}}},
    };
    // clang-format on
    const juce::StringArray eqIds{
        "lowCutFreq",   "highCutFreq",   "peakFreq1",    "peakGain1",     "peakQuality1",   "peakBypassed1",
        "peakFreq2",    "peakGain2",     "peakQuality2", "peakBypassed2", "peakFreq3",      "peakGain3",
        "peakQuality3", "peakBypassed3", "lowCutSlope",  "highCutSlope",  "lowCutBypassed", "highCutBypassed",
        "allpassOn",    "allpassFreq",   "allpassQ",     "eqMidSideOn"};
    const juce::StringArray compressorIds{
        "stereoCompThresh", "stereoCompAttack", "stereoCompRelease",           "stereoCompRatio",
        "stereoCompKnee",   "stereoCompMakeup", "stereoCompSideChainHighpass", "stereoCompAutoGain"};
    const juce::StringArray distortionIds{"distortionGain", "distortionClip",  "distortionLow",   "distortionHigh",
                                          "distortionMix",  "distortionOut",   "waveShapers",     "clippers",
                                          "oversamplers",   "distGainCurveOn", "distClipCurveOn", "distMixCurveOn",
                                          "distOutCurveOn"};

    // The documents are listed by decade index, because entry d is compared with the setting name
    // of decade d.
    for (int d = 0; d < 4; ++d)
    {
        const auto& doc = documents[d];
        const auto xml = juce::parseXML (index->find (doc.file).asText());
        ASSERT_NE (xml, nullptr) << doc.file;
        EXPECT_TRUE (xml->hasTagName ("Layer"));
        EXPECT_EQ (xml->getAttributeName (0), "EngineSource");
        EXPECT_EQ (xml->getStringAttribute ("EngineSource"), "");
        EXPECT_EQ (xml->getStringAttribute ("LayerChainOrder"), doc.order);
        EXPECT_EQ (xml->getStringAttribute ("Name"), decades::settingName (d));
        // Asserted rather than expected, since the loop below fetches three children by index.
        ASSERT_EQ (xml->getNumChildElements(), 3);
        for (int t = 0; t < 3; ++t)
        {
            const auto* tab = xml->getChildElement (t);
            EXPECT_TRUE (tab->hasTagName ("TAB"));
            EXPECT_EQ (tab->getStringAttribute ("id"), doc.tabs[t][0]) << doc.file;
            const auto presetName = tab->getStringAttribute ("value");
            EXPECT_EQ (presetName, doc.tabs[t][1]) << doc.file;

            // The layer preset document the tab names, with its ids in their order.
            const auto preset = juce::parseXML (index->find (presetName + ".xml").asText());
            ASSERT_NE (preset, nullptr) << presetName;
            EXPECT_EQ (preset->getStringAttribute ("Name"), presetName);
            // EQ1 is the first tab in all four documents, so the index is enough for it. COMP1 and
            // DIST1 change places in the 80s and have to be told apart by id.
            const auto& ids =
                t == 0 ? eqIds : (tab->getStringAttribute ("id") == "COMP1" ? compressorIds : distortionIds);
            for (int i = 0; i < ids.size(); ++i)
                EXPECT_EQ (preset->getChildElement (i)->getStringAttribute ("id"), ids[i]) << presetName;
        }
    }
}

TEST (RendavoDecades, PreparedAndOfflineTheFirstBlockPlaysTheDecadesLayersAndRecording)
{
    // No message is dispatched here: what the message thread would do later is done in time.
    orvane::test::TemporaryHome home;
    Instance rendavo;
    // Set before the change and the prepare, so that both the prepare and the later block work
    // offline and finish the switch themselves.
    rendavo.processor.setNonRealtime (true);
    rendavo.setPlain ("DecadeSelection", 3.0f); // posted for the message thread
    rendavo.prepare();
    EXPECT_EQ (rendavo.processor.getChainNames().joinIntoString (" "), decadeRows[3].chain) << "prepare runs the switch";
    EXPECT_EQ (rendavo.processor.getNoiseDecade(), 3) << "and hands the recording over";
    EXPECT_TRUE (rendavo.processor.getNoisePlayer().hasLoop());

    // The second change comes after the prepare, so this time the block has to do it all: run the
    // switch, take the new chain and wait for the recording.
    rendavo.setPlain ("DecadeSelection", 1.0f);
    auto block = signals::make (2, Instance::block);
    rendavo.run (block);
    EXPECT_FALSE (rendavo.processor.isChainSwapPending()) << "the block took the new chain";
    EXPECT_EQ (rendavo.processor.getChainNames().joinIntoString (" "), decadeRows[1].chain);
    EXPECT_EQ (rendavo.processor.getNoiseDecade(), 1);
    EXPECT_EQ (rendavo.processor.getNoisePlayer().getLoader().getState (0), orvane::BackgroundAudioLoader::State::loaded)
        << "the block waited for the recording";
}

TEST (RendavoDecades, AnExportFromScratchWaitsForItsRecordingOnceInAll)
{
    // The host renders offline from before the prepare on, and the decade's recording is still
    // being decoded all the while (its decode held): the prepare waits for it and gives up, and no
    // block of the export waits for it again. Counted waits, no clock.
    orvane::test::TemporaryHome home;
    // The limit of 200 is far below the 10,000 for which the decode can be held, so the prepare
    // gives up while the recording is still missing.
    const orvane::test::ScopedLongestWait wait (200);
    Instance rendavo;
    auto& loader = rendavo.processor.getNoisePlayer().getLoader();
    // Manual reset: once signalled it stays open, so any later decode passes without being held.
    juce::WaitableEvent decodeMayGo (true);
    loader.setHandOverPause ([&] (orvane::BackgroundAudioLoader::HandOverStep step, int)
                             {
                                 if (step == orvane::BackgroundAudioLoader::HandOverStep::decoded)
                                     decodeMayGo.wait (10000);
                             });
    rendavo.processor.setNonRealtime (true);
    // Each WaitCount covers the time from its own construction, so the prepare and the rendering
    // are counted separately.
    const orvane::test::WaitCount preparing;
    rendavo.prepare();
    EXPECT_EQ (preparing.waits(), 1u);
    EXPECT_EQ (preparing.givenUp(), 1u);

    const orvane::test::WaitCount rendering;
    auto audio = signals::make (2, Instance::block * 20);
    rendavo.run (audio);
    EXPECT_EQ (rendering.waits(), 0u) << "a block of the export waited again";
    EXPECT_EQ (rendering.givenUp(), 0u);
    // The loop is still missing after 20 blocks, so the zero waits above do not come from a
    // recording that arrived in the meantime.
    EXPECT_TRUE (rendavo.processor.getNoisePlayer().isLoopPending());
    // Releases the decode, then removes the callback. The callback refers to the event, which is
    // destroyed before the processor and its loader, so it must not stay installed.
    decodeMayGo.signal();
    loader.setHandOverPause (nullptr);
}
