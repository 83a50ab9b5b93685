/*
 * Exercises the whole processor through Instance: its parameter list, bus layouts, audio, saved
 * state and presets. A test sets parameters, calls settle where a change of decade has to take
 * effect, then prepares and runs audio. The set and value helpers work with normalised values from
 * 0 to 1, setPlain and plain with the parameter's own units. State tests write with one instance
 * and restore into another, so a value that was lost shows up as a default.
 */
#include "RendavoInstance.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/StateBlob.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rendavo;
using namespace rendavo::test;
namespace signals = orvane::test::signals;

TEST (RendavoParameters, AreTheEightInHostOrderWithTheirDefaultsAndTexts)
{
    Instance rendavo;
    // clang-format off
    const orvane::test::ParameterRow rows[]{
        {"Bypass", "Bypass", true, false, 0.0f},
        {"AutoGain", "AutoGain", false, true, 0.0f},
        {"InGain", "InGain", true, false, 0.5f, 0.1f},
        {"OutGain", "OutGain", true, false, 0.5f, 0.1f},
        {"CompressorMix", "CompressorMix", true, false, 0.5f, 0.01f},
        {"DecadeSelection", "DecadeSelection", true, false, 0.0f},
        {"NoiseAmount", "NoiseAmount", true, false, 48.0f / 72.0f, 0.1f},
        {"BlendAmount", "BlendAmount", true, false, 1.0f, 0.01f},
    };
    // clang-format on
    orvane::test::expectParameterList (rendavo, rows, 0);
    // The values are normalised: the four decades lie a third apart, and 48 / 72 of a noise range
    // of 72 dB that starts at -96 dB is -48 dB.
    orvane::test::expectParameterTexts (rendavo, {{"DecadeSelection", 0.0f, "50's"},
                                                  {"DecadeSelection", 1.0f / 3.0f, "60's"},
                                                  {"DecadeSelection", 2.0f / 3.0f, "70's"},
                                                  {"DecadeSelection", 1.0f, "80's"},
                                                  {"CompressorMix", 0.5f, "0.50"},
                                                  {"NoiseAmount", 48.0f / 72.0f, "-48.0"},
                                                  {"InGain", 0.5f, "0.0"},
                                                  {"Bypass", 1.0f, "On"}});

    // getValueForText returns a normalised value, so it has to be converted back before it can be
    // compared with the decade's index, 1 for the sixties.
    auto& decade = rendavo.parameter ("DecadeSelection");
    EXPECT_FLOAT_EQ (decade.convertFrom0to1 (decade.getValueForText ("60's")), 1.0f) << "the decade's own name";
    // The bare number is accepted as well as the full name, and the text shown afterwards is the
    // full name again.
    EXPECT_EQ (decade.getText (decade.getValueForText ("60"), 16), "60's");
    // An index below the first decade gives the first name.
    EXPECT_EQ (DecadesTextConverter{}(-1, 0), "50's");
    EXPECT_EQ (rendavo.processor.getName(), "Rendavo");
    // The reported latency is the delay of the dry path, so the host's compensation lines up the
    // dry signal too.
    EXPECT_EQ (rendavo.processor.getLatencySamples(), rendavo::RendavoAudioProcessor::dryDelaySamples);
    EXPECT_EQ (rendavo.processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (rendavo.processor.getProgramName (0), "Default");
}

TEST (RendavoProcessor, TakesMonoOrStereoWithTheSameSetOnBothSides)
{
    Instance rendavo;
    using Set = juce::AudioChannelSet;
    struct Row
    {
        Set in, out;
        bool supported;
    };
    // A layout needs the same set on both sides and that set must be mono or stereo: 5.1 to 5.1
    // matches but is still refused.
    for (const auto& row : {Row{Set::mono(), Set::mono(), true}, Row{Set::stereo(), Set::stereo(), true},
                            Row{Set::stereo(), Set::mono(), false}, Row{Set::mono(), Set::stereo(), false},
                            Row{Set::create5point1(), Set::create5point1(), false}})
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        // This only asks the processor about the layout. Nothing is applied, so one instance can
        // serve all rows.
        EXPECT_EQ (rendavo.processor.checkBusesLayoutSupported (layout), row.supported)
            << row.in.getDescription() << " -> " << row.out.getDescription();
    }
}

