/*
 * Checks what the product embeds and how its factory presets load. The first tests work on the raw
 * data: the order and names of the files, the picture sizes, and the chunks and samples of the WAV
 * files. The preset tests compare the embedded documents with the factory list, then load presets
 * through the preset manager and read the parameters back as normalised values. Tests that use the
 * shared resource lookup make an Instance before the first lookup.
 */
#include "NorvelBinaryData.h"
#include "NorvelParameters.h"
#include "NorvelTestSupport.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"
#include "tests/support/TestResources.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace orvane::test;
using norvel::test::Instance;

namespace
{
juce::StringArray embeddedFiles()
{
    return embeddedFileNamesOf (NorvelBinaryData::originalFilenames, NorvelBinaryData::namedResourceListSize);
}
} // namespace

TEST (NorvelResources, TheIndexHoldsTheResourcesInTheirOrderUnderTheirNames)
{
    const auto files = embeddedFiles();
    // 42 is 28 presets plus the 14 files listed below. The presets fill indices 2 to 29, so adding
    // one shifts the files behind them and changes the numbers here.
    ASSERT_EQ (files.size(), 42);
    const juce::StringArray ordered{"Baumans-Regular.ttf",
                                    "EnabledButton.png",
                                    "NORVEL CON IR - 080424.wav",
                                    "NORVEL DYN V4 IR - 080424.wav",
                                    "NORVEL SPRING 121224.wav",
                                    "background-cond.png",
                                    "background-dyn.png",
                                    "dirt.png",
                                    "genericBackground.png",
                                    "red_led_realistic.png",
                                    "norvel amp - 121224.mmp",
                                    "norvel amp - 311224 v2.mmp",
                                    "norvel_knob.png",
                                    "switch.png"};
    EXPECT_EQ (files.indexOf ("EnabledButton.png"), 1);
    EXPECT_EQ (files.indexOf ("NORVEL CON IR - 080424.wav"), 30) << "after the 28 presets";
    expectInThisOrder (files, ordered);
    for (int i = 2; i < 30; ++i)
        EXPECT_TRUE (files[i].endsWith (".preset")) << files[i];

    // The identifier drops the hyphen and turns spaces and the dot into underscores, so a hyphen
    // between spaces leaves two in a row: NORVEL CON IR - 080424.wav becomes
    // NORVEL_CON_IR__080424_wav.
    const ResourceName names[] = {
        {"backgroundcond_png", "background-cond.png"},
        {"NORVEL_CON_IR__080424_wav", "NORVEL CON IR - 080424.wav"},
        {"norvel_amp__311224_v2_mmp", "norvel amp - 311224 v2.mmp"},
        {"Norvel_REAMP_SEND_preset", "Norvel REAMP SEND.preset"},
    };
    expectNamedResources (NorvelBinaryData::getNamedResourceOriginalFilename, NorvelBinaryData::getNamedResource,
                          names);
    // Starting from 7 proves that a failed lookup writes the 0 itself. The lookup wants the
    // identifier, so an original file name such as Default.preset finds nothing.
    int size = 7;
    EXPECT_EQ (NorvelBinaryData::getNamedResource ("Default.preset", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (NorvelBinaryData::getNamedResource ("", size), nullptr);

    Instance norvel;
    const auto older =
        juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("norvel amp - 121224.mmp").asText());
    ASSERT_NE (older, nullptr);
    EXPECT_EQ (older->getStringAttribute ("Name"), "norvel amp - 121224");

    struct Picture
    {
        const char* name;
        int width, height;
    };
    for (const auto& [name, width, height] :
         {Picture{"background-cond", 1848, 1540}, Picture{"background-dyn", 1848, 1540},
          Picture{"EnabledButton", 176, 158}, Picture{"switch", 368, 716}, Picture{"red_led_realistic", 324, 648},
          Picture{"norvel_knob", 242, 30976}})
    {
        const auto image = orvane::getImageNamed (name);
        EXPECT_EQ (image.getWidth(), width) << name;
        EXPECT_EQ (image.getHeight(), height) << name;
    }
}

TEST (NorvelResources, TheImpulseResponsesReadBackInTheirFormatsPastTheForeignChunks)
{
    struct Row
    {
        const char* file;
        unsigned int channels;
        double rate;
        juce::int64 frames;
    };
    // At these rates the first two files last about 0.2 s (9601 / 48000) and the spring about 2.6
    // s (114238 / 44100).
    const Row rows[] = {{"NORVEL CON IR - 080424.wav", 1, 48000.0, 9601},
                        {"NORVEL DYN V4 IR - 080424.wav", 1, 48000.0, 9579},
                        {"NORVEL SPRING 121224.wav", 2, 44100.0, 114238}};
    Instance norvel;
    juce::WavAudioFormat wav;
    for (const auto& row : rows)
    {
        const auto resource = orvane::BinaryDataWrapper::getInstance()->find (row.file);
        ASSERT_TRUE (resource.isValid()) << row.file;

        // Chunks a reader must skip stand before and after the samples.
        const auto chunks = riffChunkIds (resource.data, resource.size);
        const auto data = chunks.indexOf ("data");
        // indexOf gives -1 when nothing matches. The order checks below need a real position for
        // the samples, so the test stops here without one.
        ASSERT_GE (data, 0) << row.file;
        for (const auto* id : {"JUNK", "bext", "minf", "elm1"})
            EXPECT_LT (chunks.indexOf (id), data) << row.file << " " << id;
        for (const auto* id : {"regn", "umid", "DGDA"})
            EXPECT_GT (chunks.indexOf (id), data) << row.file << " " << id;

        // The stream reads the embedded bytes in place, without a copy. The reader takes ownership
        // of the stream, and the final true deletes it when no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
            new juce::MemoryInputStream (resource.data, static_cast<size_t> (resource.size), false), true));
        ASSERT_NE (reader, nullptr) << row.file;
        EXPECT_EQ (reader->numChannels, row.channels) << row.file;
        EXPECT_EQ (reader->sampleRate, row.rate) << row.file;
        EXPECT_EQ (reader->bitsPerSample, 24u) << row.file;
        EXPECT_EQ (reader->lengthInSamples, row.frames) << row.file;

        juce::AudioBuffer<float> samples (static_cast<int> (row.channels), static_cast<int> (reader->lengthInSamples));
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        const auto length = samples.getNumSamples();
        // Compares the RMS of the first and last tenth of channel 0, which is 960 samples each for
        // 9601 frames. The factor of 10 asks for a drop of more than 20 dB.
        EXPECT_GT (samples.getRMSLevel (0, 0, length / 10),
                   10.0f * samples.getRMSLevel (0, length - length / 10, length / 10))
            << row.file << " decays";
        // The end must still hold signal: a tail that had turned to pure silence would pass the
        // decay check above.
        EXPECT_GT (samples.getMagnitude (0, length - length / 10, length / 10), 0.0f) << row.file << " ends audibly";
    }

    // The convolutions decode the same bytes in the background.
    norvel.prepare();
    // Loading runs in the background, so without the wait a fault could still read as empty for a
    // load that fails later.
    ASSERT_TRUE (norvel::test::waitForImpulseResponses (norvel));
    for (const auto index : {4, 5, 8})
        EXPECT_TRUE (norvel::test::convolutionAt (norvel, index)->getLoadFault().isEmpty()) << index;
}

