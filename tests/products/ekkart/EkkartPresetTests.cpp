/*
 * Checks the embedded resources and the factory presets, from the raw bytes up to the sound they
 * make. The first tests pin the order of the files, their lookup names, the impulse response
 * format and the shape of the chain definition. The preset tests then hold one table of expected
 * values against two things: the embedded documents, and the parameters of a running instance
 * after loading. A changed preset therefore needs its file and its table row changed together.
 */
#include "EkkartBinaryData.h"
#include "EkkartParameters.h"
#include "EkkartProcessor.h"

#include "tests/support/ProductChecks.h"
#include "tests/support/ResourceChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<ekkart::EkkartReverbAudioProcessor>;

juce::StringArray embeddedFileNames()
{
    return embeddedFileNamesOf (EkkartBinaryData::originalFilenames, EkkartBinaryData::namedResourceListSize);
}

// Gives an invalid tree when the file is not listed, has no data or does not parse. The position
// found among the original file names is used to index namedResourceList, so the two lists must
// run in parallel.
juce::ValueTree presetDocument (const juce::String& title)
{
    int size = 0;
    const auto index = embeddedFileNames().indexOf (title + ".preset");
    if (index < 0)
        return {};
    const auto* data = EkkartBinaryData::getNamedResource (EkkartBinaryData::namedResourceList[index], size);
    auto xml = data != nullptr ? juce::parseXML (juce::String::fromUTF8 (data, size)) : nullptr;
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** Reverb, FilterOn, Filter, WidthOn, Width, Out, Blend of each factory preset, in list order. */
struct PresetRow
{
    // Serves as the preset's list name, its file name without ".preset" and the "Name" property in
    // its document.
    const char* title;
    // Must keep the order of presetParameterIds(), since the tests index both with the same i. The
    // two switches are written as 0 or 1.
    float values[7];
};

// clang-format off
const PresetRow factoryPresets[] = {
    { "Default",                           { 0.68f, 1, 0.00f, 1, 0.55f, 0.50f, 0.78f } },
    { "Bass Twang - Insert",               { 0.15f, 0, 0.00f, 0, 0.00f, 0.66f, 0.70f } },
    { "Drum bus on ekkart - Insert",       { 0.04f, 0, 0.56f, 1, 0.16f, 0.66f, 0.62f } },
    { "Drum Reverb - Send",                { 1.00f, 0, 0.56f, 1, 0.69f, 0.66f, 1.00f } },
    { "Drum Room - Insert",                { 1.00f, 0, 0.00f, 1, 0.63f, 0.54f, 0.44f } },
    { "Guitar spank spring - Insert",      { 0.31f, 1, 0.26f, 1, 0.63f, 0.66f, 1.00f } },
    { "Guitars on ekkart spring - Insert", { 0.07f, 1, 0.56f, 1, 0.63f, 0.66f, 1.00f } },
    { "Hipsters space - Send",             { 1.00f, 1, 0.15f, 1, 0.18f, 0.66f, 1.00f } },
    { "Keys wide sprinkle - Insert",       { 0.57f, 1, 0.04f, 1, 0.58f, 0.66f, 0.70f } },
    { "Snare Spring power - Insert",       { 0.69f, 1, 0.24f, 1, 0.95f, 0.66f, 0.54f } },
    { "Vibey Snare - Insert",              { 0.15f, 1, 0.00f, 1, 0.73f, 0.66f, 0.43f } },
    { "Piano Hall - Send",                 { 0.85f, 1, 0.10f, 1, 0.60f, 0.66f, 1.00f } },
    { "Vocals from the 60s - Send",        { 0.90f, 1, 0.13f, 1, 0.35f, 0.66f, 1.00f } },
    { "Vocals 60s - Insert",               { 0.45f, 1, 0.13f, 1, 0.46f, 0.66f, 0.29f } },
    { "Acoustic Guitar Air - Insert",      { 0.35f, 1, 0.08f, 1, 0.70f, 0.66f, 0.40f } },
};
// clang-format on
} // namespace

