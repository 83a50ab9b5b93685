/*
 * Checks the files embedded in Brelo, from the resource index up to the sound of each factory
 * preset. The resource tests look at names, order, picture sizes and the impulse responses' format
 * and decay. The preset tests first read the documents as data, then load them into instances and
 * compare the parameters. The last one renders a sine through each preset, where the Microphone
 * choice must agree with the Condenser and Dynamic switches and with the branch that is on.
 */
#include "BreloBinaryData.h"
#include "BreloParameters.h"
#include "BreloTestSupport.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace orvane::test;
using brelo::test::Instance;

namespace
{
juce::StringArray embeddedFiles()
{
    return embeddedFileNamesOf (BreloBinaryData::originalFilenames, BreloBinaryData::namedResourceListSize);
}
} // namespace

TEST (BreloResources, TheIndexHoldsTheListedResourcesInTheirOrderUnderTheirNames)
{
    const auto files = embeddedFiles();
    // The 19 files named below and the 28 presets make 47.
    ASSERT_EQ (files.size(), 47);
    const juce::StringArray ordered{"Baumans-Regular.ttf",
                                    "EnabledButton.png",
                                    "Inter_18pt-Medium.ttf",
                                    "Inter_18pt-SemiBold.ttf",
                                    "Poppins-Medium.ttf",
                                    "Poppins-SemiBold.ttf",
                                    "BRELO - CONDENSER - V3 - 190924.wav",
                                    "BRELO - DYNAMIC - V3 - 190924.wav",
                                    "BRELO - 041224.mmp",
                                    "BRELO - 311224 v2.mmp",
                                    "HARVOX - V4 - 220924.L.wav",
                                    "VerticalButtonThumb.png",
                                    "background-cond.png",
                                    "background-dyn.png",
                                    "dirt.png",
                                    "genericBackground.png",
                                    "micSelector.png",
                                    "red_led_realistic.png",
                                    "tr_knob.png"};
    EXPECT_EQ (files.indexOf ("Baumans-Regular.ttf"), 0);
    EXPECT_EQ (files.indexOf ("EnabledButton.png"), 1);
    // Two files come before the presets, which therefore fill the places 2 to 29 and leave 30 for
    // the next file.
    EXPECT_EQ (files.indexOf ("Inter_18pt-Medium.ttf"), 30) << "after the 28 presets";
    expectInThisOrder (files, ordered);
    for (int i = 2; i < 30; ++i)
        EXPECT_TRUE (files[i].endsWith (".preset")) << files[i];

    // Resource names drop "-" and "!", turn spaces and dots into "_" and never start with a digit.
    const ResourceName names[] = {
        {"BRELO__CONDENSER__V3__190924_wav", "BRELO - CONDENSER - V3 - 190924.wav"},
        {"_2_Brelos_on_Bass_preset", "2 Brelos on Bass.preset"},
        {"backgroundcond_png", "background-cond.png"},
        {"Vibe_preset_preset", "Vibe.preset.preset"},
        {"Sharp_preset", "Sharp!.preset"},
        {"BaumansRegular_ttf", "Baumans-Regular.ttf"},
    };
    // In "BRELO - CONDENSER" the dropped dash leaves two spaces, hence the double underscore. In
    // "Vibe.preset.preset" both dots turn into underscores.
    expectNamedResources (BreloBinaryData::getNamedResourceOriginalFilename, BreloBinaryData::getNamedResource, names);
    // Starts at a value other than 0, so that the 0 read afterwards must have been written by the
    // failed lookup. The name asked for is a file name, and resource names have no dots.
    int size = 7;
    EXPECT_EQ (BreloBinaryData::getNamedResource ("Default.preset", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (BreloBinaryData::getNamedResource ("", size), nullptr);

    Instance brelo;
    const auto older = juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("BRELO - 041224.mmp").asText());
    ASSERT_NE (older, nullptr);
    EXPECT_EQ (older->getStringAttribute ("Name"), "BRELO - 041224");

    struct Picture
    {
        const char* name;
        int width, height;
    };
    // The lamp's picture holds two square frames of 324 px, one above the other, and the
    // selector's two slices of 72 px.
    for (const auto& [name, width, height] :
         {Picture{"background-cond", 2200, 1138}, Picture{"background-dyn", 2200, 1138},
          Picture{"VerticalButtonThumb", 33, 45}, Picture{"micSelector", 315, 144},
          Picture{"red_led_realistic", 324, 648}})
    {
        const auto image = orvane::getImageNamed (name);
        EXPECT_EQ (image.getWidth(), width) << name;
        EXPECT_EQ (image.getHeight(), height) << name;
    }
    EXPECT_EQ (orvane::getImageNamed ("tr_knob").getHeight() / 128, 214) << "128 frames of 215 x 214";
}

TEST (BreloResources, TheImpulseResponsesAreMono44kSixteenBitOfTheirLengthsAndTheCabinetsDiffer)
{
    struct Row
    {
        const char* file;
        juce::int64 frames;
    };
    const Row rows[] = {{"BRELO - CONDENSER - V3 - 190924.wav", 21023},
                        {"BRELO - DYNAMIC - V3 - 190924.wav", 21023},
                        {"HARVOX - V4 - 220924.L.wav", 189541}};
    Instance brelo;
    juce::WavAudioFormat wav;
    std::vector<juce::AudioBuffer<float>> audio;
    for (const auto& row : rows)
    {
        const auto resource = orvane::BinaryDataWrapper::getInstance()->find (row.file);
        ASSERT_TRUE (resource.isValid()) << row.file;
        // The stream reads the embedded bytes in place (false: no copy), and the reader owns the
        // stream. The last argument has the stream deleted if no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
            new juce::MemoryInputStream (resource.data, static_cast<size_t> (resource.size), false), true));
        ASSERT_NE (reader, nullptr) << row.file;
        EXPECT_EQ (reader->numChannels, 1u) << row.file;
        EXPECT_EQ (reader->sampleRate, 44100.0) << row.file;
        EXPECT_EQ (reader->bitsPerSample, 16u) << row.file;
        EXPECT_EQ (reader->lengthInSamples, row.frames) << row.file;

        juce::AudioBuffer<float> samples (1, static_cast<int> (reader->lengthInSamples));
        // Converts the 16-bit samples to floats. Only the left channel is asked for, as the files
        // are mono.
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, false);
        const auto length = samples.getNumSamples();
        // Compares the first and last tenth of the response: for 21023 frames, 2102 samples at
        // each end. A factor of 10 in level is 20 dB.
        EXPECT_GT (samples.getRMSLevel (0, 0, length / 10),
                   10.0f * samples.getRMSLevel (0, length - length / 10, length / 10))
            << row.file << " decays";
        EXPECT_GT (samples.getMagnitude (0, length - length / 10, length / 10), 0.0f)
            << row.file << " is not silent at its end";
        // The samples are moved out, so this has to come after the last measurement on them. The
        // order of the rows becomes the order in audio.
        audio.push_back (std::move (samples));
    }

    // Subtracts the dynamic response from a copy of the condenser one. Both have 21023 frames, so
    // the length of the first also fits the second.
    auto difference = audio[0];
    difference.addFrom (0, 0, audio[1], 0, 0, difference.getNumSamples(), -1.0f);
    EXPECT_GT (difference.getRMSLevel (0, 0, difference.getNumSamples()), 1.0e-3f) << "two different cabinets";
}