TEST (NorvelPresets, TheListAndEveryDocumentFollowTheStoredShape)
{
    Instance norvel;
    const auto& names = norvel::factoryPresetNames();
    ASSERT_EQ (names.size(), 28);
    EXPECT_EQ (names[0], "Default");
    EXPECT_EQ (names[27], "west guitar");
    EXPECT_EQ (names, norvel.plugin().presetManager->getFactoryPresetNames());

    // AutoGain stands twice in the stored documents, and the comparison covers order and repeats,
    // so both entries have to stay. Index 8, removed for Default, is Bypass.
    const juce::StringArray withBypass{"Blend",    "Tone",       "Gain",         "Spring",  "Slap",
                                       "AutoGain", "Input",      "Output",       "Bypass",  "Condenser",
                                       "Dynamic",  "Microphone", "Oversampling", "AutoGain"};
    auto withoutBypass = withBypass;
    withoutBypass.remove (8);

    const auto files = embeddedFiles();
    for (const auto& title : names)
    {
        EXPECT_TRUE (files.contains (title + ".preset")) << title;
        const auto preset = embeddedPresetDocument (title);
        ASSERT_TRUE (preset.hasType ("Parameters")) << title;
        EXPECT_TRUE (preset.getProperty ("Preset").toString().isNotEmpty()) << title;

        juce::StringArray ids;
        for (const auto& child : preset)
        {
            ids.add (child.getProperty ("id").toString());
            if (ids[ids.size() - 1] == "Bypass")
            {
                EXPECT_EQ (child.getProperty ("value").toString(), "") << title;
            }
        }
        EXPECT_EQ (ids, title == "Default" ? withoutBypass : withBypass) << title;
    }
}

