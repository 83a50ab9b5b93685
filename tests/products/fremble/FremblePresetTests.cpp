/*
 * Checks the data embedded in the plug-in and the presets built from it. A helper finds a preset's
 * file in the index and parses it into a value tree, which the preset tests compare with the
 * titles, the parameter order and the values that a live instance holds after loading. Other tests
 * read the impulse responses back as WAV, check picture sizes, and move macros to see which effect
 * settings follow. The one test that plays audio prepares its instance and waits for the responses
 * first, so that the presets are judged with their reverb in place.
 */
#include "FrembleBinaryData.h"
#include "FrembleParameters.h"
#include "FrembleTestSupport.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"
#include "tests/support/StateBlob.h"
#include "tests/support/TestResources.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace orvane::test;
using fremble::test::Instance;

namespace
{
using Core = fremble::ReverbCore;

juce::StringArray embeddedFiles()
{
    return embeddedFileNamesOf (FrembleBinaryData::originalFilenames, FrembleBinaryData::namedResourceListSize);
}

// Both resource lists run in the same order, so the index found by file name also picks the
// resource name to read. An unknown title, missing data or XML that can't be parsed gives an
// invalid tree, which isValid() tells apart from a document.
juce::ValueTree presetDocument (const juce::String& title)
{
    const auto index = embeddedFiles().indexOf (title + ".preset");
    if (index < 0)
        return {};
    int size = 0;
    const auto* data = FrembleBinaryData::getNamedResource (FrembleBinaryData::namedResourceList[index], size);
    auto xml = data != nullptr ? juce::parseXML (juce::String::fromUTF8 (data, size)) : nullptr;
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** The fourteen presets whose documents store the lo-fi and compressor places under other ids. */
const juce::StringArray secondKind{"Default",
                                   "Insert Airy Guitars",
                                   "Insert Crushed Bug",
                                   "Insert Drum Lofi Smash",
                                   "Insert fremble ate a mushroom",
                                   "Insert Spring Spank",
                                   "Insert Vocal Plate",
                                   "Lofi Drums hard crush",
                                   "Lofi Synth hard crush",
                                   "Send - Clean Plate",
                                   "Send - Clean Spring",
                                   "Send - Keys heaven",
                                   "Send - Vocal Spring",
                                   "Send - Wildin Guitar"};
} // namespace

TEST (FrembleResources, TheIndexHoldsTheChainTheResponsesThePresetsTheFontAndThePicturesInOrder)
{
    const auto files = embeddedFiles();
    // 64 files in all: the chain and two responses at 0 to 2, the presets, then one font and ten
    // pictures.
    ASSERT_EQ (files.size(), 3 + 50 + 1 + 10);
    EXPECT_EQ (files[0], "fremble.mmp");
    EXPECT_EQ (files[1], "Fremble Plate.wav");
    EXPECT_EQ (files[2], "Fremble Spring B.wav");
    // Presets are only looked up by name, so their order inside the index is left open.
    for (const auto& title : fremble::factoryPresetNames())
        EXPECT_TRUE (files.contains (title + ".preset")) << title;
    const juce::StringArray tail{"Baumans-Regular.ttf", "background.png", "knob.png",  "slider_head.png",
                                 "ledOn.png",           "ledOff.png",     "PRESETS.png", "save.png",
                                 "delete.png",          "next.png",       "prev.png"};
    // 3 + 50 = 53 is the first index after the presets; the last picture sits at 63.
    for (int i = 0; i < tail.size(); ++i)
        EXPECT_EQ (files[53 + i], tail[i]);
    EXPECT_EQ (fremble::factoryPresetNames().size(), 50);
    EXPECT_EQ (fremble::factoryPresetNames()[7], "Keys Spring INS");

    // By file name and by resource name, the same data; nothing for an empty name.
    Instance fremble;
    const auto byFile = orvane::BinaryDataWrapper::getInstance()->find ("fremble.mmp");
    // Starts at a length no resource can have, so a lookup that never writes the size fails the
    // comparison below.
    int size = -1;
    const auto* byName = FrembleBinaryData::getNamedResource ("fremble_mmp", size);
    ASSERT_TRUE (byFile.isValid());
    EXPECT_EQ (byFile.data, byName);
    EXPECT_EQ (byFile.size, size);
    // The size still holds the length from the lookup above, so the 0 expected next shows that a
    // failed lookup writes it too.
    EXPECT_EQ (FrembleBinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
    // In the resource name the blanks and the dot turn into underscores and the hyphen drops out,
    // hence the double underscore after "Send". The file name can't be worked out backwards from
    // that, so it has to come from the table.
    EXPECT_STREQ (FrembleBinaryData::getNamedResourceOriginalFilename ("Send__Clean_Plate_preset"),
                  "Send - Clean Plate.preset");

    struct Picture
    {
        const char* name;
        int width, height;
    };
    for (const auto& [name, width, height] : {Picture{"background", 1000, 1250}, Picture{"knob", 294, 35574},
                                              Picture{"slider_head", 54, 104}, Picture{"ledOn", 84, 84},
                                              Picture{"ledOff", 84, 84}, Picture{"PRESETS", 980, 82}})
    {
        const auto image = orvane::getImageNamed (name);
        EXPECT_EQ (image.getWidth(), width) << name;
        EXPECT_EQ (image.getHeight(), height) << name;
    }
}

TEST (FrembleResources, TheImpulseResponsesReadBackInTheirFormatsPastTheForeignChunks)
{
    struct Row
    {
        const char* file;
        juce::int64 frames;
    };
    Instance fremble;
    juce::WavAudioFormat wav;
    for (const auto& row : {Row{"Fremble Spring B.wav", 114238}, Row{"Fremble Plate.wav", 159583}})
    {
        const auto resource = orvane::BinaryDataWrapper::getInstance()->find (row.file);
        ASSERT_TRUE (resource.isValid()) << row.file;
        const auto chunks = riffChunkIds (resource.data, resource.size);
        const auto data = chunks.indexOf ("data");
        // An absent chunk has index -1. This has to hold first, because the position is the
        // reference for the comparisons that follow.
        ASSERT_GE (data, 0) << row.file;
        EXPECT_LT (chunks.indexOf ("fmt "), data);
        EXPECT_LT (chunks.indexOf ("bext"), data) << row.file;
        // Being greater than an index of at least 0 shows that the chunk exists as well as that it
        // follows the audio.
        EXPECT_GT (chunks.indexOf ("regn"), data) << row.file;

        // The reader takes ownership of the stream, and the last argument has the stream deleted
        // if opening fails. The stream refers to the embedded bytes without copying them.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
            new juce::MemoryInputStream (resource.data, static_cast<size_t> (resource.size), false), true));
        ASSERT_NE (reader, nullptr) << row.file;
        EXPECT_EQ (reader->numChannels, 2u) << row.file;
        EXPECT_EQ (reader->sampleRate, 44100.0) << row.file;
        EXPECT_EQ (reader->bitsPerSample, 24u) << row.file;
        EXPECT_FALSE (reader->usesFloatingPointData) << row.file;
        EXPECT_EQ (reader->lengthInSamples, row.frames) << row.file;

        juce::AudioBuffer<float> samples (2, static_cast<int> (reader->lengthInSamples));
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        // For the spring, 114238 / 10 gives 11423 samples, about a quarter of a second at 44.1
        // kHz.
        const auto length = samples.getNumSamples(), tenth = length / 10;
        for (int ch = 0; ch < 2; ++ch)
        {
            // Ten times the RMS means that the first tenth is at least 20 dB louder than the last.
            EXPECT_GT (samples.getRMSLevel (ch, 0, tenth), 10.0f * samples.getRMSLevel (ch, length - tenth, tenth))
                << row.file << " decays";
            // The end may be quiet but not digital silence; a response padded with a tenth of
            // zeros fails here.
            EXPECT_GT (samples.getMagnitude (ch, length - tenth, tenth), 0.0f) << row.file << " ends audibly";
        }
    }
}