TEST (BreloPresets, TheListAndEveryDocumentFollowTheRules)
{
    Instance brelo;
    const auto& names = brelo::factoryPresetNames();
    ASSERT_EQ (names.size(), 28);
    EXPECT_EQ (names[0], "Default");
    // This title itself ends in ".preset", so its file is "Vibe.preset.preset"; the loop below
    // adds the ending to each title without looking at it.
    EXPECT_EQ (names[23], "Vibe.preset");
    // Comparing string arrays also compares their order, so the manager must list the presets in
    // the same order.
    EXPECT_EQ (names, brelo.plugin().presetManager->getFactoryPresetNames());

    const auto files = embeddedFiles();
    for (const auto& title : names)
    {
        EXPECT_TRUE (files.contains (title + ".preset")) << title;
        const auto preset = embeddedPresetDocument (title);
        ASSERT_TRUE (preset.hasType ("Parameters")) << title;
        EXPECT_TRUE (preset.getProperty ("Preset").toString().isNotEmpty()) << title;
        ASSERT_EQ (preset.getNumChildren(), 15) << title;

        juce::StringArray ids;
        juce::NamedValueSet values;
        for (const auto& child : preset)
        {
            ids.add (child.getProperty ("id").toString());
            values.set (ids.strings.getLast(), child.getProperty ("value"));
        }
        // A missing, extra, repeated or misplaced id fails here. A missing one would otherwise
        // read as 0 below and pass the range check.
        EXPECT_EQ (ids, brelo::presetParameterIds()) << title;

        const auto microphone = static_cast<float> (values["Microphone"]);
        EXPECT_TRUE (microphone == 0.0f || microphone == 1.0f) << title;
        // Exactly one of the two switches is on in each document: Microphone 0 goes with Condenser
        // 1 and Dynamic 0, and Microphone 1 the other way round.
        EXPECT_EQ (static_cast<float> (values["Condenser"]), microphone == 0.0f ? 1.0f : 0.0f) << title;
        EXPECT_EQ (static_cast<float> (values["Dynamic"]), microphone == 1.0f ? 1.0f : 0.0f) << title;
        for (const auto& id : brelo::presetParameterIds())
        {
            const auto value = static_cast<float> (values[juce::Identifier (id)]);
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << title << " " << id;
        }
    }
}

