/*
 * Pins down the embedded resources and the factory presets made from them, from the raw index up
 * to the sound. The first test fixes the order of the index, the second derives the factory list
 * from that order and checks each preset document, the third compares twelve loaded presets with
 * known values, and the last plays audio through each factory preset. Resource order therefore
 * matters: adding, renaming or removing a file shifts the counts and positions expected here.
 */
#include "KalvoBinaryData.h"
#include "KalvoParameters.h"
#include "KalvoProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<kalvo::AudioPluginAudioProcessor>;

/** The embedded presets' titles in resource-index order. */
juce::StringArray embeddedPresetTitles()
{
    juce::StringArray titles;
    // Walks the raw index rather than the product's own preset list, so the tests can compare the
    // two. The seven characters dropped are the length of ".preset".
    for (int i = 0; i < KalvoBinaryData::namedResourceListSize; ++i)
        if (const juce::String file (KalvoBinaryData::originalFilenames[i]); file.endsWith (".preset"))
            titles.add (file.dropLastCharacters (7));
    return titles;
}
} // namespace

TEST (KalvoResources, TheIndexHoldsTheListedResourcesInTheirOrder)
{
    const juce::StringArray ordered{"Baumans-Regular.ttf",
                                    "ClipChoice.png",
                                    "Default.preset",
                                    "Drums on steroids.preset",
                                    "Guitar Bus.preset",
                                    "Guitars rounded up.preset",
                                    "Mix Bus - Light clipping.preset",
                                    "Mix Bus - Rock.preset",
                                    "Mix Bus - Trap.preset",
                                    "Vocal Thickness.preset",
                                    "Warm Drum Bus.preset",
                                    "Warm Kalvo Mix.preset",
                                    "Kalvo Keys power.preset",
                                    "Kalvo Madness.preset",
                                    "InGR.png",
                                    "PRESETS.png",
                                    "background.png",
                                    "delete.png",
                                    "led_button.png",
                                    "meter1.png",
                                    "needle.png",
                                    "next.png",
                                    "yuvik_knob.png",
                                    "prev.png",
                                    "save.png",
                                    "kalvo v6 301224.mmp",
                                    "kalvo_v4_211024.mmp"};
    juce::StringArray files;
    for (int i = 0; i < KalvoBinaryData::namedResourceListSize; ++i)
        files.add (KalvoBinaryData::originalFilenames[i]);
    // The 27 names above plus 43 further presets. Twelve of the 27 are presets too, which gives
    // the 55 titles expected below.
    EXPECT_EQ (files.size(), 27 + 43);

    expectInThisOrder (files, ordered);

    // The further presets stand among the listed ones in byte order, the two "Kalvo" ones last.
    const auto titles = embeddedPresetTitles();
    ASSERT_EQ (titles.size(), 55);
    EXPECT_EQ (titles[53], "Kalvo Keys power");
    EXPECT_EQ (titles[54], "Kalvo Madness");
    // Compares neighbours among the first 53 titles and stops before the two "Kalvo" ones, which
    // stand last and would break the byte order. A strict less-than also rules out duplicates.
    for (int i = 1; i < 53; ++i)
        EXPECT_LT (titles[i - 1].compare (titles[i]), 0) << titles[i];
    // Only the font and "ClipChoice.png" come before the presets, so the first title in byte order
    // sits at index 2, ahead of "Default.preset".
    EXPECT_EQ (files.indexOf ("Acoustic Guitar Edge.preset"), 2);

    int size = -1;
    const auto* data = KalvoBinaryData::getNamedResource ("Default_preset", size);
    ASSERT_NE (data, nullptr);
    EXPECT_TRUE (juce::String::fromUTF8 (data, size).contains ("Preset=\"Default 211024\""));
    // Lookup goes by the resource name, "Default_preset", and not by the file name. A miss gives
    // null and also resets the size, which still holds the length of the document found just
    // before.
    EXPECT_EQ (KalvoBinaryData::getNamedResource ("Default.preset", size), nullptr);
    EXPECT_EQ (size, 0);
    // Resource names turn spaces and dots into underscores and drop hyphens, so " - " leaves two
    // underscores in a row. The original file name can't be worked back from that and has to be
    // looked up.
    EXPECT_STREQ (KalvoBinaryData::getNamedResourceOriginalFilename ("Mix_Bus__Rock_preset"), "Mix Bus - Rock.preset");
    EXPECT_STREQ (KalvoBinaryData::getNamedResourceOriginalFilename ("BaumansRegular_ttf"), "Baumans-Regular.ttf");
    EXPECT_EQ (KalvoBinaryData::getNamedResourceOriginalFilename ("nothing_here"), nullptr);

    Instance kalvo;
    const auto strip = orvane::getImageNamed ("meter1");
    EXPECT_EQ (strip.getHeight() % 120, 0) << "120 needle positions";
    const auto knob = orvane::getImageNamed ("yuvik_knob");
    // The knob strip stacks 121 square frames, so its height must be exactly 121 times its width.
    EXPECT_EQ (knob.getHeight(), 121 * knob.getWidth());
    const auto earlier =
        juce::parseXML (orvane::BinaryDataWrapper::getInstance()->find ("kalvo_v4_211024.mmp").asText());
    ASSERT_NE (earlier, nullptr);
    EXPECT_EQ (earlier->getStringAttribute ("Name"), "kalvo v4 211024");
}