TEST (EkkartResources, TheIndexHoldsTheChainTheResponseThePresetsTheFontAndThePicturesInOrder)
{
    const auto files = embeddedFileNames();
    // The total is 130. Presets take 2 to 16, the font 17, and three more files 18 to 20, so the
    // LED frames run from 21 to 21 + 99 = 120.
    ASSERT_EQ (files.size(), 2 + 15 + 1 + 3 + 100 + 4 + 1 + 4);
    EXPECT_EQ (files[0], "EkkartVerb.mmp");
    EXPECT_EQ (files[1], "Ekkart50 reverb - IR v2.aif");
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (files[2 + i], ekkart::factoryPresetNames()[i] + ".preset");
    EXPECT_EQ (files[17], "Baumans-Regular.ttf");
    EXPECT_EQ (files.indexOf ("led00.png"), 21);
    EXPECT_EQ (files.indexOf ("led99.png"), 120);
    EXPECT_EQ (files[files.size() - 1], "prev.png");

    // Resource names: spaces and dots become "_", dashes go.
    int size = 0;
    const auto* chain = EkkartBinaryData::getNamedResource ("EkkartVerb_mmp", size);
    ASSERT_NE (chain, nullptr);
    EXPECT_TRUE (juce::String::fromUTF8 (chain, size).startsWith ("<?xml"));
    EXPECT_EQ (chain[size], 0) << "text resources end in a zero byte";
    // Lookup goes by resource name, not file name. size still holds the chain's length here, so
    // the zero below shows that a failed lookup clears it.
    EXPECT_EQ (EkkartBinaryData::getNamedResource ("EkkartVerb.mmp", size), nullptr);
    EXPECT_EQ (size, 0);
    // The dash goes but the spaces on both sides stay, which leaves two underscores in a row.
    EXPECT_STREQ (EkkartBinaryData::getNamedResourceOriginalFilename ("Bass_Twang__Insert_preset"),
                  "Bass Twang - Insert.preset");
    EXPECT_STREQ (EkkartBinaryData::getNamedResourceOriginalFilename ("ON_OFF_KNOB_png"), "ON OFF KNOB.png");
    EXPECT_EQ (EkkartBinaryData::getNamedResourceOriginalFilename ("NoSuchThing_png"), nullptr);

    // The impulse response: stereo, 44.1 kHz, 24-bit, 104,448 frames.
    const auto* response = EkkartBinaryData::getNamedResource ("Ekkart50_reverb__IR_v2_aif", size);
    ASSERT_NE (response, nullptr);
    juce::AiffAudioFormat aiff;
    // The stream reads the embedded bytes in place (false means no copy). The reader takes
    // ownership of it, and the final true deletes it if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        aiff.createReaderFor (new juce::MemoryInputStream (response, static_cast<size_t> (size), false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    // At 44.1 kHz this is about 2.37 seconds.
    EXPECT_EQ (reader->lengthInSamples, 104448);
}

TEST (EkkartResources, TheChainDefinitionHoldsFourEffectsAndNinetyNineMorphValues)
{
    int size = 0;
    const auto* data = EkkartBinaryData::getNamedResource ("EkkartVerb_mmp", size);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("DizuzErarorPreset"));
    EXPECT_EQ (xml->getStringAttribute ("Name"), "ekkart verb 1.3 (280923)");
    const auto* effects = xml->getChildByName ("Effects");
    ASSERT_NE (effects, nullptr);
    EXPECT_EQ (effects->getNumChildElements(), 4);

    // Effects holds effects, an effect holds parameters, and the children of those parameters are
    // what is counted, summed over the four effects.
    int morphs = 0;
    for (auto* effect : effects->getChildIterator())
        for (auto* parameter : effect->getChildIterator())
            morphs += parameter->getNumChildElements();
    EXPECT_EQ (morphs, 99);
    EXPECT_NE (xml->getChildByName ("PluginViewTree"), nullptr);
}

