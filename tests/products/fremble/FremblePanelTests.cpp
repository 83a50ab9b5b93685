/*
 * Feeds the Fremble editor and the test instance into shared checks of the preset bar and the
 * value boxes, stating only ids, values and texts.
 */
#include "FrembleEditor.h"
#include "FrembleTestSupport.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = fremble::test::Instance;
using Editor = fremble::FrembleReverbAudioProcessorEditor;
} // namespace

TEST (FremblePanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (FremblePanel, EveryValueBoxShowsItsPercentageAndTakesATypedValue)
{
    // The first list goes from a normalised value to the text shown, the second from typed text to
    // the value: "40" must give 0.4.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"ReverbAmount", 0.0f, "0 %"},     {"ReverbAmount", 0.5f, "50 %"},     {"ReverbAmount", 1.0f, "100 %"},
         {"LoFiAmount", 0.0f, "0 %"},       {"LoFiAmount", 0.25f, "25 %"},      {"LoFiAmount", 1.0f, "100 %"},
         {"CompressorAmount", 0.0f, "0 %"}, {"CompressorAmount", 0.75f, "75 %"}, {"CompressorAmount", 1.0f, "100 %"}},
        {{"ReverbAmount", "40", 0.4f}, {"CompressorAmount", "75", 0.75f}});
}