TEST (KalvoPresets, TheListIsDefaultThenTheEmbeddedOrderAndEveryDocumentIsConsistent)
{
    Instance kalvo;
    const auto& names = kalvo::factoryPresetNames();
    ASSERT_EQ (names.size(), 55);
    EXPECT_EQ (names[0], "Default");
    auto expected = embeddedPresetTitles();
    // "Default" is taken out of its place in the index and put first; the other titles keep their
    // embedded order.
    expected.removeString ("Default");
    expected.insert (0, "Default");
    EXPECT_EQ (names, expected);

    auto autoGainLast = 0;
    for (const auto& title : names)
    {
        const auto preset = embeddedPresetDocument (title);
        ASSERT_TRUE (preset.hasType ("Parameters")) << title;
        EXPECT_EQ (preset.getProperty ("Preset").toString(),
                   title == "Default" ? juce::String ("Default 211024") : title);
        // One value fewer than the sixteen parameters the host sees.
        ASSERT_EQ (preset.getNumChildren(), 15) << title;

        juce::StringArray ids;
        juce::NamedValueSet values;
        for (const auto& child : preset)
        {
            // The ids keep the document's order for the comparison below, while the value set
            // allows lookup by name.
            ids.add (child.getProperty ("id").toString());
            values.set (ids.strings.getLast(), child.getProperty ("value"));
        }
        // Two child orders are accepted: the product's own, or the same with "AutoGain" moved to
        // the end. Presets of the second kind are counted, and the total of nine is checked after
        // the loop.
        auto withoutAutoGain = kalvo::presetParameterIds();
        withoutAutoGain.removeString ("AutoGain");
        withoutAutoGain.add ("AutoGain");
        if (ids == withoutAutoGain)
            ++autoGainLast;
        else
            EXPECT_EQ (ids, kalvo::presetParameterIds()) << title;

        const auto style = static_cast<int> (values["ClipType"]);
        EXPECT_TRUE (style >= 0 && style <= 2) << title << ": the choice index is stored";
        const char* voicings[] = {"Analog", "Modern", "Round"};
        // The three voicing switches must agree with the stored style: ClipType 2 needs Analog 0,
        // Modern 0 and Round 1. A document that disagrees would ask for one style and switch on
        // another.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (static_cast<float> (values[voicings[i]]), i == style ? 1.0f : 0.0f)
                << title << " " << voicings[i];
        EXPECT_EQ (static_cast<float> (values["MidSide"]), 0.5f) << title;
        const auto meter = static_cast<float> (values["VUType"]);
        EXPECT_TRUE (meter == 0.0f || meter == 1.0f) << title;
    }
    EXPECT_EQ (autoGainLast, 9);
}

