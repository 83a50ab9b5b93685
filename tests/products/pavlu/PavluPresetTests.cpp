/*
 * Checks the embedded preset and picture data first as raw resources, then through a live
 * Instance. The resource table is read by index and by name, preset documents are parsed through
 * presetDocument without touching the processor, and their contents are held against the name and
 * id lists the product code publishes. Loading goes through the preset manager only in the last
 * two tests, which read the parameters back or render a sine and bound its level. Constructing an
 * Instance has to come before an image lookup, because that registers the files.
 */
#include "PavluBinaryData.h"
#include "PavluParameters.h"
#include "PavluTestSupport.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using pavlu::test::Instance;

namespace
{
// Searches by original file name because the resource name is lossy: spaces and dots both become
// underscores there. The title must match to the last character, trailing spaces included. A title
// without a file, or a file that does not parse, gives nullptr, so callers assert on the result
// before using it.
std::unique_ptr<juce::XmlElement> presetDocument (const juce::String& title)
{
    int size = 0;
    for (int i = 0; i < PavluBinaryData::namedResourceListSize; ++i)
        if (juce::String (PavluBinaryData::originalFilenames[i]) == title + ".preset")
            if (const auto* data = PavluBinaryData::getNamedResource (PavluBinaryData::namedResourceList[i], size))
                return juce::parseXML (juce::String::fromUTF8 (data, size));
    return nullptr;
}
} // namespace

TEST (PavluResources, TheIndexHoldsTheChainDefinitionFontPicturesAndEveryPreset)
{
    int size = 0;
    const auto* chain = PavluBinaryData::getNamedResource ("Quarvel_mmp", size);
    ASSERT_NE (chain, nullptr);
    const auto document = juce::parseXML (juce::String::fromUTF8 (chain, size));
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("Name"), "pavlu 090724");
    EXPECT_EQ (document->getChildByName ("Effects")->getNumChildElements(), 15);
    // The table is keyed by the mangled name, so the real file name with its dot is not found. The
    // failed lookup also writes 0 over the length left by the successful call above, which the
    // next check relies on.
    EXPECT_EQ (PavluBinaryData::getNamedResource ("Quarvel.mmp", size), nullptr);
    EXPECT_EQ (size, 0);

    const char* const names[] = {"Quarvel_mmp",    "BaumansRegular_ttf", "background_png", "background_mono_png",
                                 "silverKnob_png", "blackKnob_png",      "White_Knob_png", "yellowLed_png",
                                 "switch_png",     "led_button_png",     "PRESETS_png",    "prev_png",
                                 "next_png",       "save_png",           "delete_png",     "Slider_head_png",
                                 "VERB_png",       "VerbChorus_png"};
    // Eighteen fixed resources come first, then at least the 80 presets. This asserts rather than
    // expects because the loop below indexes the table up to 17.
    ASSERT_GE (PavluBinaryData::namedResourceListSize, 18 + 80);
    for (int i = 0; i < 18; ++i)
        EXPECT_STREQ (PavluBinaryData::namedResourceList[i], names[i]) << i;
    const Instance pavlu; // registers the embedded files with the resource index
    EXPECT_EQ (orvane::getImageNamed ("background").getWidth(), 1057);

    juce::StringArray resourceNames;
    for (int i = 0; i < PavluBinaryData::namedResourceListSize; ++i)
        resourceNames.add (PavluBinaryData::namedResourceList[i]);
    // Two underscores stand before "preset": one for the space that ends the title, one for the
    // dot of the extension.
    EXPECT_TRUE (resourceNames.contains ("Sneaky_Bass_distruction__preset")) << "the trailing space is kept";
}

