/*
 * Checks the embedded resources from the file index up to the sound of the loaded presets. The
 * first tests read the index, the effect definition and the preset documents directly, with small
 * helpers that turn a title into text, then a tree, then one stored value. The later ones load
 * presets through the plugin's preset manager and read parameters and state back. A live instance
 * has to exist before a lookup, since constructing it registers the resources. A failed lookup
 * becomes empty text or an invalid tree, so it surfaces as a failed comparison.
 */
#include "TirvanBinaryData.h"
#include "TirvanParameters.h"
#include "TirvanProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/ResourceChecks.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tirvan::AudioPluginAudioProcessor>;

juce::StringArray embeddedFileNames()
{
    return embeddedFileNamesOf (TirvanBinaryData::originalFilenames, TirvanBinaryData::namedResourceListSize);
}

juce::String presetText (const juce::String& title)
{
    const auto resource = orvane::BinaryDataWrapper::getInstance()->find (title + ".preset");
    return resource.isValid() ? resource.asText() : juce::String();
}

juce::ValueTree presetDocument (const juce::String& title)
{
    // parseXML gives null for empty or malformed text; the invalid tree returned then has no type,
    // no properties and no children, so a caller's checks fail without a null dereference.
    auto xml = juce::parseXML (presetText (title));
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

juce::String storedValue (const juce::ValueTree& preset, const juce::String& id)
{
    // The first child with the id wins. An absent id gives an empty string, which getFloatValue()
    // would read as 0 and so as a plausible value; the test that reads numbers compares the id
    // list first.
    for (const auto& child : preset)
        if (child.getProperty ("id").toString() == id)
            return child.getProperty ("value").toString();
    return {};
}
} // namespace

TEST (TirvanResources, TheIndexHoldsTheFontTheChainThePresetsAndThePicturesInByteOrder)
{
    Instance tirvan; // registers the resources
    const auto files = embeddedFileNames();
    const auto& titles = tirvan::factoryPresetTitles();
    // Fatal checks, because the fixed offsets below rest on these counts: the font and the chain
    // at 0 and 1, presets at 2 to 42, pictures at 43 to 53.
    ASSERT_EQ (titles.size(), 41);
    ASSERT_EQ (files.size(), 2 + 41 + 11);
    EXPECT_EQ (files[0], "Baumans-Regular.ttf");
    EXPECT_EQ (files[1], "TirvanEQ.mmp");
    juce::StringArray presetFiles, pictures;
    for (int i = 2; i < 2 + 41; ++i)
        presetFiles.add (files[i]);
    for (int i = 2 + 41; i < files.size(); ++i)
        pictures.add (files[i]);
    for (const auto& title : titles)
        EXPECT_TRUE (presetFiles.contains (title + ".preset")) << title;
    // Plain byte comparison puts capitals before small letters, which is why "Off.png" leads the
    // pictures. Using >= instead of > also rejects two equal neighbours.
    const auto inByteOrder = [] (const juce::StringArray& list)
    {
        for (int i = 1; i < list.size(); ++i)
            if (std::strcmp (list[i - 1].toRawUTF8(), list[i].toRawUTF8()) >= 0)
                return false;
        return true;
    };
    EXPECT_TRUE (inByteOrder (presetFiles));
    EXPECT_TRUE (inByteOrder (pictures));
    EXPECT_EQ (pictures[0], "Off.png");

    // The lookup key is the file name made into an identifier: spaces and dots become underscores,
    // the hyphen is dropped, and a name that starts with a digit gets an underscore in front.
    const ResourceName names[] = {{"knob_LEFT_png", "knob LEFT.png"},
                                  {"BaumansRegular_ttf", "Baumans-Regular.ttf"},
                                  {"TirvanEQ_mmp", "TirvanEQ.mmp"},
                                  {"_80_s_Pad_Driver_preset", "80_s Pad Driver.preset"}};
    expectNamedResources (TirvanBinaryData::getNamedResourceOriginalFilename, TirvanBinaryData::getNamedResource,
                          names);
    // Starting from a non-zero size shows that the failed lookup itself writes the 0.
    int size = 7;
    EXPECT_EQ (TirvanBinaryData::getNamedResource ("knob_RIGHT_png", size), nullptr);
    EXPECT_EQ (size, 0);

    const std::map<juce::String, std::pair<int, int>> sizes{
        {"Off", {84, 84}},        {"On", {84, 84}},          {"background", {1000, 1250}},
        {"backgroundMono", {2000, 2500}}, {"presets", {490, 41}}, {"prev", {27, 35}},
        {"next", {28, 35}},       {"save", {32, 32}},        {"delete", {26, 26}},
        {"thumb", {26, 52}},      {"knob LEFT", {433, 53482}}};
    for (const auto& [name, wh] : sizes)
    {
        const auto image = orvane::getImageNamed (name);
        EXPECT_EQ (image.getWidth(), wh.first) << name;
        EXPECT_EQ (image.getHeight(), wh.second) << name;
    }
}