TEST (FrembleChain, TheDocumentMorphsEachSettingAsItsMacroMoves)
{
    Instance fremble;
    auto& core = fremble.plugin();
    // The first band of the fixed equaliser is stored as a live high-pass band.
    EXPECT_EQ (fremble.effectValue (0, "type1"), 0.0f);
    EXPECT_EQ (fremble.effectValue (0, "bypass1"), 0.0f);
    EXPECT_EQ (fremble.effectValue (0, "type6"), 5.0f);
    EXPECT_EQ (core.chain->analogers.size(), 1);

    // Each row sets one macro, then expects the named setting of the effect at that chain position
    // to hold the last number. LoFiAmount, for instance, takes "bit" from 14 at half way down to 6
    // at full. Reordering the chain would shift these positions.
    const MacroRow cases[] = {
        {"InGain", 0.5f, 1, "gain", 0.0f},       {"OutGain", 0.5f, 13, "gain", 0.0f},
        {"InGain", 1.0f, 2, "mix", 0.3f},        {"InGain", 0.0f, 2, "outGain", -12.0f},
        {"ReverbAmount", 0.0f, 3, "mix", 0.0f},  {"ReverbAmount", 0.0f, 5, "gain", 0.0f},
        {"ReverbAmount", 1.0f, 4, "mix", 1.0f},  {"ReverbAmount", 1.0f, 5, "gain", 12.01f},
        {"LoFiAmount", 0.5f, 6, "bit", 14.0f},   {"LoFiAmount", 0.5f, 6, "mix", 0.05f},
        {"LoFiAmount", 1.0f, 6, "bit", 6.0f},    {"LoFiAmount", 1.0f, 7, "wVar", 0.85f},
        {"LoFiAmount", 1.0f, 8, "outGain", -16.37f}, {"LoFiAmount", 1.0f, 10, "frequency6", 10130.0f},
        {"Blend", 0.0f, 8, "lowpass", 13859.0f}, {"Blend", 1.0f, 8, "lowpass", 15269.0f},
        {"CompressorAmount", 1.0f, 9, "gain", 6.05f}, {"CompressorAmount", 1.0f, 11, "ratio", 19.0f},
        {"CompressorAmount", 0.0f, 11, "thresh", -22.0f}, {"Width", 0.0f, 12, "width", 0.0f},
        {"Width", 1.0f, 12, "width", 1.0f},
    };
    expectMacroRows (fremble, cases, 1.0e-3f);
}