TEST (BreloPresets, DefaultHoldsItsValuesAndAFreshInstanceAlreadyHasThem)
{
    const std::pair<const char*, float> values[] = {
        {"Blend", 1.0f},  {"Gain", 0.26f}, {"Reverb", 0.0f},  {"Input", 0.5f},     {"Output", 0.666f},
        {"Treble", 0.5f}, {"Mid", 0.5f},   {"Bass", 0.5f},    {"Speed", 0.0f},     {"Intensity", 0.0f},
        {"Condenser", 1}, {"Dynamic", 0},  {"Microphone", 0}, {"Oversampling", 0}, {"Bright", 0},
    };
    Instance fresh;
    Instance loaded;
    // Sets each parameter to the mirrored value, such as 0.74 for Gain's 0.26, so that the preset
    // has to bring the default back.
    for (const auto& [id, v] : values)
        loaded.set (id, 1.0f - v);
    ASSERT_TRUE (loaded.plugin().presetManager->loadPreset ("Default"));
    for (const auto& [id, v] : values)
    {
        EXPECT_NEAR (fresh.value (id), v, 1.0e-6f) << id;
        EXPECT_NEAR (loaded.value (id), v, 1.0e-6f) << id;
    }
    EXPECT_EQ (loaded.plugin().state->state.getProperty ("Preset").toString(), "Default");
}

TEST (BreloPresets, EveryFactoryPresetLoadsKeepsBypassAgreesWithItsMicrophoneAndSoundsFinite)
{
    auto input = signals::make (2, 16 * Instance::block);
    signals::sine (input, 110.0, Instance::rate, 0.3f);

    for (const auto& title : brelo::factoryPresetNames())
    {
        // A new instance for each preset keeps parameters and sound left over from the one before
        // out of the result.
        Instance brelo;
        ASSERT_TRUE (loadPresetKeepingBypass (brelo, title)) << title;
        EXPECT_EQ (brelo.plugin().state->state.getProperty ("Preset").toString(), title);
        const auto microphone = static_cast<int> (brelo.value ("Microphone"));
        EXPECT_EQ (brelo.isOn ("Condenser"), microphone == 0) << title;
        EXPECT_EQ (brelo.isOn ("Dynamic"), microphone == 1) << title;
        // The branches are numbered like the choice: 0 for Condenser, 1 for Dynamic.
        EXPECT_TRUE (brelo.plugin().getEffectSwitch (0)->isBranchOn (static_cast<size_t> (microphone))) << title;

        // Loading leaves Bypass as it was, so it is switched off here to make the render pass
        // through the preset's effect.
        brelo.set ("Bypass", 0.0f);
        brelo.prepare();
        // run() works on the buffer it is given, so each preset gets its own copy of the sine.
        auto output = input;
        brelo.run (output);
        EXPECT_TRUE (signals::allFinite (output)) << title;
        // The bounds are wide on purpose of covering every preset: the output must not be near
        // silence, and its peak must stay below 20 for a sine of 0.3.
        EXPECT_GT (signals::rms (output, 0), 1.0e-3f) << title;
        EXPECT_LT (signals::peak (output), 20.0f) << title;
    }
}