TEST (KalvoPresets, TheGivenPresetsHoldTheirValues)
{
    Instance kalvo;
    struct Row
    {
        // The values stand in the order of the ids array below, so a column added to one must be
        // added to the other and to the loop's count of 13.
        const char* title;
        float values[13];
    };
    // Analog, Modern, Round, SubOn, MojoOn, ClipType (index), Blend, AutoGain, Input, Output, Mojo, Sub, Oversampling
    // clang-format off
    const Row rows[] = {
        { "Default",                  { 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0.5f, 0.5f, 0 } },
        { "Drums on steroids",        { 0, 0, 1, 1, 1, 2, 1, 0, 0.584f, 0.671f, 0.51f, 0.38f, 0 } },
        { "Guitar Bus",               { 0, 1, 0, 1, 1, 1, 1, 0, 0.28f, 0.734f, 0.33f, 0.08f, 0 } },
        { "Guitars rounded up",       { 0, 0, 1, 1, 1, 2, 1, 0, 0.314f, 0.659f, 0.33f, 0.08f, 0 } },
        { "Mix Bus - Light clipping", { 1, 0, 0, 0, 0, 0, 1, 0, 0.075f, 1, 0, 0, 0 } },
        { "Mix Bus - Rock",           { 0, 1, 0, 1, 0, 1, 1, 1, 0.086f, 0.914f, 0.5f, 0.13f, 0 } },
        { "Mix Bus - Trap",           { 0, 1, 0, 1, 1, 1, 0.97f, 0, 0.075f, 1, 0.25f, 0.31f, 0 } },
        { "Vocal Thickness",          { 0, 0, 1, 0, 1, 2, 1, 0, 0.962f, 0.342f, 0.67f, 0, 1 } },
        { "Warm Drum Bus",            { 1, 0, 0, 1, 1, 0, 1, 0, 0.034f, 0.959f, 0.26f, 0.32f, 1 } },
        { "Warm Kalvo Mix",           { 0, 0, 1, 1, 1, 2, 1, 0, 0.077f, 1, 0.18f, 0.15f, 1 } },
        { "Kalvo Keys power",         { 0, 0, 1, 1, 1, 2, 1, 0, 0.603f, 0.371f, 0.58f, 0, 1 } },
        { "Kalvo Madness",            { 0, 1, 0, 1, 1, 1, 1, 0, 0.584f, 0.671f, 0.32f, 0.71f, 1 } },
    };
    // clang-format on
    const char* ids[] = {"Analog",   "Modern", "Round",  "SubOn", "MojoOn", "ClipType",    "Blend",
                         "AutoGain", "Input",  "Output", "Mojo",  "Sub",    "Oversampling"};
    for (const auto& row : rows)
    {
        // One instance loads the rows in turn, so a value left over from the previous preset shows
        // up. Blend, for example, must return from 0.97 after "Mix Bus - Trap" to 1 with "Vocal
        // Thickness".
        ASSERT_TRUE (kalvo.plugin().presetManager->loadPreset (row.title)) << row.title;
        for (int i = 0; i < 13; ++i)
        {
            // The parameter holds a normalised value while the table holds plain ones. It matters
            // for ClipType, where 0.5 converts to index 1.
            const auto plain = kalvo.parameter (ids[i]).convertFrom0to1 (kalvo.value (ids[i]));
            EXPECT_NEAR (plain, row.values[i], 1.0e-6f) << row.title << " " << ids[i];
        }
        // Left out of the table because the twelve presets share these two values.
        EXPECT_EQ (kalvo.value ("MidSide"), 0.5f);
        EXPECT_EQ (kalvo.value ("VUType"), 0.0f);
    }
}

TEST (KalvoPresets, EveryFactoryPresetLoadsKeepsBypassAndSoundsFiniteUnderTheCeiling)
{
    auto input = signals::make (2, 24 * Instance::block);
    signals::sine (input, 110.0, Instance::rate, 0.3f);
    // The second tone goes to the right channel alone, so the input has a side part as well as a
    // mid part.
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.addSample (1, i, 0.2f * std::sin (0.031f * static_cast<float> (i)));

    for (const auto& title : kalvo::factoryPresetNames())
    {
        Instance kalvo;
        ASSERT_TRUE (loadPresetKeepingBypass (kalvo, title)) << title;
        // The branches of switch 1 are numbered like the styles, so the plain choice index is also
        // the branch that must be on.
        const auto style = static_cast<int> (kalvo.parameter ("ClipType").convertFrom0to1 (kalvo.value ("ClipType")));
        EXPECT_TRUE (kalvo.plugin().getEffectSwitch (1)->isBranchOn (static_cast<size_t> (style))) << title;

        const auto output = expectSoundsFiniteWithinTenfold (kalvo, input, title);
        EXPECT_LE (signals::peak (output), 1.0f + 0.3f) << title << ": clipped, then at most the blended dry share";
    }
}