TEST (NorvelPresets, DefaultHoldsItsValuesAndKeepsBypassWhileTheOthersTurnItOff)
{
    // These are normalised values from 0 to 1. fresh loads nothing, so the table is checked both
    // as the parameters' starting state and as the content of the Default preset.
    const std::pair<const char*, float> values[] = {
        {"Blend", 1.0f},  {"Tone", 0.5f},  {"Gain", 0.11f},   {"Spring", 0.05f},
        {"Slap", 0.0f},   {"AutoGain", 0}, {"Input", 0.5f},   {"Output", 0.624f},
        {"Condenser", 1}, {"Dynamic", 0},  {"Microphone", 0}, {"Oversampling", 1},
    };
    Instance fresh;
    Instance loaded;
    // Moves parameters away first, such as Output from 0.624 to 0.376, so that a match after the
    // load shows the preset wrote them.
    for (const auto& [id, v] : values)
        loaded.set (id, 1.0f - v);
    EXPECT_TRUE (loadPresetKeepingBypass (loaded, "Default")) << "Bypass stays on over a Default load";
    for (const auto& [id, v] : values)
    {
        EXPECT_NEAR (fresh.value (id), v, 1.0e-6f) << id;
        EXPECT_NEAR (loaded.value (id), v, 1.0e-6f) << id;
    }
    EXPECT_FALSE (fresh.isOn ("Bypass"));

    // Bypass is switched on first so that reading it as off afterwards is the preset's doing.
    loaded.set ("Bypass", 1.0f);
    ASSERT_TRUE (loaded.plugin().presetManager->loadPreset ("SWAMP"));
    EXPECT_FALSE (loaded.isOn ("Bypass")) << "an empty Bypass value reads as off";
    EXPECT_EQ (loaded.plugin().state->state.getProperty ("Preset").toString(), "SWAMP");
}

TEST (NorvelPresets, AfterEveryFactoryPresetCondenserFollowsTheMicrophoneAndTheSoundIsFinite)
{
    Instance norvel;
    norvel.prepare();
    auto input = signals::make (2, 6 * Instance::block);
    signals::sine (input, 110.0, Instance::rate, 0.3f);

    // One instance through the whole list, so each preset also loads over the one before it.
    for (const auto& title : norvel::factoryPresetNames())
    {
        // Set before each load to tell the two cases apart: Default has no Bypass entry and leaves
        // it on, while the others turn it off.
        norvel.set ("Bypass", 1.0f);
        ASSERT_TRUE (norvel.plugin().presetManager->loadPreset (title)) << title;
        EXPECT_EQ (norvel.isOn ("Bypass"), title == "Default") << title;
        // The choice reads as 0 or 1 and serves as the branch index, 0 for Condenser and 1 for
        // Dynamic. Rounding keeps a value a hair below 1 from being cut to 0.
        const auto microphone = static_cast<int> (std::lround (norvel.value ("Microphone")));
        EXPECT_EQ (norvel.isOn ("Condenser"), microphone == 0) << title;
        EXPECT_EQ (norvel.isOn ("Dynamic"), microphone == 1) << title;
        EXPECT_TRUE (norvel.plugin().getEffectSwitch (0)->isBranchOn (static_cast<size_t> (microphone))) << title;

        // Default left Bypass on, so it is cleared here for the effect chain to be what is
        // rendered and measured.
        norvel.set ("Bypass", 0.0f);
        // run works in place, so a copy keeps the input the same for the next preset.
        auto output = input;
        norvel.run (output);
        norvel.runSilence (0.12); // the fade of the other cabinet ends
        EXPECT_EQ (norvel.isOn ("Condenser"), microphone == 0) << title << " after the fade";
        EXPECT_EQ (norvel.isOn ("Dynamic"), microphone == 1) << title << " after the fade";
        EXPECT_TRUE (signals::allFinite (output)) << title;
        // Wide limits that catch silence and runaway gain rather than pin a level; the input sine
        // has an amplitude of 0.3.
        EXPECT_GT (signals::rms (output, 0), 1.0e-3f) << title;
        EXPECT_LT (signals::peak (output), 20.0f) << title;
    }
}
