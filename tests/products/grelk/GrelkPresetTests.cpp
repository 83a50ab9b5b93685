/*
 * Checks that the embedded factory presets load with the values in the table below, what loading
 * "Default" does, and the exact text of a preset document. The main test splits each table row at
 * its bars, loads the preset by its title through the preset manager and compares every field with
 * the parameter it stands for. Row order matters as well, because the titles are compared with
 * factoryPresetNames by position. The other tests read the embedded documents directly, since a
 * loaded value cannot show how it was stored.
 */
#include "products/grelk/GrelkParameters.h"
#include "products/grelk/GrelkProcessor.h"

#include "GrelkBinaryData.h"

#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<grelk::GrelkVerbAudioProcessor>;

/** The stored values of the titled factory presets: title, OverSampling, preDrive, postDrive,
    Time, PreDelay, LowPass, HighPass, Gate, the six switches (preDriveOn, postDriveOn, TimeOn,
    PreDelayOn, FilterOn, GateOn), GateLocation, OutGain, BlendAmount ("empty" reads as 0). */
const char* const presetTable = R"(Acc Gtr Distortion|0|0.43|0|0|10|0.4|0.07|0.96|100111|PRE|0.0|0.23
Acc Gtr Overdrive Subtle|0|0|0.4|0.17|10|0.08|0.08|0.96|011111|POST|0.0|0.2
Bass Ovedrive Heavy|1|0.57|0.22|0.04|4|0.08|0.13|0.96|110111|POST|0.0|0.41
Bass Overdrive Subtle|1|0.31|0.42|0.04|16|0.06|0.06|0.71|010111|BOTH|0.0|0.28
Big Ballad Snare|0|0.29|0.04|0.6|14|0.33|0.03|0.37|111111|BOTH|-4.8|0.38
Broken Snare|0|0.39|0.44|0.54|13|0.23|0.12|1|111111|BOTH|-4.8|0.46
Dark Ambience For Strings|0|0.16|0.05|0.79|57|0.74|0.06|0.72|111111|PRE|1.1|0.28
Dark Drive For Bass|0|0.58|0.68|0.01|15|0.18|0.1|0.92|111111|BOTH|1.1|0.21
Disconnected Vocal|0|0.84|0.9|0|35|0.72|0.39|1|111111|POST|1.1|0.4
Distorted Vocal Room|0|0.45|0.37|0|46|0.66|0.24|0.65|111111|BOTH|3.9|0.12
Drum Room Distortion|0|0.12|0|0.05|15|0.64|0.13|0.83|111111|BOTH|0.0|0.15
Distorted Sax Solo|0|0.69|0.47|0.08|4|0.75|0.08|0.79|111111|PRE|1.1|0.34
Distortion Only Vocal|0|0.45|0.44|0|26|0.74|0.24|0.14|110111|PRE|3.0|0.16
Elec Gtr Dirty Room|0|0.44|0.43|0.45|10|0.34|0.06|0.96|111111|PRE|0.0|0.23
Elec Gtr Dirty Room 2|0|0.72|0.32|0.3|19|0.14|0.06|1|111111|PRE|0.0|0.29
Elec Gtr Solo Room|0|0.76|0.67|0.39|28|0.71|0.09|0.98|111111|BOTH|0.0|0.4
Electronic Drums heavy|0|0.2|0.22|0.24|0|0.82|0|0.52|111111|BOTH|7.5|0.35
Electronic Drums lite|1|0.11|0.45|0.15|0|0.88|0|0.33|101111|BOTH|7.3|0.64
Exploded Snare|0|0.34|0.42|0.38|13|0.85|0.05|0.63|111111|BOTH|-4.8|0.49
Gated Percussion|0|0.19|0.57|0|10|0.84|0.04|1|111111|POST|-4.8|0.39
Gtr Overdrive Ambience|0|0.7|0.69|0|29|0.46|0.28|0.9|111111|BOTH|1.1|0.56
Gtr Solo Room|0|0.38|0.37|0.15|29|0.53|0.09|0.79|111111|BOTH|1.1|0.31
Hand Clap Distortion|1|0.38|0.46|0.09|15|0.64|0.13|0.71|111111|BOTH|0.0|0.17
Kick Drum Ambience|0|0.31|0|0.12|16|0|0|0.71|101111|BOTH|0.0|0.29
Lead Vox - Insert|1|0.1|0.69|0.33|20|0.77|0.66|0.44|101111|BOTH|2.9|0.21
LoFi Snare|1|1|1|0.57|0|1|0.2|0.38|001111|BOTH|0.0|0.52
Nasty Perc - INSERT|1|0|0.02|0.23|9|0.85|0.39|0.5|101111|PRE|7.2|0.29
Nosey GTR Verb|0|0.53|0|0.5|62|1|0|0.25|111111|BOTH|0.0|0.57
Nosti Snare|0|0.15|0.12|0.15|0|0.93|0.07|0.6|111111|BOTH|0.0|0.49
Overdriven Cello|0|0.7|0.82|0.11|29|0.46|0.28|0.9|111111|BOTH|1.1|0.56
Overdriven Room For Vocals|0|0.41|0.29|0.07|15|0.89|0.12|0.27|111111|BOTH|1.1|0.19
Room For Cello|0|0.32|0.37|0.13|28|0.7|0.06|0.72|111111|BOTH|1.1|0.28
Roomy Percussion|0|0.67|0.62|0.1|11|0.31|0.04|0.61|111111|BOTH|-4.8|0.39
Sax Room|0|0.41|0.35|0.07|13|0.71|0.11|1|111111|PRE|1.1|0.2
Small GTR|0|0.92|1|0|0|0.43|0.23|0.25|111111|BOTH|0.0|1
Subtle Power For Strings|0|0|0.38|0.3|39|0.72|0.13|0.9|111111|BOTH|1.1|0.24
Tasteful GTR Verb|0|0.02|0|0.5|62|empty|empty|0.25|111111|BOTH|0.0|0.57
Tight Sax Solo Room|0|0.8|0.52|0.02|8|0.71|0.11|1|111111|PRE|1.1|0.29
Vibey Lead vocal|1|0.5|0.5|0.33|0|0.77|0.32|0.5|111111|BOTH|0.0|0.45
Vocal Doubler|0|1|0.21|0.97|5|0|0.17|0.83|010111|POST|3.7|0.36
Vocal in A Bathroom|0|0.14|0.43|0.28|29|0.14|0.19|0.65|111111|BOTH|3.7|0.08
Vocal In A Tunnel|0|0.24|0.8|0.97|84|0.17|0.27|0.87|111111|PRE|3.7|0.15
Vocal In The Shower|0|0.12|0.76|0.32|61|0.14|0.27|0.69|111111|PRE|3.7|0.06
Vocal Industrial Distortion|0|0.7|0.97|0.97|19|0.14|0.64|0.83|110111|POST|3.7|0.41
Vocal Room Dark|0|0.09|0.43|0.29|42|0.03|0.19|0.65|111111|BOTH|3.7|0.11
Vocal Slight Bright Distortion|0|0.88|0.21|0|6|0|0.9|0.6|110111|POST|3.7|0.16
Washy GTR|0|0.35|0|0.87|0|0.43|0.15|0.68|111101|PRE|0.0|1)";

