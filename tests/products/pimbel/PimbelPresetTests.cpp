/*
 * Holds every factory preset's expected contents as a table and checks the embedded presets
 * against it, then plays a tone through each one. The columns of the table follow storedIds, so a
 * value and its parameter are matched by index alone. The first test loads each preset over values
 * chosen to differ, compares the parameters with the table, and then parses the embedded document
 * itself for its name and entry count. The second test knows nothing of the stored values and only
 * bounds the sound that comes out.
 */
#include "PimbelParameters.h"
#include "PimbelProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<pimbel::PimbelAudioProcessor>;
// NaN marks an absent entry because 0 is a real stored value in many columns. It compares unequal
// even to itself, so it has to be found with std::isnan.
constexpr float missing = std::numeric_limits<float>::quiet_NaN();

/** The stored values of one factory preset in document order (NaN where the document has no entry),
    to three decimals. */
struct FactoryPreset
{
    // The name the preset is listed and loaded by. With ".preset" added it is also the resource
    // name the document is looked up under.
    const char* title;
    // The "Name" attribute inside the document, which may differ from the title: "Insert - Kick
    // Helper" calls itself "Kick Helper - Insert". Leading and trailing spaces count, as in "
    // Tambourine - Insert".
    const char* documentName;
    // Plain values in the parameter's own units, not host positions from 0 to 1, and exactly as
    // stored, so one may lie outside the parameter's range. Index k belongs to storedIds[k].
    std::array<float, 20> values;
};

// The parameters a preset can store, which is the host's list without Bypass. The order is that of
// the documents and not of the host, where OutGain comes before NoiseAmount. Moving an id here
// without moving its column in the table would check values against the wrong parameter.
const char* const storedIds[] = {"InGain",      "AutoGain",    "Single",       "ChorusOn",   "ChorusIntensity",
                                 "EchoOn",      "EchoMode",    "SonSOn",       "DelayMix",   "DelayIntensity",
                                 "RepeatRate",  "ReverbOn",    "ReverbAmount", "Bass",       "Treble",
                                 "NoiseAmount", "BlendAmount", "OutGain",      "Width",      "WidthOn"};