TEST (RendavoProcessor, BypassGivesTheDryInputTwoSamplesLateAndBlendMixesAgainstIt)
{
    Instance rendavo;
    rendavo.set ("Bypass", 1.0f);
    // An input gain is set although bypass is on: it must show in the input meter but leave no
    // trace in the output.
    rendavo.setPlain ("InGain", 6.0f);
    rendavo.prepare();
    auto input = signals::make (2, 4 * Instance::block);
    signals::noise (input, 7, 0.5f);
    auto output = input;
    rendavo.run (output);
    // Starts at 2 because the output is the input two samples late. Equality is exact, so bypass
    // must deliver the input itself and not a mix that comes close to it.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 2; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - 2)) << ch << " " << i;
    EXPECT_EQ (output.getSample (0, 0), 0.0f);
    // A gain of 6 dB is a factor of about 1.995, taken as 2 here; the tolerance covers the
    // difference.
    EXPECT_NEAR (rendavo.processor.getLevels()[0].load(), signals::rms (input, 0) * 2.0f, 0.05f)
        << "the input meter reads after the input gain";
    // Evenly distributed noise between -0.5 and 0.5 has an RMS level of 0.5 / sqrt (3), about
    // 0.289. With the input gain in it the meter would read about twice that.
    EXPECT_NEAR (rendavo.processor.getLevels()[2].load(), 0.5f / std::sqrt (3.0f), 0.03f)
        << "the output meter reads the dry signal";

    // Blend 0 without bypass: the dry signal again, with the (60s, -96 dB) noise under it.
    Instance blended;
    // The fifties would add 24 dB to the noise. A gain of -96 dB is a factor of about 1.6e-5,
    // below the tolerance of 1.0e-4 used here, but -72 dB is about 2.5e-4, above it.
    blended.setPlain ("DecadeSelection", 1.0f);
    blended.settle();
    blended.set ("BlendAmount", 0.0f);
    blended.setPlain ("NoiseAmount", -96.0f);
    blended.prepare();
    auto mixed = input;
    blended.run (mixed);
    for (int i = 2; i < mixed.getNumSamples(); ++i)
        ASSERT_NEAR (mixed.getSample (1, i), input.getSample (1, i - 2), 1.0e-4f) << i;
}

TEST (RendavoProcessor, TheFiftiesNoiseIs24DecibelsLouderAndBypassAddsNone)
{
    // Each call builds a new instance, so neither the noise nor the filters of one decade reach
    // the measurement of the next.
    const auto noiseLevel = [] (int decade, bool bypass)
    {
        Instance rendavo;
        rendavo.setPlain ("DecadeSelection", static_cast<float> (decade));
        rendavo.settle();
        rendavo.setPlain ("NoiseAmount", -30.0f);
        rendavo.set ("Bypass", bypass ? 1.0f : 0.0f);
        rendavo.prepare();
        // The noise becomes available some time after the decade is chosen. Without this wait the
        // run could measure silence.
        EXPECT_TRUE (rendavo.waitForNoise (decade));
        // With silence as input, whatever comes out is noise. Forty blocks give an average steady
        // enough for the tolerance of half a decibel.
        auto silence = signals::make (2, 40 * Instance::block);
        rendavo.run (silence);
        return signals::rms (silence, 0);
    };
    const auto fifties = noiseLevel (0, false), sixties = noiseLevel (1, false);
    // The ratio below divides by this level, so it has to be above zero for the comparison to mean
    // anything.
    EXPECT_GT (sixties, 0.0f);
    // A ratio is compared because the level of the noise itself then cancels out: 24 dB is a
    // factor of about 15.8.
    EXPECT_NEAR (20.0f * std::log10 (fifties / sixties), 24.0f, 0.5f);
    EXPECT_EQ (noiseLevel (0, true), 0.0f);
}

