#include "products/norvel/NorvelProcessor.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<norvel::AudioPluginAudioProcessor>;
} // namespace

TEST (NorvelSections, EverySectionChangesTheSoundAndTheReverbLeavesItsTail)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet;
    // "Condenser" and "Dynamic" follow "Microphone", whose row covers them.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}}, {"Condenser", "Dynamic"});
    // The spring's response lasts 2.590 s (114,238 frames at 44.1 kHz) and its generated decay
    // ends at -60 dB; the amplifier's dry sound, louder than the spring, passes beside it, so its
    // tail is checked at seven tenths of the response.
    rows.push_back ({"Spring", {{"Blend", 1.0f}, {"Spring", 0.0f}}, {{"Spring", 1.0f}}, -20.0f, 0.7 * 2.590});
    expectSectionsChangeTheSound<Instance> (rows, [] (Instance& norvel)
                                            { return convolutionsHoldTheirResponses (norvel, {8}); });
}