TEST (PavluPresets, TheListAndEveryDocumentFollowTheRules)
{
    const auto& names = pavlu::factoryPresetNames();
    EXPECT_EQ (names.size(), 80);
    EXPECT_EQ (names[0], "Default");
    // The title ends in a space. Trimming it would make presetDocument miss its file in the loop
    // below.
    EXPECT_EQ (names[69], "Sneaky Bass distruction ");
    EXPECT_EQ (names[79], "Dirt");

    for (const auto& title : names)
    {
        const auto document = presetDocument (title);
        ASSERT_NE (document, nullptr) << title;
        EXPECT_TRUE (document->hasTagName ("Parameters")) << title;
        juce::StringArray ids;
        for (auto* param : document->getChildWithTagNameIterator ("PARAM"))
            ids.add (param->getStringAttribute ("id"));
        // The arrays are compared in order, so a missing, repeated or moved PARAM fails as well as
        // a wrong id.
        EXPECT_EQ (ids, pavlu::presetParameterIds()) << title;

        // An absent id yields -1, which is neither a valid gain type nor a switch value of 0 or 1,
        // so it fails the checks below instead of passing as "off".
        const auto valueOf = [&document] (const char* id)
        {
            for (auto* param : document->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return param->getDoubleAttribute ("value");
            return -1.0;
        };
        // Documents store the choice index itself, 0 to 3, not the 0 to 1 value a host would send.
        const auto gainType = static_cast<int> (valueOf ("GainType"));
        ASSERT_TRUE (gainType >= 0 && gainType <= 3) << title;
        for (int k = 0; k < 4; ++k)
        {
            // Exactly one switch agrees with the gain type: GainType 2 expects Gain1 to Gain4 to
            // be 0, 0, 1, 0. The one named preset has its four switches off whatever its type.
            const auto expected = title == "VOCAL - The Angels Saur" ? 0.0 : (k == gainType ? 1.0 : 0.0);
            EXPECT_EQ (valueOf (("Gain" + juce::String (k + 1)).toRawUTF8()), expected) << title << " Gain" << k + 1;
        }
    }
}

TEST (PavluPresets, DefaultAndPavluDistructionHoldTheirValuesAndAFreshInstanceIsInDefault)
{
    const auto document = presetDocument ("Default");
    ASSERT_NE (document, nullptr);
    // The attribute inside the document carries a trailing space that the title in the name list
    // does not.
    EXPECT_EQ (document->getStringAttribute ("Preset"), "Default ");
    // Compared as text, digit for digit. The long fractions are single-precision values written
    // out as doubles, so 0.04 appears as 0.03999999910593033 and a shortened form would fail.
    const std::pair<const char*, const char*> defaults[] = {{"Sustain", "0.03999999910593033"},
                                                            {"GainType", "0.0"},
                                                            {"Gain1", "1.0"},
                                                            {"Output", "0.6200000047683716"},
                                                            {"Tone", "0.3799999952316284"},
                                                            {"Blend", "1.0"},
                                                            {"Width", "0.3299999833106995"},
                                                            {"Boost", "0.0"}};
    for (const auto& [id, text] : defaults)
        for (auto* param : document->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
            {
                EXPECT_EQ (param->getStringAttribute ("value"), text) << id;
            }

    Instance pavlu;
    EXPECT_NEAR (pavlu.value ("Sustain"), 0.04f, 1.0e-6f);
    EXPECT_NEAR (pavlu.value ("Width"), 0.33f, 1.0e-6f);
    EXPECT_TRUE (pavlu.isOn ("Gain1"));
    EXPECT_TRUE (pavlu.isOn ("Switch6"));
    // Starting up in "Default" must not count as an edit by the user.
    EXPECT_FALSE (pavlu.plugin().presetManager->dirty.load());

    ASSERT_TRUE (pavlu.plugin().presetManager->loadPreset ("Pavlu Distruction"));
    // Index 3 is the fourth choice and goes with Gain4 below. The cast to a reference throws if
    // the parameter is not a choice.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (pavlu.parameter ("GainType")).getIndex(), 3);
    EXPECT_TRUE (pavlu.isOn ("Gain4"));
    EXPECT_TRUE (pavlu.isOn ("Oversampling"));
    EXPECT_FLOAT_EQ (pavlu.value ("Sustain"), 1.0f);
    EXPECT_FLOAT_EQ (pavlu.value ("Tone"), 0.0f);
}

TEST (PavluPresets, EveryFactoryPresetLoadsKeepsBypassAndSoundsFinite)
{
    Instance pavlu;
    auto input = signals::make (2, 8 * Instance::block);
    signals::sine (input, 220.0, Instance::rate, 0.2f);
    for (const auto& title : pavlu::factoryPresetNames())
    {
        ASSERT_TRUE (loadPresetKeepingBypass (pavlu, title)) << title;
        // Bypass has to be off here: the dry sine, with an RMS near 0.14 and a peak of 0.2, would
        // pass the three checks below without the preset being heard.
        pavlu.set ("Bypass", 0.0f);
        pavlu.prepare();
        // Processing is in place, so a copy keeps the input the same for the next preset.
        auto output = input;
        pavlu.run (output);
        EXPECT_TRUE (signals::allFinite (output)) << title;
        EXPECT_GT (signals::rms (output, 0), 1.0e-4f) << title;
        // The ceiling of 8 is about 18 dB above full scale: loud presets pass, a runaway one does
        // not.
        EXPECT_LT (signals::peak (output), 8.0f) << title;
    }
}