TEST (RendavoProcessor, AutoGainCouplesTheGainsWithinItsLimits)
{
    Instance rendavo;
    rendavo.set ("AutoGain", 1.0f);
    // The rows build on each other and their order matters. Row two expects the OutGain of -6 that
    // row one left, and row four the InGain of -5 left by row three.
    struct Row
    {
        const char* moved;
        float to;
        float inGain, outGain;
    };
    // clang-format off
    const Row rows[]{
        {"InGain", 6.0f, 6.0f, -6.0f},
        {"InGain", 11.0f, 11.0f, -6.0f},    // 11 dB or more leaves OutGain alone
        {"OutGain", 5.0f, -5.0f, 5.0f},
        {"OutGain", -11.0f, -5.0f, -11.0f}, // -11 dB or less leaves InGain alone
        {"InGain", -3.0f, -3.0f, 3.0f},
    };
    // clang-format on
    for (const auto& row : rows)
    {
        // The partner gain is read straight after the set, with no message loop in between, so the
        // coupling has to happen within the parameter change itself.
        rendavo.setPlain (row.moved, row.to);
        EXPECT_NEAR (rendavo.plain ("InGain"), row.inGain, 1.0e-4f) << row.moved << " to " << row.to;
        EXPECT_NEAR (rendavo.plain ("OutGain"), row.outGain, 1.0e-4f) << row.moved << " to " << row.to;
    }

    rendavo.set ("AutoGain", 0.0f);
    rendavo.setPlain ("InGain", 4.0f);
    rendavo.setPlain ("OutGain", 1.0f);
    EXPECT_NEAR (rendavo.plain ("InGain"), 4.0f, 1.0e-4f) << "off: no coupling";
    rendavo.set ("AutoGain", 1.0f);
    EXPECT_NEAR (rendavo.plain ("OutGain"), -4.0f, 1.0e-4f) << "switching AutoGain on sets OutGain to -InGain";
    // 12 dB is past the coupling limit, so OutGain keeps -4. The switch below is not bound by that
    // limit and brings it to -12.
    rendavo.setPlain ("InGain", 12.0f);
    EXPECT_NEAR (rendavo.plain ("OutGain"), -4.0f, 1.0e-4f);
    rendavo.set ("AutoGain", 0.0f);
    EXPECT_NEAR (rendavo.plain ("OutGain"), -12.0f, 1.0e-4f) << "switching it off does too";
}

TEST (RendavoProcessor, AStateRestoreAndAPresetLoadBringBackTheStoredGainsWithAutoGainOn)
{
    // Builds a pair of gains that coupling would not leave alone: InGain 12 with OutGain 3. If
    // coupling ran during the restore, writing OutGain 3 after InGain would pull InGain down to
    // -3.
    Instance source;
    source.set ("AutoGain", 1.0f);
    source.setPlain ("InGain", 12.0f); // beyond the coupling: OutGain stays
    source.setPlain ("OutGain", 3.0f); // couples InGain to -3
    source.setPlain ("InGain", 12.0f);
    ASSERT_NEAR (source.plain ("InGain"), 12.0f, 1.0e-4f);
    ASSERT_NEAR (source.plain ("OutGain"), 3.0f, 1.0e-4f);
    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);

    Instance restored;
    // AutoGain is already on in the target, so coupling could act from the first restored value.
    restored.set ("AutoGain", 1.0f);
    restored.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_NEAR (restored.plain ("InGain"), 12.0f, 1.0e-4f);
    EXPECT_NEAR (restored.plain ("OutGain"), 3.0f, 1.0e-4f);
    EXPECT_TRUE (restored.isOn ("AutoGain"));
    EXPECT_FALSE (restored.processor.getPresetManager().loading.load());

    // "Smashing Drums": InGain 14, OutGain 1.3, loaded while AutoGain is on.
    Instance loading;
    loading.set ("AutoGain", 1.0f);
    // With coupling active, OutGain 1.3 would move InGain from 14 to -1.3.
    ASSERT_TRUE (loading.processor.getPresetManager().loadPreset ("Smashing Drums"));
    EXPECT_NEAR (loading.plain ("InGain"), 14.0f, 1.0e-4f);
    EXPECT_NEAR (loading.plain ("OutGain"), 1.3f, 1.0e-4f);
}

