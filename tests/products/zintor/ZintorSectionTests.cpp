#include "ZintorProcessor.h"

#include "tests/support/ConvolutionChecks.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<zintor::AudioPluginAudioProcessor>;

/** The "EQType", "CompType", "GateType" or "FxType" value of a choice index. */
float choice (const char* id, int index)
{
    Instance probe;
    return probe.parameter (id).convertTo0to1 (static_cast<float> (index));
}
} // namespace

TEST (ZintorSections, EverySectionChangesTheSoundAndTheHallAndSpringLeaveTheirTails)
{
    // The macros of the compressors, the gate and the effects at full amount in both renders
    // (at 0 their mixes are 0).
    const std::pair<const char*, float> full[] = {{"Comp", 1.0f}, {"Gate", 1.0f}, {"FX", 1.0f}};
    const auto offWith = [&full] (std::initializer_list<std::pair<const char*, float>> values)
    {
        SectionSettings settings (std::begin (full), std::end (full));
        settings.insert (settings.end(), values.begin(), values.end());
        return settings;
    };
    // The hall's reverb time is 2.11 s after 27 ms of pre-delay; the spring's response lasts 3 s.
    // The gates are heard on a quiet burst, below their thresholds.
    // The compressors at full amount hold the output some 25 dB under the burst: the EQ rows allow 30.
    const std::vector<SectionRow> rows{
        {"EQ 1A", offWith ({{"EQOn", 0.0f}}), {{"EQType", choice ("EQType", 0)}, {"EQOn", 1.0f}}, -30.0f},
        {"EQ 73", offWith ({{"EQOn", 0.0f}}), {{"EQType", choice ("EQType", 1)}, {"EQOn", 1.0f}}, -30.0f},
        {"EQ 4K", offWith ({{"EQOn", 0.0f}}), {{"EQType", choice ("EQType", 2)}, {"EQOn", 1.0f}}, -30.0f},
        {"Comp Fair", offWith ({{"CompOn", 0.0f}}), {{"CompType", choice ("CompType", 0)}, {"CompOn", 1.0f}}},
        {"Comp 2A", offWith ({{"CompOn", 0.0f}}), {{"CompType", choice ("CompType", 1)}, {"CompOn", 1.0f}}},
        {"Comp 76", offWith ({{"CompOn", 0.0f}}), {{"CompType", choice ("CompType", 2)}, {"CompOn", 1.0f}}},
        {"Soft Gate",
         offWith ({{"GateOn", 0.0f}}),
         {{"GateType", choice ("GateType", 0)}, {"GateOn", 1.0f}},
         -20.0f,
         0.0,
         0.005f},
        {"Hard Gate",
         offWith ({{"GateOn", 0.0f}}),
         {{"GateType", choice ("GateType", 1)}, {"GateOn", 1.0f}},
         -20.0f,
         0.0,
         0.02f},
        {"Hall", offWith ({{"FxOn", 0.0f}}), {{"FxType", choice ("FxType", 0)}, {"FxOn", 1.0f}}, -20.0f, 2.13},
        {"Spring", offWith ({{"FxOn", 0.0f}}), {{"FxType", choice ("FxType", 1)}, {"FxOn", 1.0f}}, -20.0f, 3.0}};
    // The spring convolution, where it runs, holds its response before the burst.
    expectSectionsChangeTheSound<Instance> (
        rows, [] (Instance& zintor)
        { return !zintor.isOn ("Spring") || !zintor.isOn ("FxOn") || convolutionsHoldTheirResponses (zintor, {24}); });
}
