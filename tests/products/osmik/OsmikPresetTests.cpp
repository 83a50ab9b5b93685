/*
 * Holds the embedded resources and the factory presets to written-out tables. The first test fixes
 * the file list, the picture sizes and the content of the effect chain document, the second reads
 * each preset as a document, and the last two load presets into an instance and read its
 * parameters back. Order matters throughout, because preset titles, embedded files and the rows of
 * the value table are matched by index.
 */
#include "OsmikBinaryData.h"
#include "OsmikParameters.h"
#include "OsmikProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<osmik::AudioPluginAudioProcessor>;

// The names come in the order of the resource table, so an index found here also serves
// namedResourceList.
juce::StringArray embeddedFileNames()
{
    return embeddedFileNamesOf (OsmikBinaryData::originalFilenames, OsmikBinaryData::namedResourceListSize);
}

// Goes from title to file name, then to its index, its resource name and its bytes: "Default"
// becomes "Default.preset" at index 2. The title must belong to an embedded file, since the index
// is used as found. Missing data or text that is not XML gives an invalid tree, which callers
// notice by its type.
juce::ValueTree presetDocument (const juce::String& title)
{
    int size = 0;
    const auto name =
        juce::String (OsmikBinaryData::namedResourceList[embeddedFileNames().indexOf (title + ".preset")]);
    const auto* data = OsmikBinaryData::getNamedResource (name.toRawUTF8(), size);
    auto xml = data != nullptr ? juce::parseXML (juce::String::fromUTF8 (data, size)) : nullptr;
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** One row of the factory table: Type (1 = Cassette), the six switches (-1 for an empty value,
    which loads as off) and the seven knobs. */
struct PresetRow
{
    const char* title;
    // Only the wow and flutter columns hold -1. The others are 0 or 1.
    int type, autoGain, oversampling, gritOn, wowOn, flutterOn;
    float input, output, grit, wow, flutter, blend, width;
};

// clang-format off
const PresetRow presetTable[] = {
    { "Default", 0, 0, 0, 1, 1, 1, 0.1658f, 0.834f, 0.2518f, 0.0f, 0.0f, 1.0f, 0.4387f },
    { "Full Grit Reel", 0, 0, 1, 1, 1, 1, 0.6255f, 0.3745f, 1.0f, 0.1843f, 0.032f, 1.0f, 0.4077f },
    { "Bright Keys", 1, 1, 0, 1, 1, -1, 0.2958f, 0.7042f, 0.1641f, 0.1475f, 0.0872f, 1.0f, 0.659f },
    { "Cello", 0, 1, 1, 1, 0, 1, 0.3569f, 0.6431f, 0.3553f, 0.0207f, 0.0818f, 1.0f, 0.44f },
    { "DISTORT THE SIDE", 0, 1, 1, 1, 1, 1, 0.6096f, 0.3904f, 0.6417f, 0.0181f, 0.0222f, 1.0f, 1.0f },
    { "Drums Tape heaven", 0, 1, 1, 1, 0, -1, 0.2072f, 0.7928f, 0.4235f, 0.1809f, 0.0405f, 1.0f, 0.6895f },
    { "Heavy GTR", 0, 1, 1, 1, 1, 1, 0.3538f, 0.6462f, 0.6611f, 0.0547f, 0.0163f, 1.0f, 0.44f },
    { "Worldwide Stereo Bus", 0, 1, 1, 0, 0, 0, 0.1121f, 0.8879f, 1.0f, 0.0106f, 0.0163f, 1.0f, 0.4498f },
    { "KARATE KICK", 0, 1, 1, 1, 1, 1, 0.3664f, 0.6336f, 0.5983f, 0.0f, 0.0f, 1.0f, 0.2278f },
    { "Kick", 0, 0, 1, 1, 1, 1, 0.7048f, 0.4822f, 0.3242f, 0.0f, 0.0f, 1.0f, 0.44f },
    { "Loud Vocals", 0, 1, 1, 1, 0, -1, 0.2293f, 0.7707f, 0.7462f, 0.1809f, 0.1324f, 0.5974f, 0.6895f },
    { "Master Buss Magic", 0, 1, 1, 1, -1, -1, 0.0616f, 0.9384f, 0.0829f, 0.0133f, 0.0176f, 0.5953f, 0.7826f },
    { "Naughty Osmik On The Master", 0, 1, 1, 1, 1, -1, 0.0616f, 0.9384f, 0.0829f, 0.0516f, 0.0176f, 1.0f, 0.7826f },
    { "Organ", 0, 1, 1, 1, 1, 1, 0.468f, 0.532f, 0.3271f, 0.0547f, 0.0f, 1.0f, 0.44f },
    { "Phat Synths", 0, 1, 0, 1, 1, -1, 0.2958f, 0.7042f, 0.1558f, 0.4579f, 0.0872f, 1.0f, 0.659f },
    { "Rock Kick", 0, 1, 1, 1, 0, 0, 0.8723f, 0.1277f, 0.2514f, 0.0f, 0.0f, 1.0f, 0.44f },
    { "Rock Vocals", 0, 1, 1, 1, 0, 0, 0.4945f, 0.5055f, 0.7105f, 0.0f, 0.0f, 1.0f, 0.44f },
    { "Smashy Drums on Tape", 0, 1, 1, 1, 0, -1, 0.7403f, 0.2597f, 0.0f, 0.1809f, 0.0405f, 1.0f, 0.6895f },
    { "Snare Amb", 0, 1, 1, 1, 1, 1, 0.7615f, 0.2385f, 0.25f, 0.0f, 0.0f, 1.0f, 0.44f },
    { "Snare Parallel", 0, 1, 1, 1, 1, 1, 1.0f, 0.0915f, 1.0f, 0.0f, 0.0f, 1.0f, 0.44f },
    { "Sweet and Warm Vocals", 0, 1, 1, 1, 0, -1, 0.0786f, 0.9214f, 0.4202f, 0.1809f, 0.1324f, 0.5974f, 0.6895f },
    { "Wonkey Guitars", 1, 1, 0, 1, 1, -1, 0.2958f, 0.7042f, 0.5636f, 0.7366f, 0.3284f, 1.0f, 0.7826f },
};
// clang-format on
} // namespace