// clang-format off
const FactoryPreset factoryPresets[] = {
    {"Default", "Default", {0.2f, 0.0f, missing, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.51f, -5.3f, 0.2f, 1.0f, 0.51f, 0.0f, 0.0f, 1.0f, 0.5f, -0.2f, missing, missing}},
    {"80s Silver pimbel delay", "80s Silver pimbel delay", {-7.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.14f, -4.6f, 0.71f, 1.0f, 0.31f, 0.271f, 1.0f, -36.0f, 0.41f, 5.1f, 0.0f, 1.0f}},
    {"ACOUSTIC DREAM", "ACOUSTIC DREAM", {0.2f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 4.0f, 1.0f, 0.22f, -3.6f, 0.0f, 1.0f, 0.4f, -0.338f, 0.117f, -47.1f, 0.26f, -0.2f, 0.0f, 1.0f}},
    {"AFTER YOU", "AFTER YOU", {0.0f, 0.0f, 0.0f, 1.0f, 0.67f, 1.0f, 5.0f, 0.0f, 0.33f, -2.9f, 0.31f, 1.0f, 0.18f, -1.0f, 0.358f, -85.8f, 0.42f, 0.0f, 0.0f, 1.0f}},
    {"Bright Spring", "Bright Spring", {18.0f, 1.0f, 0.0f, 1.0f, 0.08f, 0.0f, 1.0f, 0.0f, 0.0f, -0.6f, 0.0f, 1.0f, 0.53f, -0.126f, 0.472f, -36.0f, 0.79f, -9.5f, 0.0f, 1.0f}},
    {"DOUBLE CROSS", "DOUBLE CROSS", {5.1f, 0.0f, 1.0f, 1.0f, 0.64f, 1.0f, 4.0f, 1.0f, 0.47f, -5.1f, 0.0f, 1.0f, 0.82f, -0.669f, -0.268f, -41.7f, 0.5f, -5.1f, 0.0f, 1.0f}},
    {"FUZZY FEVER", "FUZZY FEVER", {0.2f, 0.0f, missing, 1.0f, 0.2f, 1.0f, 2.0f, 1.0f, 0.19f, 0.0f, 0.0f, 1.0f, 0.27f, -0.353f, 0.0f, -73.9f, 0.5f, -0.2f, 0.0f, 1.0f}},
    {"Insert - Bass Biggerizer", "Bass Biggerizer - Insert", {-10.9f, 0.0f, 1.0f, 1.0f, 0.31f, 1.0f, 1.0f, 0.0f, 0.09f, -4.9f, 1.0f, 1.0f, 0.0f, 0.136f, 0.024f, -69.7f, 0.5f, 10.9f, 0.0f, 1.0f}},
    {"Insert - BGVs ON!", "BGVs ON! - Insert", {-6.7f, 0.0f, 0.0f, 1.0f, 0.33f, 1.0f, 4.0f, 0.0f, 0.11f, -5.3f, 0.51f, 1.0f, 0.28f, -0.104f, 0.128f, -48.1f, 0.4f, 6.7f, 0.0f, 1.0f}},
    {"Insert - DaClap", "DaClap - Insert", {5.1f, 0.0f, 1.0f, 1.0f, 0.35f, 1.0f, 1.0f, 0.0f, 0.03f, -6.6f, 0.0f, 0.0f, 0.0f, 0.0f, 0.232f, -55.6f, 0.22f, -5.1f, 0.0f, 1.0f}},
    {"Insert - Drums -Parallel Gritt", "Drums -Parallel Gritt", {11.1f, 0.0f, 1.0f, 1.0f, 0.17f, 0.0f, 1.0f, 0.0f, 0.09f, -8.4f, 0.62f, 0.0f, 0.0f, 0.152f, 0.048f, -69.7f, 0.2f, -10.8f, 0.0f, 1.0f}},
    {"Insert - E. GTR Arpeggio Clean", "E. GTR Arpeggio Clean (Insert)", {0.0f, 0.0f, 0.0f, 1.0f, 0.21f, 0.0f, 1.0f, 0.0f, 0.0f, -0.6f, 0.09f, 1.0f, 0.0f, 0.016f, 0.048f, -46.2f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Insert - E. Guitar - LeFunk", "E. Guitar - LeFunk - Insert", {3.4f, 0.0f, 0.0f, 1.0f, 0.29f, 1.0f, 1.0f, 0.0f, 0.08f, -6.5f, 0.69f, 1.0f, 0.11f, 0.096f, 0.032f, -36.0f, 0.33f, -3.4f, 0.0f, 1.0f}},
    {"Insert - E. Guitar Vibe", "E. Guitar Vibe - Insert", {-5.3f, 0.0f, 0.0f, 1.0f, 0.47f, 1.0f, 5.0f, 0.0f, 0.15f, -6.2f, 0.71f, 1.0f, 0.23f, 0.016f, -0.056f, -50.9f, 0.26f, 5.3f, 0.0f, 1.0f}},
    {"Insert - E. Guitar-Eight Notes", "E. Guitar-Eight Notes -Insert", {-5.2f, 0.0f, 1.0f, 1.0f, 0.3f, 1.0f, 1.0f, 1.0f, 0.04f, -5.3f, 1.0f, 1.0f, 0.14f, 0.136f, 0.0f, -51.9f, 0.36f, 5.2f, 0.0f, 1.0f}},
    {"Insert - Kick Helper", "Kick Helper - Insert", {14.7f, 0.0f, 0.0f, 1.0f, 0.17f, 0.0f, 1.0f, 0.0f, 0.0f, -0.6f, 0.0f, 0.0f, 0.0f, 0.64f, 0.232f, -36.0f, 0.16f, -10.9f, 0.0f, 1.0f}},
    {"Insert - Lead Synth", "Lead Synth - Insert", {7.1f, 0.0f, 0.0f, 1.0f, 0.54f, 1.0f, 1.0f, 1.0f, 0.14f, -4.3f, 0.0f, 1.0f, 0.0f, 0.088f, 0.184f, -50.9f, 0.4f, -7.1f, 0.0f, 1.0f}},
    {"Insert - LOFI Synths", "LOFI Synths - Insert", {-5.8f, 0.0f, 0.0f, 1.0f, 0.6f, 1.0f, 1.0f, 0.0f, 0.34f, -1.1f, 0.0f, 0.0f, 0.19f, 0.288f, 0.64f, -36.0f, 0.3f, 5.8f, 0.0f, 1.0f}},
    {"Insert - One Shot Effx", "One Shot Effx - Insert", {9.9f, 0.0f, 0.0f, 1.0f, 0.62f, 1.0f, 4.0f, 0.0f, 0.71f, -0.8f, 0.0f, 1.0f, 0.52f, 0.232f, 0.232f, -62.2f, 0.33f, -9.9f, 0.0f, 1.0f}},
    {"Insert - Pads", "Pads - Insert", {3.7f, 0.0f, 0.0f, 1.0f, 0.32f, 1.0f, 2.0f, 0.0f, 0.13f, -5.7f, 0.0f, 1.0f, 0.0f, 0.136f, 0.216f, -58.4f, 0.31f, -3.7f, 0.0f, 1.0f}},
    {"Insert - Tambourine", " Tambourine - Insert", {4.2f, 0.0f, 0.0f, 1.0f, 0.26f, 1.0f, 1.0f, 0.0f, 0.1f, -7.0f, 1.0f, 0.0f, 0.0f, 0.032f, 0.056f, -36.0f, 0.22f, -4.2f, 0.0f, 1.0f}},
    {"Insert - Toms Dirt", "Toms Dirt - Insert", {18.0f, 0.0f, 1.0f, 1.0f, 0.39f, 1.0f, 1.0f, 0.0f, 0.09f, -8.4f, 0.64f, 0.0f, 0.0f, 0.152f, 0.336f, -69.7f, 0.8f, -10.8f, 0.0f, 1.0f}},
    {"Insert - Vocal Vibe Pusher", "Vocal Push - Insert", {3.6f, 0.0f, 0.0f, 1.0f, 0.82f, 1.0f, 1.0f, 0.0f, 0.17f, -6.9f, 0.77f, 1.0f, 0.0f, -0.112f, 0.016f, -36.0f, 0.18f, -3.6f, 0.0f, 1.0f}},
    {"NEOFUSION", "NEOFUSION", {0.0f, 0.0f, 1.0f, 1.0f, 0.69f, 1.0f, 6.0f, 1.0f, 0.4f, -0.6f, 0.24f, 1.0f, 0.35f, -0.435f, 0.135f, -89.7f, 0.2f, 0.0f, 0.0f, 1.0f}},
    {"Phat pimbel", "Phat pimbel", {18.0f, 1.0f, 0.0f, 1.0f, 0.25f, 0.0f, 1.0f, 0.0f, 0.0f, -0.6f, 0.0f, 1.0f, 0.09f, 0.386f, -0.258f, -36.0f, 1.0f, -9.5f, 0.0f, 1.0f}},
    {"Send -  Crazy Dly", " Crazy Dly", {0.0f, 0.0f, 0.0f, 1.0f, 0.39f, 1.0f, 5.0f, 1.0f, 0.18f, -0.6f, 0.37f, 1.0f, 0.0f, 0.0f, 0.0f, -96.0f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - Ac GTR atmosphere", "Ac GTR atmosphere", {0.0f, 0.0f, 0.0f, 1.0f, 0.09f, 0.0f, 1.0f, 1.0f, 0.18f, -10.5f, 0.0f, 1.0f, 0.24f, -0.496f, -0.387f, -96.0f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - Ambiant Arp GTR", "Ambiant Arp GTR", {0.0f, 0.0f, 0.0f, 1.0f, 0.2f, 1.0f, 2.0f, 1.0f, 0.39f, -9.1f, 0.58f, 0.0f, 0.0f, -0.638f, 0.0f, -96.0f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - Arco String Space", "Arco String Space", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 3.0f, 0.0f, 0.18f, -8.8f, 0.79f, 1.0f, 0.22f, -0.496f, -0.189f, -96.0f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - EDM Vocal Variety", "EDM Vocal Variety", {0.0f, 0.0f, 0.0f, 1.0f, 0.15f, 1.0f, 2.0f, 0.0f, 0.09f, -9.2f, 0.21f, 1.0f, 0.07f, 0.0f, 0.312f, -96.0f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - Forever Uplifter", "Forever Uplifter", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 5.0f, 1.0f, 0.16f, -0.6f, 0.0f, 1.0f, 0.07f, 0.0f, 0.0f, -96.0f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - Polysynth Pleasure", "Polysynth Pleasure", {0.0f, 0.0f, 0.0f, 1.0f, 0.11f, 1.0f, 2.0f, 1.0f, 0.26f, -5.9f, 0.0f, 1.0f, 0.63f, -0.24f, -0.078f, -96.0f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - Synth Bass sssSugar", "Synth Bass sssSugar", {0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 1.0f, 3.0f, 1.0f, 0.11f, -10.0f, 0.56f, 0.0f, 0.21f, -0.569f, 0.485f, -96.0f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - Trip ho Drum Loop", "Trip ho Drum Loop", {0.0f, 0.0f, 0.0f, 1.0f, 0.41f, 1.0f, 4.0f, 0.0f, 0.11f, -9.6f, 0.11f, 1.0f, 0.21f, -0.569f, 0.485f, -53.3f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"Send - Vocal Vibe Pusher", "Vocal Push - Send", {3.6f, 0.0f, 0.0f, 1.0f, 0.82f, 1.0f, 1.0f, 0.0f, 0.17f, -6.9f, 0.77f, 1.0f, 0.0f, 0.024f, 0.016f, -36.0f, 1.0f, -3.6f, 0.0f, 1.0f}},
    {"Space style echo", "Space style echo", {-7.0f, 1.0f, 0.0f, 0.0f, 0.08f, 1.0f, 4.0f, 0.0f, 0.94f, -4.0f, 0.84f, 0.0f, 0.53f, 0.562f, -0.32f, -36.0f, 0.3f, 5.1f, 0.0f, 1.0f}},
    {"SYNTH ARCADE", "SYNTH ARCADE ", {0.0f, 0.0f, 0.0f, 1.0f, 0.77f, 1.0f, 4.0f, 1.0f, 0.51f, -0.6f, 0.72f, 1.0f, 0.43f, -0.616f, 0.0f, -36.0f, 0.18f, 0.0f, 0.0f, 1.0f}},
    {"Tight Slap", "Tight Slap", {-7.0f, 1.0f, 1.0f, 0.0f, 0.08f, 1.0f, 1.0f, 0.0f, 0.94f, -48.0f, 0.87f, 0.0f, 0.53f, 0.31f, -0.32f, -36.0f, 0.3f, 5.1f, 0.0f, 1.0f}},
    {"Vocals from heaven", "Vocals from heaven", {-7.0f, 1.0f, 0.0f, 1.0f, 0.61f, 1.0f, 4.0f, 1.0f, 0.94f, -4.6f, 0.71f, 1.0f, 0.31f, -0.278f, 0.446f, -36.0f, 0.14f, 5.1f, 0.0f, 1.0f}},
    {"YESTERDAY", "YESTERDAY", {0.4f, 0.0f, 0.0f, 1.0f, 0.8f, 1.0f, 2.0f, 1.0f, 0.23f, -1.9f, 0.28f, 1.0f, 0.39f, -0.524f, 0.0f, -36.0f, 1.0f, -0.4f, 0.0f, 1.0f}},
};
// clang-format on

} // namespace

TEST (PimbelPresets, EveryFactoryPresetLoadsItsStoredValuesInOrder)
{
    Instance pimbel;
    const auto& titles = pimbel::factoryPresetNames();
    // Fatal, because the loop below indexes titles by the rows of the table and must not run past
    // a shorter list.
    ASSERT_EQ (titles.size(), (int)std::size (factoryPresets));
    EXPECT_EQ (titles[25], "Send -  Crazy Dly") << "two spaces after the dash";

    for (size_t i = 0; i < std::size (factoryPresets); ++i)
    {
        const auto& preset = factoryPresets[i];
        // The list order is checked as well as the names: row i of the table has to be title i.
        EXPECT_EQ (titles[(int)i], preset.title);

        // A different preset first, so that every value the document names has to move.
        pimbel.plugin().presetManager->loadPreset (i == 0 ? "YESTERDAY" : "Default");
        // "Default" has no entry for these three, so loading it cannot be relied on to move them.
        // Every other preset stores Width 0 and WidthOn 1, which 0.5 and 0 differ from, and Single
        // at 1 exposes a preset that stores 0 but fails to apply it.
        pimbel.set ("Single", 1.0f);
        pimbel.set ("Width", 0.5f);
        pimbel.set ("WidthOn", 0.0f);
        ASSERT_TRUE (loadPresetKeepingBypass (pimbel, preset.title)) << preset.title;
        // The state takes the title, not the document's own name: after "Insert - Vocal Vibe
        // Pusher" it must not read "Vocal Push - Insert".
        EXPECT_EQ (pimbel.plugin().state->state.getProperty ("Name").toString(), preset.title);

        for (size_t k = 0; k < preset.values.size(); ++k)
        {
            const auto& range = pimbel.parameter (storedIds[k]).getNormalisableRange();
            // A comparison with NaN would fail whatever the parameter holds, so absent entries are
            // passed over. For "Default" that skips Single, Width and WidthOn.
            if (std::isnan (preset.values[k]))
                continue;
            // Loading holds a stored value to the parameter's range, so the expectation is held
            // the same way. NoiseAmount 1 in "Default" becomes -4, the top of its range.
            const auto expected = juce::jlimit (range.start, range.end, preset.values[k]);
            // The table is rounded to three decimals, which can be off by 0.0005. The tolerance
            // leaves a little more for float arithmetic.
            EXPECT_NEAR (plainOf (pimbel, storedIds[k]), expected, 6.0e-4f) << preset.title << ": " << storedIds[k];
        }

        // The document's own name.
        const auto document = orvane::BinaryDataWrapper::getInstance()->findIgnoringCase (juce::String (preset.title) + ".preset");
        // Fatal, since the text of an invalid resource could not be parsed and the checks below
        // read the parsed document.
        ASSERT_TRUE (document.isValid()) << preset.title;
        const auto xml = juce::parseXML (document.asText());
        ASSERT_NE (xml, nullptr) << preset.title;
        EXPECT_EQ (xml->getStringAttribute ("Name"), preset.documentName);
        // The count is one element for each stored id. "FUZZY FEVER" lacks Single and has 19.
        // "Default" lacks three, which leaves 17, and its extra "Repeats" entry makes 18.
        EXPECT_EQ (xml->getNumChildElements(), juce::String (preset.title) == "Default" ? 18 : juce::String (preset.title) == "FUZZY FEVER" ? 19 : 20);
    }

    // "Default" keeps "Repeats" where the others have "Single"; the unknown entry changes nothing.
    const auto defaultText = orvane::BinaryDataWrapper::getInstance()->findIgnoringCase ("Default.preset").asText();
    // The search includes the quotes, so it matches the complete id and the value exactly as the
    // document spells them.
    EXPECT_TRUE (defaultText.contains ("id=\"Repeats\" value=\"0.0\""));
    EXPECT_FALSE (defaultText.contains ("\"Single\""));
}

TEST (PimbelPresets, EveryPresetSoundsWithinReason)
{
    // One stereo tone serves all presets: 24 blocks give echoes and reverb some time to build up,
    // and a peak of 0.25 puts its RMS level near 0.177.
    auto input = signals::make (2, 24 * Instance::block);
    signals::sine (input, 220.0, Instance::rate, 0.25f);
    for (const auto& title : pimbel::factoryPresetNames())
    {
        // A new instance for each preset keeps the echoes and reverb tail of one from sounding in
        // the next.
        Instance pimbel;
        ASSERT_TRUE (pimbel.plugin().presetManager->loadPreset (title));
        pimbel.set ("Bypass", 0.0f);
        // Prepared after the load, so that prepare already finds the preset's values in place.
        pimbel.prepare();
        // run writes its result over the buffer it is given, so each preset gets its own copy of
        // the tone.
        auto output = input;
        pimbel.run (output);
        EXPECT_TRUE (signals::allFinite (output)) << title;
        // Both bounds are deliberately wide. The lower one is far below the tone's own 0.177 and
        // catches a preset that comes out silent; the upper one is 32 times the input peak and
        // catches feedback or gain that runs away.
        EXPECT_GT (signals::rms (output, 0), 0.005f) << title;
        EXPECT_LT (signals::peak (output), 8.0f) << title;
    }
}
