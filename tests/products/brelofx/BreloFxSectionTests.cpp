#include "BreloFxTestSupport.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

using brelofx::test::Instance;

TEST (BreloFxSections, EverySectionChangesTheSoundAndTheReverbLeavesItsTail)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}});
    // The reverb's response lasts 4.298 s (189,541 frames at 44.1 kHz); the dry signal passes
    // beside it, so its tail is checked a tenth before the response ends.
    rows.push_back ({"Reverb", {{"Blend", 1.0f}, {"Reverb", 0.0f}}, {{"Reverb", 1.0f}}, -20.0f, 0.9 * 4.298});
    expectSectionsChangeTheSound<Instance> (
        rows,
        [] (Instance& brelo)
        {
            auto* reverb = brelofx::test::reverbOf (brelo);
            return reverb != nullptr &&
                   (!reverb->isOn || (reverb->processor.getEngine().hasResponse() &&
                                      reverb->processor.getEngine().getCurrentResponseSize() > 1000));
        });
}