TEST (RendavoProcessor, TheStateBlobIsAParametersDocumentThatRoundTrips)
{
    Instance source;
    // Each value differs from its default, so a parameter missing from the blob cannot pass by
    // chance.
    source.setPlain ("InGain", -7.5f);
    source.setPlain ("CompressorMix", 0.25f);
    source.setPlain ("DecadeSelection", 2.0f);
    source.set ("Bypass", 1.0f);
    source.setPlain ("NoiseAmount", -60.0f);
    source.processor.getValueTreeState().state.setProperty ("Name", "My Take", nullptr);
    source.processor.getPresetManager().dirty.store (true);
    source.processor.setEditorSize (750, 937);
    source.processor.getValueTreeState().state.setProperty ("Width", 750, nullptr);
    source.processor.getValueTreeState().state.setProperty ("Height", 937, nullptr);

    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);
    const auto xml = orvane::test::StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Parameters"));
    // The attributes are compared by position, so their order in the document is fixed as well as
    // their names.
    const juce::StringArray attributes{"Name", "Width", "Height", "Dirty"};
    ASSERT_EQ (xml->getNumAttributes(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);
    EXPECT_EQ (xml->getStringAttribute ("Name"), "My Take");
    EXPECT_EQ (xml->getStringAttribute ("Dirty"), "1");
    // The stored order is not the host order: CompressorMix comes before OutGain, and BlendAmount
    // before NoiseAmount.
    const juce::StringArray order{"Bypass",  "AutoGain",        "InGain",      "CompressorMix",
                                  "OutGain", "DecadeSelection", "BlendAmount", "NoiseAmount"};
    ASSERT_EQ (xml->getNumChildElements(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getStringAttribute ("id"), order[i]);
    EXPECT_EQ (xml->getChildElement (0)->getDoubleAttribute ("value"), 1.0);
    // Values are stored in the parameter's own units: a normalised value could not be -7.5.
    EXPECT_NEAR (xml->getChildElement (2)->getDoubleAttribute ("value"), -7.5, 1.0e-5);
    // Compared as text, because the decade's index has to be written as a decimal number, not as
    // 2.
    EXPECT_EQ (xml->getChildElement (5)->getStringAttribute ("value"), "2.0");
    EXPECT_EQ (xml->getChildByAttribute ("id", "LayerChainOrder_1"), nullptr);

    Instance restored;
    restored.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    for (const auto& id : ParameterIds::all())
        EXPECT_NEAR (restored.value (id), source.value (id), 1.0e-6f) << id;
    EXPECT_EQ (restored.processor.getValueTreeState().state.getProperty ("Name").toString(), "My Take");
    EXPECT_TRUE (restored.processor.getPresetManager().dirty.load());
    EXPECT_EQ (restored.processor.getEditorSize(), (orvane::EditorSize{750, 937}));
    // The restore sets the decade parameter, but the equaliser's settings follow only once the
    // pending switch has run.
    restored.settle();
    EXPECT_EQ (restored.processor.getEqSettings().highCutFreq.load(), 11728.0f) << "the restored decade is switched to";

    // Without a stored size the editor size stays; an unknown id is skipped.
    auto bare = orvane::test::StateBlob::read (blob);
    bare->removeAttribute ("Width");
    bare->removeAttribute ("Height");
    // Child 2 is InGain. Under an unknown id its -7.5 is dropped and InGain stays at 0, while
    // CompressorMix, the child after it, must still be read.
    bare->getChildElement (2)->setAttribute ("id", "NoSuchParameter");
    const auto bareBlob = orvane::test::StateBlob::write (*bare);
    Instance plain;
    plain.processor.setStateInformation (bareBlob.getData(), static_cast<int> (bareBlob.getSize()));
    EXPECT_EQ (plain.processor.getEditorSize(), (orvane::EditorSize{500, 625}));
    EXPECT_EQ (plain.plain ("InGain"), 0.0f);
    EXPECT_NEAR (plain.plain ("CompressorMix"), 0.25f, 1.0e-6f);

    // Uses the instance that already holds restored values, so a damaged blob that reset anything
    // would be noticed.
    orvane::test::expectDamagedStatesChangeNothing (restored, "InGain", blob);
}

TEST (RendavoProcessor, FactoryPresetsHoldTheirValuesExactlyAndSoundFinite)
{
    // Declared before the instance, so the temporary home is in place when the preset manager is
    // built and goes away after it.
    orvane::test::TemporaryHome home;
    Instance rendavo;
    EXPECT_EQ (rendavo.processor.getPresetManager().getFactoryPresetNames(), PresetManager::factoryPresetTitles());
    struct Row
    {
        const char* name;
        float inGain, mix, outGain, decade;
    };
    // clang-format off
    const Row rows[]{
        {"Romantic Ape from space", 7.3f, 0.32f, -3.2f, 2.0f},
        {"Cardboard studio 70s", -2.7f, 0.71f, 2.6f, 2.0f},
        {"Glam Ape 80s", -5.2f, 0.61f, 6.1f, 3.0f},
        {"Smashing Drums", 14.0f, 1.0f, 1.3f, 1.0f},
        {"Hard Hitting 60s", 6.7f, 0.94f, -2.0f, 1.0f},
    };
    // clang-format on
    auto input = signals::make (2, 48000);
    signals::noise (input, 11, 0.25f);
    for (const auto& row : rows)
    {
        const auto xml = juce::parseXML (
            orvane::BinaryDataWrapper::getInstance()->find (juce::String (row.name) + ".preset").asText());
        ASSERT_NE (xml, nullptr) << row.name;
        EXPECT_EQ (xml->getStringAttribute ("Name"), row.name);
        // In the order of the ids below. AutoGain 0, BlendAmount 1 and NoiseAmount -96 are the
        // same in every factory preset. Bypass is not among the seven, so a preset does not carry
        // it.
        const float values[]{0.0f, row.inGain, row.mix, row.outGain, row.decade, 1.0f, -96.0f};
        const juce::StringArray ids{"AutoGain",        "InGain",      "CompressorMix", "OutGain",
                                    "DecadeSelection", "BlendAmount", "NoiseAmount"};
        ASSERT_EQ (xml->getNumChildElements(), 7) << row.name;
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_EQ (xml->getChildElement (i)->getStringAttribute ("id"), ids[i]) << row.name;
            // The expected float is widened to double and compared exactly. A document holding the
            // text 7.3 would parse to a different double from 7.3f, so it has to carry the digits
            // of the float.
            EXPECT_EQ (xml->getChildElement (i)->getDoubleAttribute ("value"), static_cast<double> (values[i]))
                << row.name << " " << ids[i];
        }

        ASSERT_TRUE (orvane::test::loadPresetKeepingBypass (rendavo, row.name)) << row.name;
        EXPECT_EQ (rendavo.processor.getValueTreeState().state.getProperty ("Name").toString(), row.name);
        EXPECT_NEAR (rendavo.plain ("InGain"), row.inGain, 1.0e-5f) << row.name;
        EXPECT_EQ (rendavo.plain ("DecadeSelection"), row.decade) << row.name;
        // The preset may change the decade, and the sound check should hear the new decade's
        // settings.
        rendavo.settle();
        orvane::test::expectSoundsFiniteWithinTenfold (rendavo, input, row.name);
    }
}