TEST (OsmikResources, TheIndexHoldsTheFontTheChainThePresetsInListOrderAndThePictures)
{
    const auto files = embeddedFileNames();
    const auto& titles = osmik::factoryPresetNames();
    ASSERT_EQ (titles.size(), 22);
    const juce::StringArray pictures{
        "background.png", "background2.png", "meters.png",  "needle.png", "osmik tape filmstrip.png",
        "led_button.png", "ReelCassete.png", "PRESETS.png", "prev.png",   "next.png",
        "save.png",       "delete.png"};
    // Two leading files, 22 presets and 12 pictures make 36, so the pictures start at index 2 + 22
    // = 24.
    ASSERT_EQ (files.size(), 2 + 22 + pictures.size());
    EXPECT_EQ (files[0], "Baumans-Regular.ttf");
    EXPECT_EQ (files[1], "Tape Osmik.mmp");
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ (files[2 + i], titles[i] + ".preset") << i;
    for (int i = 0; i < pictures.size(); ++i)
        EXPECT_EQ (files[24 + i], pictures[i]);

    // In a resource name the hyphen of the file name is dropped, and spaces and dots become
    // underscores.
    const ResourceName names[] = {
        {"BaumansRegular_ttf", "Baumans-Regular.ttf"},
        {"Tape_Osmik_mmp", "Tape Osmik.mmp"},
        {"Full_Grit_Reel_preset", "Full Grit Reel.preset"},
        {"osmik_tape_filmstrip_png", "osmik tape filmstrip.png"},
        {"ReelCassete_png", "ReelCassete.png"},
    };
    expectNamedResources (OsmikBinaryData::getNamedResourceOriginalFilename, OsmikBinaryData::getNamedResource, names);
    // The size starts at 7 to show that a failed lookup writes 0 to it. "Default.preset" is a file
    // name, while the lookup takes resource names, so nothing is found.
    int size = 7;
    EXPECT_EQ (OsmikBinaryData::getNamedResource ("Default.preset", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (OsmikBinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);

    // The pictures at the pixel sizes the editor cuts them at.
    Instance osmik;
    // Pictures are asked for without their extension. The knob strip is 250 wide and 32000 high,
    // which makes 128 square frames, the number the editor test counts with.
    const std::tuple<const char*, int, int> sizes[] = {
        {"background", 1000, 1248},
        {"background2", 1000, 1248},
        {"meters", 544, 160},
        {"needle", 10, 171},
        {"osmik tape filmstrip", 250, 32000},
        {"led_button", 146, 115},
        {"ReelCassete", 393, 159},
        {"PRESETS", 2064, 169},
        {"prev", 168, 169},
        {"next", 168, 169},
        {"save", 168, 168},
        {"delete", 168, 168},
    };
    for (const auto& [picture, width, height] : sizes)
    {
        const auto image = orvane::getImageNamed (picture);
        EXPECT_EQ (image.getWidth(), width) << picture;
        EXPECT_EQ (image.getHeight(), height) << picture;
    }

    const auto chain = juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("Tape Osmik.mmp").asText());
    ASSERT_NE (chain, nullptr);
    EXPECT_EQ (chain->getTagName(), "DizuzErarorPreset");
    EXPECT_EQ (chain->getStringAttribute ("Name"), "Tape Osmik - 210224 v2");
    EXPECT_EQ (chain->getChildByName ("Effects")->getNumChildElements(), 13);

    // 46 parameters move: 21 with a macro and 25 with a drift source.
    int byMacro = 0, byDrift = 0;
    for (auto* effect : chain->getChildByName ("Effects")->getChildIterator())
        for (auto* parameter : effect->getChildIterator())
        {
            // The start values lie far outside the stored ones, so the first morph value replaces
            // both.
            float lowest = 1.0e9f, highest = -1.0e9f;
            for (auto* morph : parameter->getChildIterator())
            {
                lowest = juce::jmin (lowest, static_cast<float> (morph->getDoubleAttribute ("Val")));
                highest = juce::jmax (highest, static_cast<float> (morph->getDoubleAttribute ("Val")));
            }
            // Equal morph values leave a parameter in place whatever drives it. Values of 0.2 and
            // 0.7 would count as moving, 0.5 and 0.5 would not.
            if (lowest == highest)
                continue;
            // A moving parameter with an Analoger number above zero belongs to a drift source, and
            // the rest belong to a macro, so each is counted once.
            if (parameter->getIntAttribute ("Analoger") > 0)
                ++byDrift;
            else
                ++byMacro;
        }
    EXPECT_EQ (byMacro, 21);
    EXPECT_EQ (byDrift, 25);
}

TEST (OsmikPresets, EveryDocumentNamesItsTitleAndTheFifteenPresetParametersInOrder)
{
    for (const auto& title : osmik::factoryPresetNames())
    {
        const auto preset = presetDocument (title);
        ASSERT_TRUE (preset.hasType ("Parameters")) << title;
        // The default document is the one whose stored name differs from the title it is listed
        // under.
        EXPECT_EQ (preset.getProperty ("Name").toString(),
                   title == "Default" ? juce::String ("Default preset - 210224 v2") : title);
        juce::StringArray ids;
        for (const auto& child : preset)
            ids.add (child.getProperty ("id").toString());
        // The arrays are compared entry by entry, so a changed order fails as surely as a missing
        // ID.
        EXPECT_EQ (ids, osmik::presetParameterIds()) << title;
        // Bypass stays out of the documents, and the next test shows that a load still resets it.
        EXPECT_FALSE (ids.contains ("Bypass"));
    }
}

TEST (OsmikPresets, EveryFactoryPresetLoadsItsValuesReturnsBypassToOffAndSoundsFinite)
{
    // The loop below uses one index for the table and the list of names, so the table must be
    // complete.
    ASSERT_EQ (std::size (presetTable), 22u);
    auto input = signals::make (2, 16 * Instance::block);
    signals::noise (input, 3, 0.3f);

    for (size_t i = 0; i < std::size (presetTable); ++i)
    {
        const auto& row = presetTable[i];
        EXPECT_EQ (osmik::factoryPresetNames()[static_cast<int> (i)], row.title);

        // A new instance for each row keeps one preset's values from hiding a gap in the next.
        Instance osmik;
        // These three are switched on first so that the load has to turn them off. A preset whose
        // wow or flutter value is empty would otherwise pass by leaving the switch alone.
        osmik.set ("Bypass", 1.0f);
        osmik.set ("FlutterOn", 1.0f);
        osmik.set ("WowOn", 1.0f);
        ASSERT_TRUE (osmik.plugin().presetManager->loadPreset (row.title)) << row.title;
        EXPECT_FALSE (osmik.isOn ("Bypass")) << row.title << ": a load returns Bypass to its default";
        EXPECT_FALSE (osmik.plugin().presetManager->dirty.load()) << row.title;
        EXPECT_EQ (osmik.plugin().presetManager->currentPresetName.toString(), row.title);

        EXPECT_EQ (osmik.parameter ("Type").getCurrentValueAsText(), row.type == 1 ? "Cassette" : "Reel To Reel")
            << row.title;
        // Only one path switch is on after a load, the one that Type names.
        EXPECT_EQ (osmik.isOn ("Cassette"), row.type == 1) << row.title;
        EXPECT_EQ (osmik.isOn ("Reel"), row.type == 0) << row.title;
        const std::pair<const char*, int> switches[] = {{"AutoGain", row.autoGain},
                                                        {"Oversampling", row.oversampling},
                                                        {"GritOn", row.gritOn},
                                                        {"WowOn", row.wowOn},
                                                        {"FlutterOn", row.flutterOn}};
        // Comparing with 1 makes both 0 and -1 mean off.
        for (const auto& [id, on] : switches)
            EXPECT_EQ (osmik.isOn (id), on == 1) << row.title << ": " << id;
        const std::pair<const char*, float> knobs[] = {
            {"Input", row.input},     {"Output", row.output}, {"Grit", row.grit},  {"Wow", row.wow},
            {"Flutter", row.flutter}, {"Blend", row.blend},   {"Width", row.width}};
        // The table is rounded to four decimals, so a stored 0.165833 against 0.1658 is off by
        // 0.000033. The tolerance is half of the last digit.
        for (const auto& [id, v] : knobs)
            EXPECT_NEAR (osmik.value (id), v, 5.0e-5f) << row.title << ": " << id;

        expectSoundsFiniteWithinTenfold (osmik, input, row.title);
    }
}

TEST (OsmikPresets, WorldwideStereoBusKeepsTheReelPathSilentAndUnnamedStatePropertiesStay)
{
    Instance osmik;
    // The size is set before the load, so that the checks at the end can show the load left it
    // alone.
    osmik.processor.setEditorSize (600, 750);
    ASSERT_TRUE (osmik.plugin().presetManager->loadPreset ("Worldwide Stereo Bus"));
    EXPECT_TRUE (osmik.isOn ("Reel"));
    EXPECT_FALSE (osmik.isOn ("GritOn"));
    osmik.prepare();
    // This outlasts the 0.1 s fade that holds the grit effects on after GritOn goes off.
    osmik.runSilence (0.2);
    // Effects 4 to 9 are the grit stage, so even with Reel on none of them may be enabled.
    for (int index = 4; index <= 9; ++index)
        EXPECT_FALSE (osmik.plugin().isGritEnabled (index)) << index;
    // The editor's width is a property called "Width", the same word as the ID of the width knob.
    // The preset's knob value of 0.4498 must not end up in it.
    EXPECT_EQ (static_cast<int> (osmik.plugin().state->state.getProperty ("Width")), 600);
    EXPECT_EQ (osmik.processor.getEditorSize(), (orvane::EditorSize{600, 750}));
}