TEST (TirvanChain, TheDefinitionHoldsTheSixEffectsTheirSwitchesAndTheStoredTextsAsWritten)
{
    Instance tirvan;
    const auto xml = juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("TirvanEQ.mmp").asText());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "DizuzErarorPreset");
    EXPECT_EQ (xml->getStringAttribute ("Name"), "Tirvan Eq - 091223 - high drive change");
    const auto* effects = xml->getChildByName ("Effects");
    ASSERT_NE (effects, nullptr);
    ASSERT_EQ (effects->getNumChildElements(), 6);

    // These numbers count from 1 into the plugin's switch list, where the third entry is "low":
    // effect 0 with 3 therefore follows the low band. Each of the six switches is used once.
    const int onMacros[] = {3, 6, 1, 4, 2, 5};
    for (int i = 0; i < 6; ++i)
    {
        const auto* effect = effects->getChildElement (i);
        EXPECT_EQ (effect->getStringAttribute ("Type"), i % 2 == 0 ? "Eq" : "Distortion") << i;
        EXPECT_EQ (effect->getIntAttribute ("OnMacro"), onMacros[i]) << i;
        EXPECT_EQ (effect->getStringAttribute ("Minimized"), "0") << i;
        // Three morph points in the low and mid equalisers, five in the high one, two in the drives.
        const auto points = i % 2 == 1 ? 2 : (i == 4 ? 5 : 3);
        for (auto* parameter : effect->getChildIterator())
            EXPECT_EQ (parameter->getNumChildElements(), points) << i << " " << parameter->getTagName();
    }
    // Stored texts, written as the document has them.
    EXPECT_EQ (effects->getChildElement (0)->getStringAttribute ("frequency1"), "98.66000366210938");
    // Compared as text, since "1" and "1.0" or a shortened fraction would pass a numeric
    // comparison although the document had been rewritten.
    EXPECT_EQ (effects->getChildElement (0)->getStringAttribute ("bypass1"), "1");
    EXPECT_EQ (effects->getChildElement (2)->getStringAttribute ("bypass3"), "0.0");
    EXPECT_EQ (effects->getChildElement (2)->getStringAttribute ("quality3"), "0.09999999403953552");
    EXPECT_EQ (effects->getChildElement (4)->getStringAttribute ("type1"), "1");
    EXPECT_EQ (effects->getChildElement (4)->getStringAttribute ("frequency6"), "15608.3603515625");
    EXPECT_EQ (effects->getChildElement (5)->getStringAttribute ("lowpass"), "19534.599609375");
    EXPECT_EQ (effects->getChildElement (5)->getStringAttribute ("clip"), "0.1099999994039536");
    EXPECT_EQ (effects->getChildElement (1)->getStringAttribute ("outGain"), "1.499999403953552");
    EXPECT_EQ (effects->getChildElement (4)->getChildByName ("gain6")->getChildElement (0)->getStringAttribute ("Val"),
               "-17.49999990314245");

    const auto* view = xml->getChildByName ("PluginViewTree");
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getStringAttribute ("SelectedEffectIndex"), "4");
    // Nine knobs and six buttons match the nine macro and six switch parameters the processor
    // binds, and "MID ON" comes first as "mid" does in the switch list.
    EXPECT_EQ (view->getChildByName ("Knobs")->getNumChildElements(), 9);
    EXPECT_EQ (view->getChildByName ("Buttons")->getNumChildElements(), 6);
    EXPECT_EQ (view->getChildByName ("Buttons")->getChildElement (0)->getStringAttribute ("Text"), "MID ON");
    EXPECT_EQ (view->getChildByName ("Analogers")->getNumChildElements(), 0);
}

