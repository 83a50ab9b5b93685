#include "products/dunsk/DunskProcessor.h"

#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<dunsk::DunskDelayAudioProcessor>;
} // namespace

TEST (DunskSections, EverySectionChangesTheSoundAndTheRepeatsLeaveTheirTail)
{
    const SectionSettings wet{{"BlendAmount", 1.0f}};
    const auto row = [&wet] (const char* name, SectionSettings off, SectionSettings on, double tail = 0.0)
    {
        SectionSettings settings = wet;
        settings.insert (settings.end(), off.begin(), off.end());
        return SectionRow{name, settings, std::move (on), -40.0f, tail};
    };
    // With the repeats at full the echoes ring on for more than a second. The random mode at its
    // fastest steps every 100 ms, in every render several times before and during the burst, and
    // moves the "Default" preset's time, width, repeats, filters and drive: nothing runs the message
    // loop here, so what is heard is what the audio thread plays.
    const std::vector<SectionRow> rows{
        row ("Repeats", {{"Repeats", 1.0f}, {"RepeatsOn", 0.0f}}, {{"RepeatsOn", 1.0f}}, 1.0),
        row ("Time", {{"Time", 1.0f}, {"TimeOn", 0.0f}}, {{"TimeOn", 1.0f}}),
        row ("Drive", {{"Drive", 1.0f}, {"DriveOn", 0.0f}}, {{"DriveOn", 1.0f}}),
        row ("Low pass", {{"LowPassFreq", 0.2f}, {"LowPassOn", 0.0f}}, {{"LowPassOn", 1.0f}}),
        row ("High pass", {{"HighPassFreq", 0.8f}, {"HighPassOn", 0.0f}}, {{"HighPassOn", 1.0f}}),
        row ("Random", {{"RandomSpeed", 1.0f}, {"RandomOn", 0.0f}}, {{"RandomOn", 1.0f}})};
    expectSectionsChangeTheSound<Instance> (rows);
}