TEST (RendavoProcessor, UserPresetsAreNamedFromTheirFilesAndAFailedSaveWritesNothing)
{
    orvane::test::TemporaryHome home;
    Instance rendavo;
    auto& presets = rendavo.processor.getPresetManager();
    const auto folder = presets.getPresetFolder();
    EXPECT_TRUE (folder.isAbsolutePath (folder.getFullPathName()));
    EXPECT_EQ (folder.getFileName(), "Rendavo");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "Orvane Tulpex");

    rendavo.setPlain ("InGain", 3.0f);
    presets.dirty.store (true);
    // The name contains a dot on purpose: the part after it must not be cut off as a file
    // extension.
    ASSERT_TRUE (
        presets.savePreset ("Tape 1.2", presets.createPresetTree ("Tape 1.2", RendavoPanel::presetParameterIds())));
    EXPECT_FALSE (presets.dirty.load());
    EXPECT_TRUE (presets.getUserPresetNames().contains ("Tape 1.2"));
    EXPECT_EQ (presets.getAllPresetNames()[5], "Tape 1.2") << "after the five factory presets";

    // Marked as changed again, so that the failed save below can be seen to leave the mark alone.
    presets.dirty.store (true);
    // A slash cannot be part of a file name, so the save has to report failure.
    EXPECT_FALSE (presets.savePreset ("a/b", presets.createPresetTree ("a/b", RendavoPanel::presetParameterIds())));
    EXPECT_TRUE (presets.dirty.load());

    // Moves the gain away from the saved 3.0, so that only a working load can bring it back.
    rendavo.setPlain ("InGain", -9.0f);
    ASSERT_TRUE (presets.loadPreset ("Tape 1.2"));
    EXPECT_NEAR (rendavo.plain ("InGain"), 3.0f, 1.0e-5f);
}

TEST (RendavoProcessor, HandlesEveryAudioShapeWithoutAllocating)
{
    Instance rendavo;
    rendavo.prepare();
    // The flags repeat the layout rule: equal sets on both sides are handled, and a change between
    // mono and stereo is not offered.
    orvane::test::expectEveryAudioShapeIsHandled (rendavo.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
}

TEST (RendavoProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    orvane::test::expectParameterChangesNeverStallTheAudio<Instance>();
}