TEST (TirvanPresets, EveryDocumentHoldsTheEighteenStoredParametersInOrderAndKeepsItsSwitchPattern)
{
    Instance tirvan;
    // clang-format off
    const std::map<juce::String, const char*> switches {   // Oversampling, low, mid, high, drives low, mid, high
        {"Default Tirvan", "0111111"}, {"80_s Pad Driver", "1111010"}, {"Acoustic Shine", "0111000"},
        {"Back Vocals heaven", "1111001"}, {"Crunchy Toms", "1111101"}, {"KickAttack", "0111110"},
        {"MixBus Sub boss", "0111010"}, {"Tambo", "0111011"}, {"Trashy Mono Drum Room", "1111111"},
    };
    // clang-format on
    const juce::StringArray switchIds{"Oversampling", "low", "mid", "high", "lowDriveOn", "midDriveOn", "highDriveOn"};
    // Each extreme starts at the opposite end of its range, so the first value read replaces it.
    float lowestBlend = 1.0f, highestBlend = 0.0f, lowestGain = 24.0f, highestGain = -24.0f;

    for (const auto& title : tirvan::factoryPresetTitles())
    {
        const auto text = presetText (title);
        // Line endings and the blank line after the declaration are checked on the raw text
        // because XML parsing does not keep them.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters ")) << title;
        EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"Oversampling\"")) << title;
        const auto preset = presetDocument (title);
        ASSERT_TRUE (preset.hasType ("Parameters")) << title;
        juce::StringArray ids;
        for (const auto& child : preset)
            ids.add (child.getProperty ("id").toString());
        EXPECT_EQ (ids, tirvan::presetParameterIds()) << title;

        for (const auto* band : {"low", "mid", "high"})
            EXPECT_EQ (storedValue (preset, band), "1.0") << title;
        // Only the nine titles in the table have their full pattern checked. Character i belongs
        // to switchIds[i]: "1111101" for Crunchy Toms has its 0 at position 5, so only its
        // midDriveOn is off.
        if (const auto pattern = switches.find (title); pattern != switches.end())
        {
            for (int i = 0; i < switchIds.size(); ++i)
                EXPECT_EQ (storedValue (preset, switchIds[i]), pattern->second[i] == '1' ? "1.0" : "0.0")
                    << title << " " << switchIds[i];
        }

        for (int i = 4; i < ids.size(); ++i)
        {
            const auto value = storedValue (preset, ids[i]).getFloatValue();
            // OutGain is stored in decibels and the other values here as 0 to 1, so each kind
            // needs its own bounds.
            if (ids[i] == "OutGain")
            {
                EXPECT_TRUE (value >= -24.0f && value <= 24.0f) << title;
                lowestGain = juce::jmin (lowestGain, value);
                highestGain = juce::jmax (highestGain, value);
            }
            else
            {
                EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << title << " " << ids[i];
            }
        }
        const auto blend = storedValue (preset, "MidSide").getFloatValue();
        lowestBlend = juce::jmin (lowestBlend, blend);
        highestBlend = juce::jmax (highestBlend, blend);
    }
    // Pins the spread over the whole set. Crunchy Bass stores a blend of 0.28264, which lies
    // 0.00264 from 0.28 and so inside the tolerance.
    EXPECT_NEAR (lowestBlend, 0.28f, 0.005f);
    EXPECT_NEAR (highestBlend, 0.73f, 0.005f);
    EXPECT_NEAR (lowestGain, -7.71f, 0.005f);
    EXPECT_NEAR (highestGain, 3.39f, 0.005f);

    // The stored Name can differ from the title used for lookup: an apostrophe where the file has
    // an underscore, or spaces at both ends.
    EXPECT_EQ (presetDocument ("80_s Pad Driver").getProperty ("Name").toString(), "80's Pad Driver");
    EXPECT_EQ (presetDocument ("Trashy Mono Drum Room").getProperty ("Name").toString(), " Trashy Mono Drum Room ");
}

