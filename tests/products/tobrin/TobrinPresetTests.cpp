/*
 * Checks the embedded presets and resources from both ends: the list of titles against the
 * embedded files, the preset documents against fixed values, and those values again after loading
 * them into a processor. The child order of each document matches presetParameterIds, and the
 * value table relies on that order. An instance is made before resources are looked up through the
 * framework, because constructing it registers them.
 */
#include "TobrinBinaryData.h"
#include "TobrinParameters.h"
#include "TobrinProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tobrin::AudioPluginAudioProcessor>;

} // namespace

TEST (TobrinPresets, TheListIsDefaultThenAlphabeticalAndEveryTitleHasItsDocument)
{
    Instance tobrin; // registers the resources
    const auto& names = tobrin::factoryPresetNames();
    ASSERT_EQ (names.size(), 74);
    EXPECT_EQ (names[0], "Default");
    // Starts at 2 because Default at index 0 stands outside the alphabetical order, so the first
    // pair compared is 1 and 2. The strict comparison also rules out neighbours that differ only
    // in case.
    for (int i = 2; i < names.size(); ++i)
        EXPECT_LT (names[i - 1].compareIgnoreCase (names[i]), 0) << names[i - 1] << " / " << names[i];

    int embedded = 0;
    for (int i = 0; i < TobrinBinaryData::namedResourceListSize; ++i)
    {
        const juce::String file (TobrinBinaryData::originalFilenames[i]);
        if (file.endsWith (".preset"))
        {
            ++embedded;
            // Dropping 7 characters removes ".preset" and leaves the title. This loop shows that
            // each file is listed; the equal counts below then leave no listed title without a
            // file.
            EXPECT_TRUE (names.contains (file.dropLastCharacters (7))) << file;
        }
    }
    EXPECT_EQ (embedded, names.size());

    for (const auto& title : names)
    {
        const auto preset = embeddedPresetDocument (title);
        // Stops the test here, since the property and child checks below mean nothing without a
        // valid document.
        ASSERT_TRUE (preset.hasType ("Parameters")) << title;
        EXPECT_EQ (preset.getProperty ("Preset").toString(), title);
        ASSERT_EQ (preset.getNumChildren(), tobrin::presetParameterIds().size()) << title;
        for (int i = 0; i < preset.getNumChildren(); ++i)
            EXPECT_EQ (preset.getChild (i).getProperty ("id").toString(), tobrin::presetParameterIds()[i]) << title;
    }
}

TEST (TobrinPresets, TheGivenPresetsHoldTheirValues)
{
    Instance tobrin;
    struct Row
    {
        const char* title;
        float values[10];
    };
    // Blend, Frequency, Drive, AutoGain, Input, Output, Resonance, DriveOn, Oversampling, Punch
    // clang-format off
    const Row rows[] = {
        { "Default",                      { 0.5f, 0.31f, 0.02f, 0, 0.313f, 0.687f, 0.08f, 1, 0, 1 } },
        { "Tobrin Bass Madness",          { 1, 0.26f, 1, 1, 0, 1, 0.28f, 1, 1, 1 } },
        { "Low Low kick",                 { 0.77f, 0.05f, 0.09f, 1, 0.204f, 0.796f, 0.05f, 0, 0, 0 } },
        { "Male Vocal low end extension", { 0.77f, 0.68f, 0.157f, 0, 0.289f, 0.564f, 0.11f, 0, 0, 0 } },
        { "Naughty Bass",                 { 0.39f, 0.35f, 0.292f, 0, 0.391f, 0.427f, 0, 1, 0, 0 } },
        { "Snare low end extender",       { 0.68f, 0.92f, 0.099f, 0, 0.674f, 0.322f, 0.74f, 1, 0, 1 } },
        { "Tiny more subs please",        { 1, 0.09f, 0, 0, 0.148f, 0.859f, 0.12f, 0, 0, 0 } },
        { "Transform your Kick",          { 0.77f, 0.26f, 0.222f, 0, 0.313f, 0.763f, 0.23f, 1, 0, 1 } },
        { "Vocal Body",                   { 1, 0.5f, 0.093f, 0, 0.313f, 0.763f, 0.31f, 1, 0, 0 } },
        { "Vocal Thump",                  { 0.94f, 0.27f, 0.154f, 0, 0.313f, 0.709f, 0.09f, 1, 0, 1 } },
    };
    // clang-format on
    for (const auto& row : rows)
    {
        // One instance loads all the rows in turn, so a parameter that a preset failed to set
        // would keep the previous row's value and show up where the two differ.
        ASSERT_TRUE (tobrin.plugin().presetManager->loadPreset (row.title)) << row.title;
        for (int i = 0; i < 10; ++i)
        {
            // Column i of the table belongs to id i and to child i of the document, so a change to
            // the order of the ids needs the same change in the table.
            const auto& id = tobrin::presetParameterIds()[i];
            EXPECT_NEAR (tobrin.value (id), row.values[i], 1.0e-6f) << row.title << " " << id;
            EXPECT_NEAR (static_cast<float> (embeddedPresetDocument (row.title).getChild (i).getProperty ("value")),
                         row.values[i], 1.0e-7f)
                << row.title << " " << id << ": written from the single-precision value";
        }
    }
}

