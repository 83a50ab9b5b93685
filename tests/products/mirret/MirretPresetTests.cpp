/*
 * Checks the embedded files, the factory presets and the user preset file against one another.
 * Names and documents come from the resource index, presets are loaded through an instance's
 * preset manager, and the outcome is read back from the parameters, the rendered audio or a saved
 * document. The index is shared by the whole process, so a lookup works once the product's
 * resources have been registered, either by an instance or by the text helper.
 */
#include "MirretTestSupport.h"

#include "MirretBinaryData.h"
#include "MirretParameters.h"
#include "framework/core/ResourceIndex.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using mirret::test::block;
using mirret::test::Instance;
using mirret::test::rate;

namespace
{
// Looks a file up by its original name. The function-local static makes the registration run on
// the first call only, so the helper also works before a test has built an instance.
juce::String embeddedText (const juce::String& fileName)
{
    // Registering twice is harmless: a lookup finds the first entry of a name.
    static const bool registered = []
    {
        orvane::CommonOrvanePlugin::registerResources (
            MirretBinaryData::namedResourceList, MirretBinaryData::originalFilenames,
            MirretBinaryData::namedResourceListSize, &MirretBinaryData::getNamedResource);
        return true;
    }();
    juce::ignoreUnused (registered);
    return orvane::BinaryDataWrapper::getInstance()->find (fileName).asText();
}

// Pools all channels into one figure instead of averaging them one by one: the samples 3 and 4
// give sqrt (25 / 2), about 3.54. A start at or past the end leaves n at 0 and returns 0 rather
// than dividing by it.
float rmsOf (const juce::AudioBuffer<float>& buffer, int from)
{
    double sum = 0.0;
    int n = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = from; i < buffer.getNumSamples(); ++i, ++n)
            sum += static_cast<double> (buffer.getSample (ch, i)) * buffer.getSample (ch, i);
    return n > 0 ? static_cast<float> (std::sqrt (sum / n)) : 0.0f;
}
} // namespace