TEST (TirvanPresets, TheThreeGivenPresetsHoldTheirExactValues)
{
    Instance tirvan;
    const juce::StringArray ids{"lowGain",   "midGain",  "highGain", "lowFreq",  "midFreq", "highFreq",
                                "lowDrive",  "midDrive", "highDrive", "MidSide", "OutGain"};
    // clang-format off
    const std::map<juce::String, juce::StringArray> given {
        {"Default Tirvan", {"0.5", "0.5", "0.5", "0.2078365534543991", "0.4314663410186768", "0.672848641872406",
                            "0.0", "0.0", "0.0", "0.5", "0.0"}},
        {"Crunchy Bass", {"0.7681294083595276", "0.7953208684921265", "0.3510544896125793", "0.3977631032466888",
                          "0.5567241311073303", "0.0640406459569931", "1.0", "0.4057499766349792", "0.0",
                          "0.2826443314552307", "-6.453908920288086"}},
        {"MixBus Sub boss", {"0.6335216760635376", "0.430264413356781", "0.4455168843269348", "0.0",
                             "0.503834068775177", "0.6115263700485229", "0.0", "0.04632590338587761", "0.0",
                             "0.4418511092662811", "0.0"}},
    };
    // clang-format on
    for (const auto& [title, values] : given)
    {
        const auto preset = presetDocument (title);
        EXPECT_EQ (preset.getProperty ("Name").toString(), title);
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_EQ (storedValue (preset, ids[i]), values[i]) << title << " " << ids[i];

        // Loaded, each parameter holds its stored value (OutGain in dB).
        ASSERT_TRUE (tirvan.plugin().presetManager->loadPreset (title));
        for (int i = 0; i < ids.size(); ++i)
        {
            auto& parameter = tirvan.parameter (ids[i]);
            // getValue() is normalised, so it is converted to the parameter's own units first:
            // OutGain at -6.4539 dB sits at (-6.4539 + 24) / 48 = 0.3655.
            EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), values[i].getFloatValue(), 1.0e-5f)
                << title << " " << ids[i];
        }
    }
}

TEST (TirvanPresets, EveryFactoryPresetLoadsUnderItsOwnTitleKeepsBypassAndSoundsWithinRange)
{
    Instance tirvan;
    // One instance and one noise buffer serve all titles, so each preset is loaded over whatever
    // the one before it left.
    auto input = signals::make (2, 16 * Instance::block);
    signals::noise (input, 5, 0.25f);
    for (const auto& title : tirvan::factoryPresetTitles())
    {
        ASSERT_TRUE (loadPresetKeepingBypass (tirvan, title)) << title;
        EXPECT_EQ (tirvan.plugin().presetManager->currentPresetName.toString(), title);
        // The title has to replace the Name in the document: "80_s Pad Driver" stores "80's Pad
        // Driver" but must load under its title.
        EXPECT_EQ (tirvan.plugin().state->state.getProperty ("Name").toString(), title);
        expectSoundsFiniteWithinTenfold (tirvan, input, title);
    }

    // Two pairs of titles share their documents byte for byte and still load as themselves.
    for (const auto& [a, b] : {std::pair<const char*, const char*>{"Snappy Snare", "Snapy Snare"},
                               {"MixBus wildin highs", "MixBus wilding highs"}})
    {
        EXPECT_EQ (presetText (a), presetText (b));
        // With equal documents the parameter values cannot tell the two apart, so only the name
        // shows which was loaded. Going from b to a also catches a load that is skipped because
        // the values already match.
        ASSERT_TRUE (tirvan.plugin().presetManager->loadPreset (b));
        EXPECT_EQ (tirvan.plugin().state->state.getProperty ("Name").toString(), b);
        ASSERT_TRUE (tirvan.plugin().presetManager->loadPreset (a));
        EXPECT_EQ (tirvan.plugin().state->state.getProperty ("Name").toString(), a);
    }
}

TEST (TirvanPresets, ASavedUserPresetHoldsTheEighteenParametersWithoutBypass)
{
    Instance tirvan;
    // Bypass is on while the tree is made, so it has to be kept out by the id list and not by its
    // value.
    tirvan.set ("Bypass", 1.0f);
    tirvan.set ("midGain", 0.75f);
    auto& manager = *tirvan.plugin().presetManager;
    const auto tree = manager.createPresetTree ("Mine", tirvan::presetParameterIds());
    ASSERT_TRUE (manager.savePreset ("Mine", tree));
    const auto xml = juce::parseXML (manager.getUserPresetFile ("Mine"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 18);
    EXPECT_EQ (xml->getChildByAttribute ("id", "Bypass"), nullptr);
    // Moved away from the saved 0.75, so that only the file can bring it back. Bypass is not in
    // the file and must stay on.
    tirvan.set ("midGain", 0.1f);
    ASSERT_TRUE (manager.loadPreset ("Mine"));
    EXPECT_NEAR (tirvan.value ("midGain"), 0.75f, 1.0e-6f);
    EXPECT_TRUE (tirvan.isOn ("Bypass"));
    // The saved preset is a file on disk that outlives the instance, so it is removed for later
    // runs.
    manager.getUserPresetFile ("Mine").deleteFile();
}