// Only the LowPass and HighPass fields of "Tasteful GTR Verb" hold the word. The preset loaded
// just before it sets them to 0.72 and 0.13, so the zeros expected there cannot be left over from
// that one.
float tableValue (const juce::String& text)
{
    return text == "empty" ? 0.0f : text.getFloatValue();
}
} // namespace

TEST (GrelkPresets, EveryTitledFactoryPresetLoadsItsStoredValuesAndSwitchesBypassOff)
{
    // One instance loads all rows in turn, so each preset has to overwrite whatever the one before
    // it set.
    Instance grelk;
    const auto lines = juce::StringArray::fromLines (presetTable);
    ASSERT_EQ (lines.size(), 47);
    // The order is that of the table's columns: ids[i] is compared with fields[i + 1], so a new
    // column needs its place in both.
    const char* ids[] = {"OverSampling", "preDrive", "postDrive", "Time", "PreDelay", "LowPass", "HighPass", "Gate"};
    // One character each in field 9, in this order. "100111" for "Acc Gtr Distortion" means
    // preDriveOn on, postDriveOn and TimeOn off, and the last three on.
    const char* switches[] = {"preDriveOn", "postDriveOn", "TimeOn", "PreDelayOn", "FilterOn", "GateOn"};
    // The position in this list is the plain value of GateLocation: PRE is 0, BOTH 1 and POST 2.
    const auto locations = grelk::gateLocationChoices();

    for (int row = 0; row < lines.size(); ++row)
    {
        const auto fields = juce::StringArray::fromTokens (lines[row], "|", "");
        // Title, eight values, switches, location, gain and blend make 13. The check ends the test
        // before a short row could be read by index.
        ASSERT_EQ (fields.size(), 13);
        const auto& title = fields[0];
        // The list of names holds one more entry ahead of the table's first title, hence the shift
        // by one.
        EXPECT_EQ (grelk::factoryPresetNames()[row + 1], title);

        // Switched on before each load, so that finding it off afterwards shows the load did it.
        grelk.set ("Bypass", 1.0f);
        ASSERT_TRUE (grelk.plugin().presetManager->loadPreset (title)) << title;
        EXPECT_EQ (grelk.plugin().state->state.getProperty ("Name").toString(), title);
        EXPECT_FALSE (grelk.isOn ("Bypass")) << title;
        // Values are compared in plain units, so a PreDelay of 10 means 10 ms and not a share of
        // the range. The tolerance covers the step from decimal text to float.
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR (plainOf (grelk, ids[i]), tableValue (fields[i + 1]), 1.0e-4f) << title << " " << ids[i];
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (grelk.isOn (switches[i]), fields[9][i] == '1') << title << " " << switches[i];
        EXPECT_EQ ((int) plainOf (grelk, "GateLocation"), locations.indexOf (fields[10])) << title;
        EXPECT_NEAR (plainOf (grelk, "OutGain"), fields[11].getFloatValue(), 1.0e-4f) << title;
        EXPECT_NEAR (plainOf (grelk, "BlendAmount"), fields[12].getFloatValue(), 1.0e-4f) << title;
    }
}

