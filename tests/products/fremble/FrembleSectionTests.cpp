#include "FrembleTestSupport.h"

#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using fremble::test::Instance;

TEST (FrembleSections, EverySectionChangesTheSoundAndEachReverbLeavesItsResponsesTail)
{
    // The sections at full amount, the whole signal wet. The spring's response lasts 2.590 s
    // (114,238 frames), the plate's 3.619 s (159,583 frames), both at 44.1 kHz; their generated
    // decays end at -60 dB, so each tail is checked a tenth before its response ends.
    const SectionSettings reverbOff{
        {"Blend", 1.0f}, {"ReverbAmount", 1.0f}, {"LoFiOn", 0.0f}, {"CompressorOn", 0.0f}, {"ReverbOn", 0.0f}};
    const std::vector<SectionRow> rows{
        {"Spring", reverbOff, {{"RevType", 0.0f}, {"ReverbOn", 1.0f}}, -20.0f, 0.9 * 2.590},
        {"Plate", reverbOff, {{"RevType", 1.0f}, {"ReverbOn", 1.0f}}, -20.0f, 0.9 * 3.619},
        {"LoFi", {{"Blend", 1.0f}, {"ReverbOn", 0.0f}, {"LoFiAmount", 1.0f}, {"LoFiOn", 0.0f}}, {{"LoFiOn", 1.0f}}},
        {"Compressor",
         {{"Blend", 1.0f}, {"ReverbOn", 0.0f}, {"CompressorAmount", 1.0f}, {"CompressorOn", 0.0f}},
         {{"CompressorOn", 1.0f}}}};
    // Each convolution that runs holds its response before the burst.
    expectSectionsChangeTheSound<Instance> (
        rows,
        [] (Instance& fremble)
        {
            for (const auto index : {fremble::ReverbCore::springReverb, fremble::ReverbCore::plateReverb})
            {
                auto* reverb = fremble.plugin().getConvolution (index);
                if (reverb == nullptr)
                    return false;
                const auto& engine = reverb->processor.getEngine();
                if (reverb->isOn && reverb->processingEnabled.load() &&
                    (!engine.hasResponse() || engine.getCurrentResponseSize() < 1000))
                    return false;
            }
            return true;
        });
}