TEST (EkkartPresets, EveryDocumentNamesItsTitleAndTheSevenPresetParametersInOrder)
{
    // The sizes must agree first, because the loop indexes both lists with p.
    ASSERT_EQ (ekkart::factoryPresetNames().size(), static_cast<int> (std::size (factoryPresets)));
    for (size_t p = 0; p < std::size (factoryPresets); ++p)
    {
        const auto& row = factoryPresets[p];
        EXPECT_EQ (ekkart::factoryPresetNames()[static_cast<int> (p)], row.title);
        const auto document = presetDocument (row.title);
        ASSERT_TRUE (document.isValid()) << row.title;
        EXPECT_TRUE (document.hasType ("Parameters")) << row.title;
        EXPECT_EQ (document.getProperty ("Name").toString(), row.title);
        // Stops the test here on a wrong count, before the loop reads seven children by position.
        ASSERT_EQ (document.getNumChildren(), 7) << row.title;
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_EQ (document.getChild (i).getProperty ("id").toString(), ekkart::presetParameterIds()[i])
                << row.title;
            EXPECT_NEAR (static_cast<float> (document.getChild (i).getProperty ("value")), row.values[i], 1.0e-6f)
                << row.title << " " << ekkart::presetParameterIds()[i];
        }
    }
}

TEST (EkkartPresets, EveryFactoryPresetLoadsItsValuesTurnsOnBackOnAndSoundsFinite)
{
    Instance ekkart;
    auto input = signals::make (2, 8 * Instance::block);
    signals::noise (input, 5, 0.3f);

    for (const auto& row : factoryPresets)
    {
        // Switched off before the load, so that finding it on afterwards can only come from the
        // load.
        ekkart.set ("On", 0.0f);
        // A size other than the 735 by 435 design size, at nearly the same proportions, so a load
        // that reset the window would show.
        ekkart.processor.setEditorSize (1000, 592);
        ASSERT_TRUE (ekkart.plugin().presetManager->loadPreset (row.title)) << row.title;
        EXPECT_TRUE (ekkart.isOn ("On")) << row.title << ": a preset load turns the product on";
        EXPECT_FALSE (ekkart.plugin().presetManager->dirty.load()) << row.title;
        EXPECT_EQ (ekkart.plugin().state->state.getProperty ("Name").toString(), row.title);
        EXPECT_EQ (ekkart.processor.getEditorSize(), (orvane::EditorSize{1000, 592})) << "the window keeps its size";
        for (int i = 0; i < 7; ++i)
        {
            const auto& id = ekkart::presetParameterIds()[i];
            // value() is on the 0 to 1 scale, so it is converted to the parameter's own range,
            // which the table uses.
            EXPECT_NEAR (ekkart.parameter (id).convertFrom0to1 (ekkart.value (id)), row.values[i], 1.0e-6f)
                << row.title << " " << id;
        }

        ekkart.prepare();
        // run() works in place, so each preset gets a fresh copy of the same noise.
        auto output = input;
        ekkart.run (output);
        EXPECT_TRUE (signals::allFinite (output)) << row.title;
        // Rules out silence, which would pass the finite check; only the first channel is
        // measured.
        EXPECT_GT (signals::rms (output, 0), 0.01f) << row.title;
    }

    // The loop ended on a preset with both switches on, so this load has to turn them off. The
    // last check follows Reverb = 0.15 into the convolution's mix.
    ASSERT_TRUE (ekkart.plugin().presetManager->loadPreset ("Bass Twang - Insert"));
    EXPECT_FALSE (ekkart.isOn ("FilterOn"));
    EXPECT_FALSE (ekkart.isOn ("WidthOn"));
    EXPECT_NEAR (ekkart.effectValue (ekkart::OrvanePlugin::convolution, "mix"), 0.15f, 1.0e-4f);
}