TEST (GrelkPresets, DefaultIsTheOlderDocumentAndReturnsTheFiltersToTheirDefaults)
{
    Instance grelk;
    // Both filters are moved off their defaults of 1 and 0 first; otherwise a load that left them
    // alone would pass too.
    grelk.set ("LowPass", 0.2f);
    grelk.set ("HighPass", 0.7f);
    ASSERT_TRUE (grelk.plugin().presetManager->loadPreset ("Default"));
    EXPECT_FLOAT_EQ (plainOf (grelk, "LowPass"), 1.0f);
    EXPECT_FLOAT_EQ (plainOf (grelk, "HighPass"), 0.0f);
    EXPECT_FLOAT_EQ (plainOf (grelk, "Time"), 0.5f);
    EXPECT_EQ ((int) plainOf (grelk, "GateLocation"), 1);

    // The older document is the first "Default.preset" of the index; the second one is never reached.
    int size = 0;
    // Both documents have the original filename "Default.preset", and only the resource names tell
    // them apart. A change in the order of the embedded files could therefore change which one is
    // loaded.
    const auto* first = GrelkBinaryData::getNamedResource ("Default_preset", size);
    ASSERT_NE (first, nullptr);
    const auto text = juce::String::fromUTF8 (first, size);
    // This document has a "Filter" entry and no LowPass, so the 1.0 expected for LowPass above is
    // not a value stored under that id.
    EXPECT_TRUE (text.contains ("id=\"Filter\""));
    EXPECT_FALSE (text.contains ("LowPass"));
    EXPECT_STREQ (GrelkBinaryData::getNamedResourceOriginalFilename ("Default_preset2"), "Default.preset");
}

TEST (GrelkPresets, DocumentsAreWrittenInTheStoredFormWithCrLfLines)
{
    int size = 0;
    const auto* data = GrelkBinaryData::getNamedResource ("Acc_Gtr_Distortion_preset", size);
    ASSERT_NE (data, nullptr);
    const auto text = juce::String::fromUTF8 (data, size);
    // Compared as text, because an XML parser would hide the line endings and the blank line after
    // the declaration.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters Name=\"Acc Gtr Distortion\">\r\n"));
    // The float nearest to 0.43, written with the digits of a double. The table's 0.43 agrees with
    // it within the tolerance used above.
    EXPECT_TRUE (text.contains ("  <PARAM id=\"preDrive\" value=\"0.4300000071525574\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("</Parameters>\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    juce::StringArray stored;
    for (auto* child : xml->getChildIterator())
        stored.add (child->getStringAttribute ("id"));
    // Equality of string arrays includes order and count, so a missing, extra or moved entry
    // fails.
    EXPECT_EQ (stored, grelk::savedParameterIds());
}
