/*
 * Checks the embedded resources and the factory presets, first as data and then as sound.
 * Resources are reached two ways: directly through QuenbyBinaryData, and by file name through the
 * shared BinaryDataWrapper, which is filled once an Instance has been built. The preset tests
 * parse the documents against the parameter ids, then load each title into one instance and
 * measure its output.
 */
#include "QuenbyBinaryData.h"
#include "QuenbyParameters.h"
#include "QuenbyProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<quenby::AudioPluginAudioProcessor>;

// Needs an Instance built beforehand, as that registers the resources. Gives null when the text
// does not parse as XML.
std::unique_ptr<juce::XmlElement> presetXml (const juce::String& title)
{
    return juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find (title + ".preset").asText());
}
} // namespace

TEST (QuenbyResources, TheIndexHoldsTheListedResourcesInTheirOrder)
{
    juce::StringArray files;
    for (int i = 0; i < QuenbyBinaryData::namedResourceListSize; ++i)
        files.add (QuenbyBinaryData::originalFilenames[i]);
    // Two graph documents, 68 presets, one font and 14 images, 85 in all.
    EXPECT_EQ (files.size(), 2 + 68 + 1 + 14);

    const juce::StringArray ordered{"QUENBY - 130325.mmp",
                                    "QUENBY - 120325.mmp",
                                    "Default.preset",
                                    "Baumans-Regular.ttf",
                                    "background.png",
                                    "background_mk1.png",
                                    "QUENBY KNOB.png",
                                    "filmstripmeter.png",
                                    "three way vertical switch.png",
                                    "mk_switch.png",
                                    "oversampling.png",
                                    "yellow_led.png",
                                    "OnOffButton.png",
                                    "green.png",
                                    "green_brighter.png",
                                    "red_led.png",
                                    "_red_brighter.png",
                                    "off.png"};
    // This list names only one preset; the others are checked for presence below, without regard
    // to order.
    expectInThisOrder (files, ordered);
    for (const auto& title : quenby::factoryPresetNames())
        EXPECT_TRUE (files.contains (title + ".preset")) << title;

    int size = -1;
    const auto* data = QuenbyBinaryData::getNamedResource ("Default_preset", size);
    ASSERT_NE (data, nullptr);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Parameters"));
    EXPECT_EQ (xml->getStringAttribute ("Preset"), "Default");
    // Here size still holds the length of the default preset, so the 0 expected next must come
    // from the failed lookup itself.
    EXPECT_EQ (QuenbyBinaryData::getNamedResource ("No_such_preset", size), nullptr);
    EXPECT_EQ (size, 0);
    // Resource identifiers turn spaces and dots into underscores and drop hyphens, so " - "
    // becomes two underscores.
    EXPECT_STREQ (QuenbyBinaryData::getNamedResourceOriginalFilename ("QUENBY__130325_mmp"), "QUENBY - 130325.mmp");
    EXPECT_STREQ (QuenbyBinaryData::getNamedResourceOriginalFilename ("Bass_Magic_preset"), "Bass Magic.preset");
    EXPECT_STREQ (QuenbyBinaryData::getNamedResourceOriginalFilename ("BaumansRegular_ttf"), "Baumans-Regular.ttf");

    Instance quenby; // registers the resources
    const auto knob = orvane::getImageNamed ("QUENBY KNOB");
    // The strip must be exactly 121 squares stacked downwards; one more row of pixels fails.
    EXPECT_EQ (knob.getHeight(), 121 * knob.getWidth());
    const auto meter = orvane::getImageNamed ("filmstripmeter");
    EXPECT_EQ (meter.getWidth(), 800);
    EXPECT_EQ (meter.getHeight() % 10, 0);
    const auto background = orvane::getImageNamed ("background");
    EXPECT_EQ (background.getWidth(), 884);
    EXPECT_EQ (background.getHeight(), 1127);

    // The older revision is embedded too, never loaded, and differs in its three constants.
    const auto older = juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("QUENBY - 120325.mmp").asText());
    ASSERT_NE (older, nullptr);
    const auto* graph = older->getChildByName ("StudioTree")->getChildByName ("Effects");
    ASSERT_NE (graph, nullptr);
    EXPECT_EQ (graph->getNumChildElements(), 63);
    // The graph tests find -1.78 here and 11886 at position 57, so these values tell the two
    // revisions apart.
    EXPECT_NEAR (graph->getChildElement (29)->getDoubleAttribute ("gain"), -3.77, 1.0e-4);
    EXPECT_NEAR (graph->getChildElement (57)->getDoubleAttribute ("lowpass"), 11686.0, 1.0e-3);
    EXPECT_NEAR (graph->getChildElement (58)->getDoubleAttribute ("gain5"), -1.6, 1.0e-4);
}

