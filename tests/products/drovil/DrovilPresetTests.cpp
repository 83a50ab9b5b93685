/*
 * Checks the factory presets both as embedded XML documents and as loaded into a live processor.
 * presetDocument supplies the document side, the preset manager and the instance the loaded side,
 * and the tests hold the two against the expected ids, counts and layout defaults.
 */
#include "DrovilParameters.h"
#include "DrovilProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<drovil::AudioPluginAudioProcessor>;

/** The embedded document of a factory preset. */
std::unique_ptr<juce::XmlElement> presetDocument (const juce::String& name)
{
    // Gives null for an unknown name as well as for text that does not parse as XML, so callers
    // assert the result before using it.
    const auto resource = orvane::BinaryDataWrapper::getInstance()->find (name + ".preset");
    return resource.isValid() ? juce::parseXML (resource.asText()) : nullptr;
}
} // namespace

TEST (DrovilPresets, SeventyFiveFactoryPresetsInTheirOrderEachLoadingCleanAndSounding)
{
    Instance drovil;
    const auto& names = drovil::factoryPresetNames();
    ASSERT_EQ (names.size(), 75);
    EXPECT_EQ (names[0], "Default");
    EXPECT_EQ (names[1], "vitamin");
    EXPECT_EQ (names[74], "Wild SIDES");
    EXPECT_EQ (drovil.plugin().presetManager->getFactoryPresetNames(), names);
    // Starts at 3 because the first two names stand outside the sorted run; strictly less also
    // rejects names that differ by case alone.
    for (int i = 3; i < names.size(); ++i)
        EXPECT_LT (names[i - 1].compareIgnoreCase (names[i]), 0) << names[i] << ": case-insensitive order after vitamin";

    int glue = 0, oversampling = 0, autoGain = 0, zoomed = 0, unzoomed = 0;
    auto input = signals::make (2, 6 * Instance::block);
    signals::noise (input, 7, 0.25f);
    for (const auto& name : names)
    {
        auto document = presetDocument (name);
        ASSERT_NE (document, nullptr) << name;
        EXPECT_TRUE (document->hasTagName ("Parameters")) << name;
        // The layout's 23 parameters less Bypass and GrValue. Asserting the count first keeps
        // index within 0 to 20 in the loop below.
        ASSERT_EQ (document->getNumChildElements(), 21) << name;
        int index = 0;
        for (auto* param : document->getChildIterator())
            EXPECT_EQ (param->getStringAttribute ("id"), drovil::presetParameterIds()[index++]) << name;

        ASSERT_TRUE (loadPresetKeepingBypass (drovil, name)) << name;
        glue += drovil.value ("DrovilType") < 0.5f ? 1 : 0;
        oversampling += drovil.isOn ("Oversampling") ? 1 : 0;
        autoGain += drovil.isOn ("AutoGain") ? 1 : 0;
        // Read from the document, since an empty value leaves the live parameter where the
        // preceding preset put it. The expected 71 and 2 add up to 73, so two presets hold neither
        // text.
        const auto vu = document->getChildByAttribute ("id", "VuScale")->getStringAttribute ("value");
        zoomed += vu == "1.0" ? 1 : 0;
        unzoomed += vu == "0.0" ? 1 : 0;
        expectSoundsFiniteWithinTenfold (drovil, input, name);
    }
    EXPECT_EQ (glue, 39);
    EXPECT_EQ (oversampling, 51);
    EXPECT_EQ (autoGain, 8);
    EXPECT_EQ (zoomed, 71);
    EXPECT_EQ (unzoomed, 2);
}

TEST (DrovilPresets, DefaultEqualsTheLayoutDefaults)
{
    Instance drovil;
    // Moves Thresh off its default of 0.37, so that a load that changed nothing would fail the
    // comparison below.
    drovil.set ("Thresh", 0.9f);
    ASSERT_TRUE (drovil.plugin().presetManager->loadPreset ("Default"));
    auto document = presetDocument ("Default");
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getChildByAttribute ("id", "Input")->getStringAttribute ("value"), "0.4150000214576721");
    for (const auto& id : drovil::presetParameterIds())
        EXPECT_NEAR (drovil.value (id), drovil.parameter (id).getDefaultValue(), 1.0e-6f) << id;
}

TEST (DrovilPresets, AnEmptyValueAndAPresetNamingNoBypassKeepWhatTheStateHas)
{
    Instance drovil;
    // Both values set here differ from their default of 1.0, so a reset would show. No audio runs
    // in this test, because processing writes the meter.
    drovil.set ("VuScale", 0.0f);
    drovil.set ("GrValue", 0.25f);
    ASSERT_TRUE (loadPresetKeepingBypass (drovil, "this is clipping"));
    EXPECT_FLOAT_EQ (drovil.value ("VuScale"), 0.0f) << "an empty value keeps the parameter where it is";
    EXPECT_TRUE (drovil.isOn ("ClipOn"));
    EXPECT_FLOAT_EQ (drovil.value ("GrValue"), 0.25f) << "a preset never names the meter";
}
