/*
 * Holds the embedded resources and the factory presets to fixed expectations, from the raw index
 * up to the sound. The title list fixes the order of the preset files, and presetDocument follows
 * a title through file name, index position and resource name to its XML. The first two tests read
 * the data itself; the other two load presets through a plugin instance, one comparing parameter
 * values with a table, the other playing audio. A misspelt Feedback id is an expected case: such
 * documents are counted, and loading one must leave Feedback as it was.
 */
#include "ViskerBinaryData.h"
#include "ViskerParameters.h"
#include "ViskerProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<visker::AudioPluginAudioProcessor>;

// A name's position here is its position in namedResourceList as well, so an index found in this
// list can be used on the other.
juce::StringArray embeddedFileNames()
{
    return embeddedFileNamesOf (ViskerBinaryData::originalFilenames, ViskerBinaryData::namedResourceListSize);
}

// Gives an invalid tree when getNamedResource finds nothing or the text is not XML, so a caller's
// check of the tree type catches both.
juce::ValueTree presetDocument (const juce::String& title)
{
    int size = 0;
    // The data lookup wants the resource name, not the file name: "Default.preset" is found by
    // position and gives "Default_preset".
    const auto name =
        juce::String (ViskerBinaryData::namedResourceList[embeddedFileNames().indexOf (title + ".preset")]);
    const auto* data = ViskerBinaryData::getNamedResource (name.toRawUTF8(), size);
    auto xml = data != nullptr ? juce::parseXML (juce::String::fromUTF8 (data, size)) : nullptr;
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** A value the preset does not set: the parameter keeps what it held. */
constexpr float kept = -1.0f;
} // namespace

