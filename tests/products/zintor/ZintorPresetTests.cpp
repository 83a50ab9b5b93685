/*
 * Checks the embedded resources and the factory presets, from the raw list of files to the values
 * a loaded preset leaves in the processor. Creating an instance registers the resources, so tests
 * that only read files still create one first. Presets are addressed by a unique key while titles
 * may repeat. Keys and titles share their positions, so an index picks out one preset where a
 * title cannot.
 */
#include "ZintorBinaryData.h"
#include "ZintorEditor.h"
#include "ZintorParameters.h"
#include "ZintorProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/ResourceChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<zintor::AudioPluginAudioProcessor>;

juce::StringArray embeddedFileNames()
{
    return embeddedFileNamesOf (ZintorBinaryData::originalFilenames, ZintorBinaryData::namedResourceListSize);
}

} // namespace

TEST (ZintorResources, TheIndexHoldsTheChainTheSpringTheFontThePicturesAndThePresetsInListOrder)
{
    Instance zintor; // registers the resources
    const auto files = embeddedFileNames();
    const auto& keys = zintor::factoryPresetKeys();
    ASSERT_EQ (keys.size(), 59);
    // The 21 other files come first, so preset i sits at index 21 + i and the list ends at index
    // 79.
    ASSERT_EQ (files.size(), 21 + 59);
    EXPECT_EQ (files[0], "ZintorStrip.mmp");
    EXPECT_EQ (files[1], "ZINTOR SPRING.wav");
    EXPECT_EQ (files[2], "Baumans-Regular.ttf");
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ (files[21 + i], keys[i] + ".preset") << i;

    const ResourceName names[] = {{"ZintorStrip_mmp", "ZintorStrip.mmp"},
                                  {"ZINTOR_SPRING_wav", "ZINTOR SPRING.wav"},
                                  {"BK_FIXED2_png", "BK FIXED2.png"},
                                  {"Slider_head_png", "Slider head.png"},
                                  {"BaumansRegular_ttf", "Baumans-Regular.ttf"}};
    expectNamedResources (ZintorBinaryData::getNamedResourceOriginalFilename, ZintorBinaryData::getNamedResource,
                          names);
    // Starts at a nonzero value so that the check below proves a failed lookup writes 0 to it.
    int size = 7;
    EXPECT_EQ (ZintorBinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);

    const auto white = orvane::getImageNamed ("White Knob");
    // The picture is a vertical strip of 121 square frames, so its height is 121 times its width.
    EXPECT_EQ (white.getHeight(), 121 * white.getWidth());
    const auto black = orvane::getImageNamed ("BK FIXED2");
    EXPECT_EQ (black.getHeight(), 121 * black.getWidth());
    const auto thumb = orvane::getImageNamed ("Slider head");
    EXPECT_EQ (thumb.getWidth(), 394);
    EXPECT_EQ (thumb.getHeight(), 236);

    const auto chain = juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("ZintorStrip.mmp").asText());
    ASSERT_NE (chain, nullptr);
    EXPECT_EQ (chain->getTagName(), "DizuzErarorPreset");
    EXPECT_EQ (chain->getChildByName ("Effects")->getNumChildElements(), 28);
}

TEST (ZintorPresets, EveryDocumentHoldsItsTitleAndTheTwentyNinePresetParametersInOrder)
{
    Instance zintor; // registers the resources
    const auto& keys = zintor::factoryPresetKeys();
    const auto& titles = zintor::factoryPresetTitles();
    for (int i = 0; i < keys.size(); ++i)
    {
        const auto preset = embeddedPresetDocument (keys[i]);
        ASSERT_TRUE (preset.hasType ("Parameters")) << keys[i];
        EXPECT_EQ (preset.getProperty ("Preset").toString(), titles[i]);
        juce::StringArray ids;
        for (const auto& child : preset)
            ids.add (child.getProperty ("id").toString());
        // Compares whole ordered lists, so a missing, extra or swapped parameter fails as well as
        // a wrong name.
        EXPECT_EQ (ids, zintor::presetParameterIds()) << keys[i];
    }
    const auto count = [&titles] (const char* title)
    { return std::count (titles.begin(), titles.end(), juce::String (title)); };
    // These repeats are why loading goes by key: the title "Kick" alone would fit three presets.
    EXPECT_EQ (count ("Kick"), 3);
    EXPECT_EQ (count ("Snare"), 2);
    EXPECT_EQ (count ("Synth Bass"), 2);
}