TEST (FremblePresets, EveryDocumentNamesItsTitleAndItsFourteenParametersInOrder)
{
    const auto& order = fremble::presetParameterIds();
    for (const auto& title : fremble::factoryPresetNames())
    {
        const auto document = presetDocument (title);
        ASSERT_TRUE (document.isValid()) << title;
        EXPECT_EQ (document.getType().toString(), "Parameters") << title;
        EXPECT_EQ (document.getProperty ("Name").toString(), title);
        // Fatal on a mismatch, since the loop below reads fourteen children by position.
        ASSERT_EQ (document.getNumChildren(), 14) << title;
        for (int i = 0; i < 14; ++i)
        {
            // A copy, so the renaming below leaves the shared list as it is. The second kind
            // differs in four ids but not in their places, and no new id contains an old one, so
            // the chained replacements can't disturb each other.
            auto expected = order[i];
            if (secondKind.contains (title))
                expected = expected.replace ("LoFiOn", "BitcrusherOn")
                               .replace ("LoFiAmount", "BitcrusherAmount")
                               .replace ("CompressorOn", "FlutterOn")
                               .replace ("CompressorAmount", "FlutterAmount");
            EXPECT_EQ (document.getChild (i).getProperty ("id").toString(), expected) << title << " " << i;
        }
    }
}

TEST (FremblePresets, EveryFactoryPresetLoadsItsValuesKeepsWhatItDoesNotNameAndSoundsFinite)
{
    Instance fremble;
    fremble.prepare();
    ASSERT_TRUE (fremble::test::waitForResponses (fremble));
    auto input = signals::make (2, 8 * Instance::block);
    signals::noise (input, 5, 0.3f);

    for (const auto& title : fremble::factoryPresetNames())
    {
        ASSERT_TRUE (loadPresetKeepingBypass (fremble, title)) << title;
        const auto document = presetDocument (title);
        for (int i = 0; i < document.getNumChildren(); ++i)
        {
            const auto id = document.getChild (i).getProperty ("id").toString();
            // Second-kind documents also hold ids such as "BitcrusherAmount" that no parameter
            // answers to; these have no live value to compare.
            if (fremble.plugin().state->getParameter (id) != nullptr)
            {
                // The document stores values in the parameter's own range, while value() is
                // normalised, hence the conversion.
                EXPECT_NEAR (fremble.parameter (id).convertFrom0to1 (fremble.value (id)),
                             static_cast<float> (document.getChild (i).getProperty ("value")), 1.0e-6f)
                    << title << " " << id;
            }
        }
        EXPECT_EQ (fremble.plugin().state->state.getProperty ("Name").toString(), title);
        // Bypassed, the output would be the plain noise and the level checks would say nothing
        // about the preset.
        fremble.set ("Bypass", 0.0f);
        // run() works in place, so each preset gets its own copy of the same noise.
        auto output = input;
        fremble.run (output);
        EXPECT_TRUE (signals::allFinite (output)) << title;
        // The limits are wide, about -50 dB to +9.5 dB: they catch a preset that is silent or runs
        // away, not one that merely sounds different.
        EXPECT_GT (signals::rms (output, 0), 0.003f) << title;
        EXPECT_LT (signals::rms (output, 0), 3.0f) << title;
    }
}

TEST (FremblePresets, ASecondKindPresetKeepsTheLoFiAndCompressorValuesAndItsExtraEntriesAreSaved)
{
    Instance fremble;
    auto& manager = *fremble.plugin().presetManager;
    // Loaded first to give the lo-fi section and the compressor known amounts. The next preset
    // stores its own under other ids, so 0.3894 and 0.3909 must survive it.
    ASSERT_TRUE (manager.loadPreset ("Verb"));
    fremble.set ("Bypass", 1.0f);
    ASSERT_TRUE (manager.loadPreset ("Insert Crushed Bug"));
    EXPECT_NEAR (fremble.value ("LoFiAmount"), 0.3894f, 1.0e-6f);
    EXPECT_NEAR (fremble.value ("CompressorAmount"), 0.3909f, 1.0e-6f);
    EXPECT_FALSE (fremble.isOn ("ReverbOn"));
    EXPECT_TRUE (fremble.isOn ("Bypass")) << "a preset never names Bypass";

    juce::MemoryBlock blob;
    fremble.processor.getStateInformation (blob);
    const auto xml = StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    juce::StringArray ids;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        ids.add (param->getStringAttribute ("id"));
    // These ids belong to no parameter and come from the preset's document, yet the saved state
    // has to carry them beside the real parameters.
    for (const auto* extra : {"BitcrusherOn", "BitcrusherAmount", "FlutterOn", "FlutterAmount"})
        EXPECT_TRUE (ids.contains (extra)) << extra;
    for (const auto* kept : {"LoFiAmount", "Bypass"})
        EXPECT_TRUE (ids.contains (kept)) << kept;
}
