#include "products/norvelfx/NorvelFxProcessor.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<norvelfx::AudioPluginAudioProcessor>;
} // namespace

TEST (NorvelFxSections, EverySectionChangesTheSoundAndTheReverbLeavesItsTail)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}});
    // The spring's response lasts 2.590 s (114,238 frames at 44.1 kHz) and its generated decay
    // ends at -60 dB, so its tail is checked a tenth before the response ends.
    rows.push_back ({"Spring", {{"Blend", 1.0f}, {"Spring", 0.0f}}, {{"Spring", 1.0f}}, -20.0f, 0.9 * 2.590});
    expectSectionsChangeTheSound<Instance> (rows, [] (Instance& norvel)
                                            { return convolutionsHoldTheirResponses (norvel, {3}); });
}
