#include "BreloTestSupport.h"

#include "tests/support/ConvolutionChecks.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using brelo::test::Instance;

TEST (BreloSections, EverySectionChangesTheSoundAndTheReverbLeavesItsResponsesTail)
{
    // The reverb's response lasts 4.298 s (189,541 frames at 44.1 kHz); the cabinet's dry sound
    // passes beside it, so its tail is checked 15 % before the response ends (where it lies 59 dB
    // below the loudest window, as loud against the dry sound as at the response's own rate).
    const std::vector<SectionRow> rows{
        {"Bright", {{"Blend", 1.0f}, {"Bright", 0.0f}}, {{"Bright", 1.0f}}},
        {"Dynamic microphone", {{"Blend", 1.0f}, {"Microphone", 0.0f}}, {{"Microphone", 1.0f}}},
        {"Reverb", {{"Blend", 1.0f}, {"Reverb", 0.0f}}, {{"Reverb", 1.0f}}, -20.0f, 0.85 * 4.298}};
    expectSectionsChangeTheSound<Instance> (rows,
                                            [] (Instance& brelo) {
                                                return convolutionsHoldTheirResponses (brelo, {8, 9, 10});
                                            });
}