TEST (ZintorPresets, EveryFactoryPresetLoadsKeepsBypassVuTypeAndSwitchesItsSectionsAsItSays)
{
    Instance zintor;
    auto input = signals::make (2, 16 * Instance::block);
    signals::noise (input, 5, 0.25f);

    for (const auto& key : zintor::factoryPresetKeys())
    {
        // Set again for each preset, so a load that reset it is caught whatever the preset before
        // it did.
        zintor.set ("VUType", 1.0f);
        ASSERT_TRUE (loadPresetKeepingBypass (zintor, key)) << key;
        EXPECT_TRUE (zintor.isOn ("VUType")) << key << ": a preset never names VUType";
        EXPECT_EQ (zintor.plugin().presetManager->currentPresetKey, key);

        // Exactly the chosen character of a section that is on; none of one that is off.
        const auto eqType = juce::roundToInt (zintor.parameter ("EQType").convertFrom0to1 (zintor.value ("EQType")));
        // With the equaliser on and type 1, only EQ73 may be on. With the equaliser off the type
        // no longer matters, and all three must be off.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (zintor.isOn (juce::StringArray{"EQ1A", "EQ73", "EQ4A"}[i]), zintor.isOn ("EQOn") && i == eqType)
                << key;
        // Two flags that differ mean exactly one is on, and this is required even of a preset that
        // turns the effects section off.
        EXPECT_NE (zintor.isOn ("Hall"), zintor.isOn ("Spring")) << key;
        expectSoundsFiniteWithinTenfold (zintor, input, key);
    }
}

TEST (ZintorPresets, DefaultHoldsItsExactValuesAndEmptySwitchesReadAsOff)
{
    Instance zintor;
    // Moved away from the preset's values first, so the checks below show that loading wrote them
    // back.
    zintor.set ("Comp", 0.8f);
    zintor.set ("EQType", 1.0f);
    ASSERT_TRUE (zintor.plugin().presetManager->loadPreset ("Default"));
    EXPECT_FLOAT_EQ (zintor.value ("Width"), 0.3226250112056732f);
    EXPECT_EQ (zintor.value ("Comp"), 0.0f);
    EXPECT_EQ (zintor.value ("Blend"), 1.0f);
    EXPECT_TRUE (zintor.isOn ("EQ1A"));
    EXPECT_FALSE (zintor.isOn ("EQ73")) << "an empty value switches off";
    EXPECT_EQ (zintor.plugin().state->state.getProperty ("Preset").toString(), "Default");
}

TEST (ZintorPresets, DuplicateTitlesLoadTheirOwnDocumentsAndTheBoxStepsByPosition)
{
    Instance zintor;
    auto& manager = *zintor.plugin().presetManager;

    // Comp differs between the three, so its value tells which document was loaded although all of
    // them report the same title.
    const std::tuple<const char*, float> kicks[] = {{"Kick", 0.41f}, {"Kick 2nd", 0.14f}, {"Kick 3rd", 0.39f}};
    for (const auto& [key, comp] : kicks)
    {
        ASSERT_TRUE (manager.loadPreset (key));
        EXPECT_NEAR (zintor.value ("Comp"), comp, 1.0e-6f) << key;
        EXPECT_EQ (zintor.plugin().state->state.getProperty ("Preset").toString(), "Kick") << key;
    }
    EXPECT_EQ (manager.getAllPresetTitles()[31], "Kick");
    EXPECT_EQ (manager.getAllPresetNames()[31], "Kick 2nd");

    zintor::ZintorPresetBox box (*zintor.plugin().state, manager);
    box.refreshPresetList();
    EXPECT_EQ (box.presetComboBox.getItemText (31), "Kick");

    // This load goes through the manager and not the box, so the box is refreshed before it steps
    // from the loaded preset.
    ASSERT_TRUE (manager.loadPreset ("Kick 2nd"));
    box.refreshPresetList();
    box.nextPresetClicked();
    EXPECT_EQ (manager.currentPresetKey, "Snare") << "the entry after the second Kick";
    box.previousPresetClicked();
    EXPECT_EQ (manager.currentPresetKey, "Kick 2nd");
    EXPECT_NEAR (zintor.value ("Comp"), 0.14f, 1.0e-6f);

    // The synchronous notification makes the box act inside this call; an asynchronous one could
    // still be pending at the next check. Entry 40 is the third "Kick", so choosing goes by
    // position as well.
    box.presetComboBox.setSelectedItemIndex (40, juce::sendNotificationSync);
    EXPECT_EQ (manager.currentPresetKey, "Kick 3rd");
    EXPECT_NEAR (zintor.value ("Comp"), 0.39f, 1.0e-6f);
}