TEST (ViskerResources, TheIndexHoldsTheFontThePresetsInListOrderTheChainAndThePictures)
{
    const auto files = embeddedFileNames();
    const auto& titles = visker::factoryPresetNames();
    ASSERT_EQ (titles.size(), 59);
    // One font, 59 presets, the chain and nine pictures make 70 entries. Both counts are asserted,
    // so the positions below are only checked with the right lengths: font at 0, presets at 1 to
    // 59, chain at 60, pictures at 61 to 69.
    ASSERT_EQ (files.size(), 1 + 59 + 1 + 9);

    EXPECT_EQ (files[0], "Baumans-Regular.ttf");
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ (files[1 + i], titles[i] + ".preset") << i;
    EXPECT_EQ (files[60], "Visker.mmp");
    const juce::StringArray pictures{"PRESETS.png", "background.png",  "background_mono.png",
                                     "delete.png",  "visker_knob.png", "led_button.png",
                                     "next.png",    "prev.png",        "save.png"};
    for (int i = 0; i < pictures.size(); ++i)
        EXPECT_EQ (files[61 + i], pictures[i]);

    // Resource names: spaces and dots become "_", other characters go, a leading digit gets "_".
    const ResourceName names[] = {
        {"Default_preset", "Default.preset"},
        {"FunkPicking_Gtr_Phaser_preset", "Funk-Picking Gtr Phaser.preset"},
        {"After_Echo_preset", "After Echo!.preset"},
        {"PIANO_FX__preset", "PIANO FX .preset"},
        {"_4_Clean_GTR_Chrds_preset", "4 Clean GTR Chrds.preset"},
        {"BaumansRegular_ttf", "Baumans-Regular.ttf"},
        {"Visker_mmp", "Visker.mmp"},
        {"visker_knob_png", "visker_knob.png"},
    };
    // Each character is mapped on its own: in "PIANO FX .preset" the space before the dot and the
    // dot itself give two underscores in a row, while the hyphen of "Funk-Picking" and the "!" of
    // "After Echo!" vanish.
    expectNamedResources (ViskerBinaryData::getNamedResourceOriginalFilename, ViskerBinaryData::getNamedResource,
                          names);
    // Starts at a value other than 0, so the check below proves that a failed lookup writes the
    // size itself.
    int size = 7;
    // A file name is not a resource name: only "Default_preset" would be found.
    EXPECT_EQ (ViskerBinaryData::getNamedResource ("Default.preset", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (ViskerBinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (ViskerBinaryData::getNamedResourceOriginalFilename ("nothing_here"), nullptr);

    Instance visker;
    const auto knob = orvane::getImageNamed ("visker_knob");
    // The frames are stacked downwards, so a picture 100 wide must be 12100 high.
    EXPECT_EQ (knob.getHeight(), 121 * knob.getWidth()) << "121 square frames";
    const auto led = orvane::getImageNamed ("led_button");
    EXPECT_GE (led.getHeight(), 285 + 236);
    EXPECT_GE (led.getWidth(), 256);
    for (const auto* picture : {"background", "background_mono"})
    {
        // Width to height is 500 to 625, compared by cross-multiplying so that no division can
        // round: 1000 by 1250 gives 625000 on both sides.
        const auto image = orvane::getImageNamed (picture);
        EXPECT_EQ (image.getWidth() * 625, image.getHeight() * 500) << picture << ": the panel's proportions";
    }

    const auto chain = juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("Visker.mmp").asText());
    ASSERT_NE (chain, nullptr);
    EXPECT_EQ (chain->getTagName(), "DizuzErarorPreset");
    EXPECT_EQ (chain->getStringAttribute ("Name"), "The Visker 090924");
    EXPECT_EQ (chain->getChildByName ("StudioTree"), nullptr) << "one serial chain";
    EXPECT_EQ (chain->getChildByName ("Effects")->getNumChildElements(), 7);
}

TEST (ViskerPresets, EveryDocumentNamesItsTitleAndTheTenPresetParametersInOrder)
{
    int misspelt = 0, empty = 0;
    for (const auto& title : visker::factoryPresetNames())
    {
        const auto preset = presetDocument (title);
        // An invalid tree has no type, so a document that could not be read ends the test here.
        ASSERT_TRUE (preset.hasType ("Parameters")) << title;
        EXPECT_EQ (preset.getProperty ("Preset").toString(),
                   title == "Default" ? juce::String ("Default 200824") : title);
        ASSERT_EQ (preset.getNumChildren(), 10) << title;

        juce::StringArray ids;
        for (const auto& child : preset)
        {
            ids.add (child.getProperty ("id").toString());
            if (child.getProperty ("value").toString().isEmpty())
                ++empty;
        }
        // Feedback is fifth in the preset order. The one known misspelling is counted and put
        // right in the local list only, so any other wrong id still fails the comparison.
        if (ids[4] == "Feedack")
        {
            ++misspelt;
            ids.set (4, "Feedback");
        }
        EXPECT_EQ (ids, visker::presetParameterIds()) << title;
    }
    // The value table in the next test has the same number of rows, nine, that expect Feedback to
    // be kept.
    EXPECT_EQ (misspelt, 9);
    EXPECT_EQ (empty, 1) << "Pads";

    // The trailing spaces belong to the titles and to the file names, and contains matches
    // exactly, so a trimmed title is not in the list.
    const auto& titles = visker::factoryPresetNames();
    EXPECT_TRUE (titles.contains ("PIANO FX "));
    EXPECT_TRUE (titles.contains ("THE GUITAR PHASER "));
    EXPECT_FALSE (titles.contains ("PIANO FX"));
}

TEST (ViskerPresets, EachPresetReadsBackItsValuesAndAMisspeltFeedbackKeepsTheCurrentOne)
{
    // One instance serves all rows, so a value that a preset fails to set would still be the one
    // left by the row before.
    Instance visker;
    struct Row
    {
        const char* title;
        // Normalised values from 0 to 1, so the -1 of kept cannot be mistaken for a stored one.
        // Their order must match presetParameterIds, which supplies the id for each position.
        float values[10];
    };
    // Input, Output, Depth, Filter, Feedback, Rate, Width, FilterOn, Blend, AutoGain
    // clang-format off
    const Row rows[] = {
        { "Default", { 0.65f, 0.34f, 0.4f, 0.5f, 0.5f, 0.17f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Acc Movements INS", { 0.65f, 0.44f, 0.4f, 0.38f, 0.5f, 0.33f, 0.5f, 1.0f, 0.27f, 0.0f } },
        { "Acc SEND", { 0.65f, 0.44f, 0.4f, 0.38f, 0.5f, 0.33f, 0.82f, 1.0f, 1.0f, 0.0f } },
        { "After Echo!", { 0.17f, 0.23f, 0.74f, 0.6f, 0.31f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f } },
        { "Bass Extender INS", { 0.93f, 0.49f, 0.27f, 0.22f, 0.62f, 0.87f, 0.5f, 1.0f, 0.39f, 0.0f } },
        { "Elec P Bus", { 0.77f, 0.23f, 0.23f, 0.7f, 0.8f, 0.26f, 1.0f, 1.0f, 1.0f, 1.0f } },
        { "KIT P SEND", { 0.77f, 0.34f, 0.4f, 0.79f, 0.81f, 0.6f, 0.87f, 1.0f, 0.85f, 0.0f } },
        { "LV INS", { 1.0f, 0.22f, 0.89f, 0.11f, 0.7f, 0.53f, 0.54f, 1.0f, 0.58f, 0.0f } },
        { "Mono INS", { 0.77f, 0.23f, 0.67f, 0.38f, 0.72f, 0.14f, 0.26f, 1.0f, 0.44f, 1.0f } },
        { "SPACE Elec INS", { 0.58f, 0.34f, 0.71f, 0.27f, 0.5f, 0.69f, 0.5f, 1.0f, 0.37f, 0.0f } },
        { "WIDE Keys SEND", { 0.77f, 0.23f, 0.4f, 0.7f, 0.87f, 0.14f, 0.87f, 1.0f, 0.85f, 1.0f } },
        { "Bright Vocals", { 0.59f, 0.69f, 1.0f, 0.95f, 0.3f, 0.09f, 0.5f, 1.0f, 0.24f, 0.0f } },
        { "Clean Funk GTR Sweep", { 0.65f, 0.34f, 0.65f, 0.42f, 0.58f, 0.13f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Drum Loop Fill", { 0.84f, 0.16f, 0.81f, 0.41f, 0.82f, 0.69f, 0.5f, 1.0f, 0.73f, 1.0f } },
        { "Hat 16th note groove", { 0.65f, 0.35f, 0.58f, 0.26f, 0.6f, 0.31f, 0.73f, 1.0f, 1.0f, 1.0f } },
        { "String Pad Sweeps", { 0.55f, 0.34f, 0.56f, 0.55f, 0.34f, 0.24f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Subtle Shaker Movement", { 0.55f, 0.45f, 0.23f, 0.34f, 0.34f, 0.12f, 0.5f, 1.0f, 1.0f, 1.0f } },
        { "Synth arpeggiator Deep Sweep", { 0.75f, 0.34f, 0.71f, 0.73f, 0.84f, 0.31f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Synth Pluck movement", { 0.75f, 0.34f, 0.71f, 0.73f, 0.84f, 0.31f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Synth Rezo Bass Sweep", { 0.74f, 0.26f, 0.4f, 0.42f, 0.68f, 0.17f, 0.5f, 1.0f, 1.0f, 1.0f } },
        { "Verby PNO Modulation", { 0.65f, 0.35f, 0.55f, 0.35f, 0.39f, 0.22f, 0.5f, 1.0f, 1.0f, 1.0f } },
        { "FLOATING VOCAL FX", { 0.66f, 0.34f, 0.81f, 0.23f, 0.6f, 0.47f, 1.0f, 1.0f, 0.72f, 1.0f } },
        { "PIANO FX ", { 1.0f, 0.09f, 0.6f, 0.66f, 0.6f, 0.17f, 1.0f, 1.0f, 0.6f, 1.0f } },
        { "THE GUITAR PHASER ", { 0.65f, 0.35f, 0.4f, 0.89f, 0.5f, 0.37f, 0.5f, 1.0f, 0.6f, 1.0f } },
        { "Drums flying high", { 1.0f, 0.16f, 0.21f, 0.86f, kept, 0.49f, 0.9f, 1.0f, 1.0f, 0.0f } },
        { "Drums on acid", { 0.66f, 0.2f, 1.0f, 0.27f, kept, 0.49f, 0.9f, 1.0f, 0.6f, 0.0f } },
        { "Guitar Phaser 80s", { 0.33f, 0.68f, 0.03f, 0.43f, 0.77f, 0.3f, 0.5f, 0.0f, 1.0f, 0.0f } },
        { "Visker High Freq Madness", { 0.85f, 0.2f, 0.28f, 1.0f, 1.0f, 0.97f, 0.5f, 1.0f, 0.81f, 0.0f } },
        { "Viskers on Keys", { 0.27f, 0.73f, 0.46f, 0.47f, kept, 0.16f, 0.9f, 0.0f, 1.0f, 1.0f } },
        { "Acoustic GTR", { 0.64f, 0.36f, 0.7f, 0.35f, 0.6f, 0.16f, 0.74f, 0.0f, 0.25f, 1.0f } },
        { "Backing Vocals", { 0.5f, 0.53f, 0.74f, 0.5f, 0.54f, 0.62f, 0.79f, 1.0f, 0.65f, 0.0f } },
        { "Bass DI Life", { 0.46f, 0.65f, 0.68f, 0.45f, 0.36f, 0.43f, 0.74f, 0.0f, 0.4f, 0.0f } },
        { "Distortion GTR", { 0.43f, 0.64f, 0.76f, 0.45f, 0.62f, 0.28f, 0.74f, 1.0f, 0.65f, 0.0f } },
        { "Drum Bus Swirl", { 0.83f, 0.17f, 0.42f, 0.35f, 0.31f, 0.22f, 0.74f, 1.0f, 0.5f, 1.0f } },
        { "Drum Bus", { 0.83f, 0.17f, 0.42f, 0.35f, 0.31f, 0.22f, 0.74f, 1.0f, 0.5f, 1.0f } },
        { "Lead Vocal", { 0.74f, 0.26f, 0.68f, 0.38f, 0.58f, 0.32f, 0.74f, 1.0f, 0.4f, 1.0f } },
        { "Swirl GTR", { 0.41f, 0.54f, 0.6f, 0.4f, 0.59f, 0.26f, 0.5f, 1.0f, 0.4f, 0.0f } },
        { "Keys", { 0.55f, 0.5f, 0.6f, 0.39f, 0.47f, 0.35f, 0.5f, 1.0f, 0.52f, 0.0f } },
        { "Keyboard Double", { 0.33f, 0.36f, 0.69f, 0.23f, 0.75f, 0.43f, 0.5f, 1.0f, 0.36f, 0.0f } },
        { "Keysboards from Mars", { 0.63f, 0.33f, 1.0f, 0.88f, 1.0f, 0.42f, 0.5f, 1.0f, 0.41f, 0.0f } },
        { "Kick heaven", { 1.0f, 0.16f, 0.21f, 0.17f, kept, 0.49f, 0.9f, 1.0f, 0.57f, 0.0f } },
        { "My Brain Spacing Out", { 0.65f, 0.34f, 1.0f, 0.55f, 1.0f, 0.42f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Phat Drums", { 0.59f, 0.6f, 1.0f, 0.35f, 0.3f, 0.09f, 0.5f, 1.0f, 0.25f, 0.0f } },
        { "Rasta Delay Return", { 0.61f, 0.27f, 0.69f, 0.42f, 0.79f, 0.33f, 0.5f, 1.0f, 0.59f, 0.0f } },
        { "4 Clean GTR Chrds", { 0.65f, 0.34f, 0.74f, 0.29f, 0.73f, 0.1f, 0.5f, 1.0f, 0.87f, 0.0f } },
        { "Big Chord on Break", { 0.65f, 0.34f, 0.86f, 1.0f, 1.0f, 0.12f, 0.75f, 1.0f, 1.0f, 0.0f } },
        { "Drum Bus EFFX", { 0.66f, 0.34f, 0.85f, 0.37f, 0.68f, 0.16f, 0.5f, 1.0f, 0.81f, 0.0f } },
        { "Fatness to your Synth Bass", { 0.65f, 0.5f, 0.27f, 0.01f, 0.16f, 0.11f, 0.5f, 1.0f, 0.41f, 0.0f } },
        { "Funk-Picking Gtr Phaser", { 0.75f, 0.34f, 0.6f, 0.73f, 0.73f, 0.26f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Pads", { 0.66f, 0.53f, 0.84f, 0.33f, kept, 0.2f, 0.44f, 0.0f, 0.72f, 0.0f } },
        { "Shaker Presence", { 0.65f, 0.34f, 0.43f, 0.7f, 0.23f, 0.1f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Toms EFFX", { 0.65f, 0.34f, 0.89f, 0.38f, 0.81f, 0.16f, 0.5f, 1.0f, 0.56f, 0.0f } },
        { "Vocal Texture Effx", { 0.28f, 0.78f, 0.82f, 0.76f, 0.56f, 0.05f, 0.5f, 1.0f, 1.0f, 0.0f } },
        { "Sampling magic", { 1.0f, 0.0f, 0.44f, 0.31f, kept, 0.16f, 0.9f, 0.0f, 1.0f, 0.0f } },
        { "Smooth Guitars", { 1.0f, 0.16f, 0.89f, 0.58f, kept, 0.06f, 0.9f, 1.0f, 0.57f, 0.0f } },
        { "Spaced Out Guitars", { 0.48f, 0.33f, 1.0f, 0.55f, 1.0f, 0.42f, 0.5f, 1.0f, 0.41f, 0.0f } },
        { "Vibey Backing Vocals", { 0.66f, 0.3f, 0.69f, 0.56f, 0.57f, 0.46f, 0.5f, 1.0f, 0.22f, 0.0f } },
        { "Vocal visker magic", { 1.0f, 0.14f, 0.89f, 0.11f, kept, 0.53f, 0.9f, 1.0f, 0.3f, 0.0f } },
        { "Vocals got bright", { 0.27f, 0.73f, 0.46f, 0.62f, kept, 0.22f, 0.9f, 1.0f, 0.58f, 1.0f } },
    };
    // clang-format on
    ASSERT_EQ (std::size (rows), 59u);
    const auto& ids = visker::presetParameterIds();
    // Neither the default of 0.5 nor any Feedback in the table is 0.37, so a kept value cannot be
    // confused with a loaded or a reset one.
    constexpr float previousFeedback = 0.37f;

    for (const auto& row : rows)
    {
        // Must come before each load. "Drums flying high" follows a row that leaves Feedback at
        // 0.5, its default, so without this line keeping and resetting would look alike.
        visker.set ("Feedback", previousFeedback);
        ASSERT_TRUE (visker.plugin().presetManager->loadPreset (row.title)) << row.title;
        EXPECT_EQ (visker.plugin().presetManager->currentPresetName.toString(), row.title);
        for (int i = 0; i < 10; ++i)
        {
            // The exact comparison works because kept is copied into the table and never computed.
            // For "Pads" and Feedback the expected value becomes 0.37.
            const auto expected = row.values[i] == kept ? previousFeedback : row.values[i];
            EXPECT_NEAR (visker.value (ids[i]), expected, 1.0e-6f) << row.title << " " << ids[i];
        }
    }

    // "Default" gives exactly the layout's defaults.
    ASSERT_TRUE (visker.plugin().presetManager->loadPreset ("Default"));
    // The last row left other values, such as Input at 0.27, so the load has to move them back;
    // the match is exact, with no tolerance.
    for (const auto& id : ids)
        EXPECT_EQ (visker.value (id), visker.parameter (id).getDefaultValue()) << id;
}

TEST (ViskerPresets, EveryFactoryPresetLoadsKeepsBypassAndSoundsFinite)
{
    auto input = signals::make (2, 16 * Instance::block);
    signals::sine (input, 220.0, Instance::rate, 0.3f);
    // Adds a second tone to the right channel only, about 370 samples per cycle, so the two
    // channels differ and the stereo width stage has something to act on.
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.addSample (1, i, 0.2f * std::sin (0.017f * static_cast<float> (i)));

    for (const auto& title : visker::factoryPresetNames())
    {
        // A new instance for each title keeps the parameters and the ringing effect state of one
        // preset out of the next.
        Instance visker;
        // Bypass is not among the ten preset parameters, so loading must leave it alone.
        ASSERT_TRUE (loadPresetKeepingBypass (visker, title)) << title;
        EXPECT_EQ (visker.plugin().presetManager->currentPresetName.toString(), title);
        expectSoundsFiniteWithinTenfold (visker, input, title);
    }
}
