#include "products/grelk/GrelkProcessor.h"

#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<grelk::GrelkVerbAudioProcessor>;
} // namespace

TEST (GrelkSections, EverySectionChangesTheSoundAndEachResponseLeavesItsTail)
{
    // Time 0, 0.33, 0.66 and 1 play responses 1 to 4 alone: 19,992, 39,984, 64,210 and 173,578
    // frames at 44.1 kHz (0.453 s to 3.936 s); their generated decays end at -60 dB, so each tail
    // is checked a tenth before its response ends.
    const auto reverbAt = [] (float time, double seconds)
    {
        return SectionRow{"Reverb",
                          {{"BlendAmount", 1.0f}, {"Time", time}, {"TimeOn", 0.0f}},
                          {{"TimeOn", 1.0f}},
                          -20.0f,
                          0.9 * seconds};
    };
    const std::pair<const char*, float> dry[] = {{"BlendAmount", 1.0f}, {"TimeOn", 0.0f}};
    const auto without = [&dry] (std::initializer_list<std::pair<const char*, float>> values)
    {
        SectionSettings settings (std::begin (dry), std::end (dry));
        settings.insert (settings.end(), values.begin(), values.end());
        return settings;
    };
    std::vector<SectionRow> rows{reverbAt (0.0f, 0.453), reverbAt (0.33f, 0.907), reverbAt (0.66f, 1.456),
                                 reverbAt (1.0f, 3.936)};
    rows.push_back ({"Pre drive", without ({{"preDrive", 1.0f}, {"preDriveOn", 0.0f}}), {{"preDriveOn", 1.0f}}});
    rows.push_back ({"Post drive", without ({{"postDrive", 1.0f}, {"postDriveOn", 0.0f}}), {{"postDriveOn", 1.0f}}});
    rows.push_back ({"Pre-delay", without ({{"PreDelay", 1.0f}, {"PreDelayOn", 0.0f}}), {{"PreDelayOn", 1.0f}}});
    rows.push_back (
        {"Filters", without ({{"LowPass", 0.3f}, {"HighPass", 0.7f}, {"FilterOn", 0.0f}}), {{"FilterOn", 1.0f}}});
    rows.push_back ({"Gate", without ({{"Gate", 1.0f}, {"GateOn", 0.0f}}), {{"GateOn", 1.0f}}, -20.0f, 0.0, 0.02f});
    // The gate before the pre drive or at both places, against the gate after the post drive
    // alone, on the quiet burst (a gate before the drive closes on it, so at both places the
    // gate after the drive has nothing left to change).
    for (auto& row :
         choiceSections<Instance> ("GateLocation", 2, without ({{"Gate", 1.0f}, {"preDrive", 1.0f}}), -40.0f))
    {
        row.burstLevel = 0.02f;
        rows.push_back (std::move (row));
    }
    expectSectionsChangeTheSound<Instance> (rows,
                                            [] (Instance& grelk)
                                            {
                                                // The two responses "Time" plays have been taken over.
                                                if (!grelk.isOn ("TimeOn"))
                                                    return true;
                                                const auto pair = grelk::ResponsePair::at (grelk.value ("Time"));
                                                for (const auto r : {pair.first, pair.second})
                                                {
                                                    const auto& engine = grelk.plugin().getResponseEngine (r);
                                                    if (!engine.hasResponse() || engine.getCurrentResponseSize() < 1000)
                                                        return false;
                                                }
                                                return true;
                                            });
}
