/*
 * Checks that each later decade sounds different from the fifties. Every row pairs a starting set
 * of parameters with one change, and the shared check compares the two sounds after the callback
 * has settled the switch.
 */
#include "RendavoInstance.h"

#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using rendavo::test::Instance;

TEST (RendavoSections, EveryDecadeChangesTheSound)
{
    // The decade switch runs on the message thread: settled before the burst, noise loop off.
    std::vector<SectionRow> rows;
    // Used only to convert plain values to normalised ones.
    Instance probe;
    auto& decade = probe.parameter ("DecadeSelection");
    const auto fifties = decade.convertTo0to1 (0.0f);
    const auto noiseOff = probe.parameter ("NoiseAmount").convertTo0to1 (-96.0f);
    // The row count gives the decade's index: the first row is built while the list is empty, so
    // 60s gets 1.
    for (const auto* name : {"60s", "70s", "80s"})
        rows.push_back ({name,
                         {{"BlendAmount", 1.0f}, {"NoiseAmount", noiseOff}, {"DecadeSelection", fifties}},
                         {{"DecadeSelection", decade.convertTo0to1 (static_cast<float> (rows.size() + 1))}}});
    expectSectionsChangeTheSound<Instance> (rows,
                                            [] (Instance& rendavo)
                                            {
                                                rendavo.settle();
                                                return true;
                                            });
}