TEST (TobrinPresets, EveryFactoryPresetLoadsTenValuesKeepsBypassAndSoundsFinite)
{
    auto input = signals::make (2, 24 * Instance::block);
    signals::sine (input, 55.0, Instance::rate, 0.25f);
    // The second tone goes to channel 1 alone, so the two channels carry different signals.
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.addSample (1, i, 0.1f * std::sin (0.05f * static_cast<float> (i)));

    for (const auto& title : tobrin::factoryPresetNames())
    {
        // A fresh instance for each preset keeps filter memory and settings from the one before
        // out of the sound being checked.
        Instance tobrin;
        ASSERT_TRUE (loadPresetKeepingBypass (tobrin, title)) << title;
        EXPECT_EQ (tobrin.plugin().state->state.getProperty ("Preset").toString(), title);
        expectSoundsFiniteWithinTenfold (tobrin, input, title);
    }
}

TEST (TobrinResources, TheIndexFindsResourcesByNameAndHashAndNothingElse)
{
    // Starts at a value no lookup should leave behind. A hit writes the byte count and a miss
    // writes 0, as checked below.
    int size = -1;
    const auto* chain = TobrinBinaryData::getNamedResource ("Tobrin__191224_v2_mmp", size);
    ASSERT_NE (chain, nullptr);
    const auto text = juce::String::fromUTF8 (chain, size);
    EXPECT_TRUE (text.contains ("Name=\"Tobrin - 191224 v2\""));
    // The closing tag at the end shows that the reported size reaches the end of the text; trimEnd
    // allows for a final line break.
    EXPECT_TRUE (text.trimEnd().endsWith ("</DizuzErarorPreset>")) << "the whole document";

    EXPECT_EQ (TobrinBinaryData::getNamedResource ("No_such_resource", size), nullptr);
    EXPECT_EQ (size, 0);
    // Lookup goes by the identifier form of a name, in which tobrin-logo.png becomes
    // tobrinlogo_png: the hyphen is dropped and the dot turns into an underscore.
    EXPECT_EQ (TobrinBinaryData::getNamedResource ("Tobrin - 191224 v2.mmp", size), nullptr)
        << "a file name is no resource name";
    EXPECT_STREQ (TobrinBinaryData::getNamedResourceOriginalFilename ("tobrinlogo_png"), "tobrin-logo.png");

    for (const auto* file : {"Baumans-Regular.ttf",
                             "Inter_18pt-Medium.ttf",
                             "Inter_18pt-SemiBold.ttf",
                             "Poppins-Medium.ttf",
                             "Poppins-SemiBold.ttf",
                             "Tobrin - 191224 v2.mmp",
                             "Tobrin.mmp",
                             "EnabledButton.png",
                             "PRESETS.png",
                             "SwitchTobrin.png",
                             "VerticalSliderBackground.png",
                             "background.png",
                             "tobrin slider head.png",
                             "tobrin-logo.png",
                             "tobrin_knob.png",
                             "delete.png",
                             "led_button.png",
                             "next.png",
                             "prev.png",
                             "orvane_audio_logo.png",
                             "save.png",
                             "switch.png"})
    {
        bool found = false;
        for (int i = 0; i < TobrinBinaryData::namedResourceListSize; ++i)
            found = found || juce::String (TobrinBinaryData::originalFilenames[i]) == file;
        EXPECT_TRUE (found) << file;
    }

    // Declared before the two lookups below, which go through the framework's registered resources
    // and not through TobrinBinaryData directly.
    Instance tobrin;
    const auto knob = orvane::getImageNamed ("tobrin_knob");
    // The frames are stacked downwards, one for each step from 0 to 120 of the knob's value.
    EXPECT_EQ (knob.getHeight(), 121 * knob.getWidth()) << "121 square frames";
    const auto earlier = juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("Tobrin.mmp").asText());
    // parseXML gives null for text that isn't well formed, so this must hold before the attribute
    // is read.
    ASSERT_NE (earlier, nullptr);
    EXPECT_EQ (earlier->getStringAttribute ("Name"), "Tobrin - 240924");
}
