#include "framework/effects/convolution/MorphConvolution.h"
#include "products/ekkart/EkkartProcessor.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<ekkart::EkkartReverbAudioProcessor>;
} // namespace

TEST (EkkartSections, EverySectionChangesTheSoundAndTheReverbLeavesItsTail)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}});
    // The reverb's response lasts 2.368 s (104,448 frames at 44.1 kHz).
    rows.push_back ({"Reverb", {{"Blend", 1.0f}, {"Reverb", 1.0f}, {"On", 0.0f}}, {{"On", 1.0f}}, -20.0f, 2.368});
    expectSectionsChangeTheSound<Instance> (
        rows,
        [] (Instance& ekkart)
        {
            auto* reverb = ekkart.plugin().getConvolution();
            return reverb != nullptr &&
                   (!reverb->isOn || (reverb->processor.getEngine().hasResponse() &&
                                      reverb->processor.getEngine().getCurrentResponseSize() > 1000));
        });
}