TEST (QuenbyPresets, DefaultHoldsItsValuesAndEveryDocumentIsConsistent)
{
    Instance quenby;
    const std::map<juce::String, float> defaults{{"Input", 0.65f}, {"Output", 0.383f}, {"Tone", 0.502f},
                                                 {"Blend", 1.0f},  {"Mode", 0.0f},     {"Speed", 0.0f},
                                                 {"MarkType", 1.0f}, {"PrePostType", 0.0f}, {"Oversampling", 0.0f}};
    // The value read is normalised, so it is converted back to the parameter's own range; a choice
    // then compares by its index.
    for (const auto& [id, value] : defaults)
        EXPECT_NEAR (quenby.parameter (id).convertFrom0to1 (quenby.value (id)), value, 1.0e-6f) << id;

    const auto& ids = quenby::presetParameterIds();
    std::map<juce::String, std::set<int>> seen;
    int oversampled = 0;
    float lowestBlend = 1.0f;
    for (const auto& title : quenby::factoryPresetNames())
    {
        const auto xml = presetXml (title);
        ASSERT_NE (xml, nullptr) << title;
        EXPECT_TRUE (xml->hasTagName ("Parameters")) << title;
        EXPECT_TRUE (xml->getStringAttribute ("Preset").isNotEmpty()) << title;
        // Ids are then compared position by position, so each preset must list the same parameters
        // in the same order.
        ASSERT_EQ (xml->getNumChildElements(), ids.size()) << title;
        for (int i = 0; i < ids.size(); ++i)
        {
            const auto* param = xml->getChildElement (i);
            EXPECT_EQ (param->getStringAttribute ("id"), ids[i]) << title;
            const auto value = static_cast<float> (param->getDoubleAttribute ("value"));
            EXPECT_GE (value, 0.0f) << title << " " << ids[i];
            // Presets store a choice as its plain index, such as 2, not as a normalised value. The
            // sets checked after the loop show that the presets together use every choice.
            if (ids[i] == "Mode" || ids[i] == "Speed" || ids[i] == "MarkType" || ids[i] == "PrePostType")
                seen[ids[i]].insert (juce::roundToInt (value));
            if (ids[i] == "Oversampling" && value > 0.5f)
                ++oversampled;
            if (ids[i] == "Blend")
                lowestBlend = std::min (lowestBlend, value);
        }
    }
    EXPECT_EQ (seen["Mode"], (std::set<int>{0, 1, 2}));
    EXPECT_EQ (seen["Speed"], (std::set<int>{0, 1, 2}));
    EXPECT_EQ (seen["MarkType"], (std::set<int>{0, 1}));
    EXPECT_EQ (seen["PrePostType"], (std::set<int>{0, 1}));
    // Accepts 14 to 20 oversampled presets: 14 / 68 is 0.206 and 20 / 68 is 0.294, while 13 and 21
    // fall outside.
    EXPECT_NEAR (static_cast<float> (oversampled) / 68.0f, 0.25f, 0.05f);
    EXPECT_NEAR (lowestBlend, 0.1f, 1.0e-6f);
    // The Preset attribute may differ from the file name. After a load currentPresetName holds the
    // file's title, as the next test checks.
    EXPECT_EQ (presetXml ("drum overheads")->getStringAttribute ("Preset"), "drums - overheads");
}

TEST (QuenbyPresets, EveryFactoryPresetLoadsKeepsBypassAndSoundsFinite)
{
    auto input = signals::make (2, 8 * Instance::block);
    signals::sine (input, 110.0, Instance::rate, 0.3f);

    Instance quenby;
    for (const auto& title : quenby::factoryPresetNames())
    {
        ASSERT_TRUE (loadPresetKeepingBypass (quenby, title)) << title;
        EXPECT_EQ (quenby.plugin().presetManager->currentPresetName.toString(), title);
        auto output = input;
        // Loading leaves Bypass as it was, so it is switched off here; bypassed, the sine would
        // pass the level checks without touching the effects.
        quenby.set ("Bypass", 0.0f);
        quenby.prepare();
        quenby.run (output);
        EXPECT_TRUE (signals::allFinite (output)) << title;
        // The limits are wide: an RMS above -60 dB and a peak below about +18 dB.
        EXPECT_GT (signals::rms (output, 0), 1.0e-3f) << title;
        EXPECT_LT (signals::peak (output), 8.0f) << title;
    }
}