TEST (MirretResources, IndexHoldsEveryResourceInItsOrderUnderItsName)
{
    Instance mirret; // registers the resources
    // Fatal, because the loops below index the list up to entry 100: one font, one .mmp file, 77
    // presets and 22 other files make 101.
    ASSERT_EQ (MirretBinaryData::namedResourceListSize, 101);

    juce::StringArray files;
    for (int i = 0; i < MirretBinaryData::namedResourceListSize; ++i)
        files.add (MirretBinaryData::originalFilenames[i]);

    EXPECT_EQ (files[0], "Baumans-Regular.ttf");
    EXPECT_EQ (files[1], "Mirret - 130325.mmp");
    juce::StringArray presets;
    for (int i = 2; i < 79; ++i)
        presets.add (files[i]);
    auto sorted = presets;
    // The argument is "ignore case", so false puts capitals before small letters. The list of
    // factory names is held to a case-insensitive order instead.
    sorted.sort (false);
    EXPECT_EQ (presets, sorted) << "presets in plain character order";
    for (const auto& p : presets)
        EXPECT_TRUE (p.endsWith (".preset")) << p;

    const juce::StringArray rest{
        "Inter_18pt-Medium.ttf",  "Inter_18pt-SemiBold.ttf", "MainOnOff.png",    "Oversampling.png",
        "Poppins-Medium.ttf",     "Poppins-SemiBold.ttf",    "background.png",   "black_animation.png",
        "tobrin-logo.png",        "tobrin_knob.png",         "mirret_led.png",   "mirret_mode.png",
        "mirret_slider_head.png", "mirret_screw.png",        "mirret_label.png", "dirt.png",
        "led_button.png",         "manualBtn.png",           "pdf.png",          "vombel_knob.png",
        "orvane_audio_logo.png",  "white_animation.png"};
    for (int i = 0; i < rest.size(); ++i)
        EXPECT_EQ (files[79 + i], rest[i]) << 79 + i;

    // Resource names: spaces and dots to "_", other separators dropped.
    for (const auto& [resource, file] : {std::pair{"Mirret__130325_mmp", "Mirret - 130325.mmp"},
                                         {"BaumansRegular_ttf", "Baumans-Regular.ttf"},
                                         {"Inter_18ptMedium_ttf", "Inter_18pt-Medium.ttf"},
                                         {"LoFi_Hats_preset", "Lo-Fi Hats.preset"}})
    {
        int size = 0;
        const auto* data = MirretBinaryData::getNamedResource (resource, size);
        ASSERT_NE (data, nullptr) << resource;
        const auto found = orvane::BinaryDataWrapper::getInstance()->find (file);
        // Compares the pointers, not the bytes: the index has to refer to the embedded data itself
        // and not to a copy.
        EXPECT_EQ (found.data, data) << file;
        EXPECT_EQ (found.size, size) << file;
    }

    // Starts at something other than 0, so the 0 read back shows that a failed lookup writes the
    // size too.
    int size = 7;
    EXPECT_EQ (MirretBinaryData::getNamedResource ("No_such_resource", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_TRUE (embeddedText ("Mirret - 130325.mmp").contains ("<DizuzErarorPreset Name=\"Mirret - 130325\">"));
}

TEST (MirretResources, PicturesHaveTheSizesTheEditorCutsThemAt)
{
    Instance mirret;
    struct Picture
    {
        const char* name;
        int width, height;
    };
    // The animations are columns of 128 square pictures, so 170 wide means 170 * 128 = 21760 high;
    // vombel_knob holds 121 squares of 100.
    for (const auto& p :
         {Picture{"background", 500, 650}, Picture{"black_animation", 170, 170 * 128},
          Picture{"white_animation", 93, 93 * 128}, Picture{"vombel_knob", 100, 12100}, Picture{"MainOnOff", 170, 228},
          Picture{"Oversampling", 328, 230}, Picture{"mirret_mode", 199, 392}, Picture{"mirret_slider_head", 45, 43}})
    {
        const auto image = orvane::getImageNamed (p.name);
        ASSERT_TRUE (image.isValid()) << p.name;
        EXPECT_EQ (image.getWidth(), p.width) << p.name;
        EXPECT_EQ (image.getHeight(), p.height) << p.name;
    }

    // Both LED images lie inside the picture.
    const auto led = orvane::getImageNamed ("mirret_led");
    // The figures are x, y, width and height, so the picture must reach at least 31 + 334 = 365
    // across and, for the second image, 501 + 192 = 693 down.
    EXPECT_TRUE (led.getBounds().contains (juce::Rectangle<int> (31, 96, 334, 203)));
    EXPECT_TRUE (led.getBounds().contains (juce::Rectangle<int> (31, 501, 334, 192)));
}

TEST (MirretPresets, FactoryListIsDefaultThenTheRestAlphabetically)
{
    Instance mirret;
    const auto& names = mirret.plugin().presetManager->getFactoryPresetNames();
    ASSERT_EQ (names.size(), 77);
    EXPECT_EQ (names, mirret::factoryPresetNames());
    EXPECT_EQ (names[0], "Default");

    // "Default" is pinned to the front, so it is taken out of a copy before the order of the
    // others is checked.
    juce::StringArray rest (names);
    rest.remove (0);
    auto sorted = rest;
    sorted.sort (true);
    EXPECT_EQ (rest, sorted);

    for (const auto& given : {"LoFi Keys", "LoFi Master Magic", "LoFi Vocals", "Parallel Drums", "Smooth Vocals"})
        EXPECT_TRUE (names.contains (given)) << given;
    // Ties each listed name to a file: "LoFi Keys" needs an embedded "LoFi Keys.preset".
    for (const auto& name : names)
        EXPECT_TRUE (orvane::BinaryDataWrapper::getInstance()->find (name + ".preset").isValid()) << name;
}

TEST (MirretPresets, GivenPresetsHoldTheirValues)
{
    // Oversampling, Blend, Drive, AutoGain, Input, Output, Wobble, Compress, Home, Studio, MirretType,
    // DriveOn, CompressorOn, WobbleOn.
    const std::map<juce::String, std::array<float, 14>> given{
        {"Default", {0, 1, 0.182f, 0, 0.5f, 0.5f, 0, 0.47f, 1, 0, 0, 1, 1, 1}},
        {"LoFi Keys", {0, 1, 0.079f, 0, 0.715f, 0.321f, 0.17f, 0.58f, 1, 0, 0, 1, 0, 1}},
        {"LoFi Master Magic", {1, 0.2f, 0.079f, 0, 0.565f, 0.531f, 0.17f, 0.12f, 0, 1, 1, 1, 1, 0}},
        {"LoFi Vocals", {1, 0.77f, 0.326f, 0, 0.535f, 0.446f, 0, 0.65f, 1, 0, 0, 1, 1, 0}},
        {"Parallel Drums", {0, 0.64f, 0, 0, 0.592f, 0.513f, 0, 0.94f, 0, 1, 1, 0, 1, 0}},
        {"Smooth Vocals", {0, 0.11f, 0.089f, 0, 0.592f, 0.513f, 0, 0.05f, 1, 0, 0, 1, 1, 0}},
    };

    for (const auto& [title, values] : given)
    {
        Instance mirret;
        // Set before the load and away from its default of off, so that a preset resetting it
        // would be noticed below.
        mirret.set ("Bypass", 1.0f);
        ASSERT_TRUE (mirret.plugin().presetManager->loadPreset (title)) << title;
        // Values are matched to ids by position, so the columns above must keep the order of this
        // list, and a new id needs a new column. The tolerance is half of the finest parameter
        // step, 0.001, so a neighbouring step does not pass.
        const auto& ids = mirret::presetParameterIds();
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_NEAR (mirret.parameter (ids[i]).convertFrom0to1 (mirret.value (ids[i])), values[(size_t)i], 5.0e-4f)
                << title << " " << ids[i];
        EXPECT_TRUE (mirret.isOn ("Bypass")) << "a preset never names Bypass";
        EXPECT_EQ (mirret.plugin().presetManager->currentPresetName.toString(), title);
        EXPECT_EQ (mirret.plugin().state->state.getProperty ("Preset").toString(), title)
            << "shown under its title even where the document names it \"" << title << " 4\"";
    }
}

TEST (MirretPresets, EveryFactoryPresetLoadsAndSoundsWithinASaneLevel)
{
    auto input = signals::make (2, static_cast<int> (0.5 * rate));
    signals::noise (input, 11, 0.25f);
    const auto inputRms = rmsOf (input, 0);

    for (const auto& title : mirret::factoryPresetNames())
    {
        const auto document = juce::parseXML (embeddedText (title + ".preset"));
        ASSERT_NE (document, nullptr) << title;
        // The 14 children are the stored parameters. Bypass must not be among them, or loading a
        // preset could change whether the plug-in is bypassed.
        EXPECT_EQ (document->getNumChildElements(), 14) << title;
        EXPECT_EQ (document->getChildByAttribute ("id", "Bypass"), nullptr) << title;

        // Built anew for each preset, so no filter or delay content of one sounds into the next.
        Instance mirret;
        ASSERT_TRUE (mirret.plugin().presetManager->loadPreset (title)) << title;
        mirret.prepare();
        auto output = input;
        mirret.run (output);

        ASSERT_TRUE (signals::allFinite (output)) << title;
        // The first 8 blocks are left out so the start does not colour the level. Silence is
        // floored at -200 dB and so fails the lower limit, while twice the input level, about 6
        // dB, passes.
        const auto ratioDb = juce::Decibels::gainToDecibels (rmsOf (output, block * 8) / inputRms, -200.0f);
        EXPECT_GT (ratioDb, -24.0f) << title;
        EXPECT_LT (ratioDb, 18.0f) << title;
        EXPECT_LE (signals::peak (output), 8.0f) << title;
    }
}

TEST (MirretPresets, FactoryDocumentsAreWhatTheProductSavesForThem)
{
    // Loading a factory preset and saving it gives its own document back, byte for byte: the
    // stored values are the parameters' own (snapped, single-precision) values.
    Instance mirret;
    // All presets go through this one instance in turn, so a value left over from the preceding
    // preset would also show up in the saved text.
    auto& presets = *mirret.plugin().presetManager;
    for (const auto& title : mirret::factoryPresetNames())
    {
        const auto text = embeddedText (title + ".preset");
        const auto document = juce::parseXML (text);
        ASSERT_NE (document, nullptr) << title;
        ASSERT_TRUE (presets.loadPreset (title)) << title;

        // The name inside the document can differ from the title, for instance by a trailing " 4",
        // so it is passed on as stored; the title would make the texts differ.
        const auto authoredName = document->getStringAttribute ("Preset");
        const auto saved = presets.createPresetTree (authoredName, mirret::presetParameterIds()).createXml();
        ASSERT_NE (saved, nullptr);
        // Text is compared, not parsed XML, so attribute order, number format and line breaks
        // count as well.
        EXPECT_EQ (saved->toString(), text) << title;
    }
}

TEST (MirretPresets, UserPresetIsWrittenExactlyAndListsBack)
{
    Instance mirret;
    auto& presets = *mirret.plugin().presetManager;
    const auto tree = presets.createPresetTree ("My Sound", mirret::presetParameterIds());
    ASSERT_TRUE (presets.savePreset ("My Sound", tree));

    // Put together by hand rather than asked of the settings, so a changed folder name is noticed.
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                            .getChildFile ("Orvane Tulpex")
                            .getChildFile ("Mirret");
    const auto file = folder.getChildFile ("My Sound.preset");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    // The new instance is the "Default" preset, so the file is the factory document under the new name.
    const auto expected = embeddedText ("Default.preset").replace ("Preset=\"Default\"", "Preset=\"My Sound\"");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expected);
    // Names the line ending outright; the comparison above would also pass if both sides shared
    // another one.
    EXPECT_TRUE (bytes.toString().contains ("\r\n"));

    // Holds only while the folder has no other user preset. User presets follow the 77 factory
    // ones, which puts the first at index 77.
    EXPECT_EQ (presets.getUserPresetNames(), juce::StringArray{"My Sound"});
    EXPECT_EQ (presets.getAllPresetNames().size(), 78);
    EXPECT_EQ (presets.getAllPresetNames()[77], "My Sound");
    EXPECT_EQ (presets.currentPresetName.toString(), "My Sound");

    // Moves Drive away from the saved 0.182, so the load has something to undo.
    mirret.set ("Drive", 0.9f);
    ASSERT_TRUE (presets.loadPreset ("My Sound"));
    EXPECT_NEAR (mirret.value ("Drive"), 0.182f, 1.0e-6f);

    // Also clears up: a file left behind would be listed as a user preset in later runs.
    EXPECT_TRUE (presets.deletePreset ("My Sound"));
    EXPECT_FALSE (file.existsAsFile());
}
