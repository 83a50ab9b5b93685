/*
 * Opens the real editor on a processor instance and checks its placement, pictures, texts and
 * clicks against fixed numbers and against the panel table. Changes go in through parameters,
 * mouse events or button clicks, and a short message pump lets them reach the other side before
 * the result is read. Tests that open an editor here make their own Instance and close the editor
 * before that Instance goes out of scope; keep that order, since a JUCE editor refers to its
 * processor.
 */
#include "NorvelEditor.h"
#include "NorvelLayout.h"
#include "NorvelPanelTable.h"
#include "NorvelParameters.h"
#include "NorvelTestSupport.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using norvel::test::Instance;

namespace
{
using Editor = norvel::AudioPluginAudioProcessorEditor;

// Calls mouseDown directly, so the position is local to the component and no hit test or mouse-up
// takes part; the component has to react to the press itself.
void press (juce::Component& component, juce::Point<int> position)
{
    component.mouseDown (
        mouseEventAt (component, position.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1));
}

// Gives an empty rectangle for a name the table doesn't hold. A control with a real size then
// fails its bounds comparison, and a pixel count over that area stays at 0.
juce::Rectangle<int> boundsOf (const char* name)
{
    const auto* row = norvel::MainPanel::panelLayout().find (name);
    return row != nullptr ? row->bounds : juce::Rectangle<int>();
}
} // namespace

TEST (NorvelEditor, OpensAtItsStoredSizeScalesByWidthAndNamesTheParameterUnderTheMouse)
{
    Instance norvel;
    auto editor = openEditor<Editor> (norvel);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {739, 616});

    expectResizeScalesThePanelAndRecordsTheSize (norvel, *editor, {739, 616}, {1478, 1232});

    auto& panel = editor->mainPanel;
    expectControlParameters (norvel, *editor,
                             {{panel.slapKnob.get(), "Slap"},
                              {panel.toneKnob->getKnob(), "Tone"},
                              {panel.microphoneSwitch.get(), "Microphone"},
                              {panel.autoGainButton.get(), "AutoGain"},
                              {&panel.presetBox, nullptr}});
    closeEditor (norvel, editor);

    auto reopened = openEditor<Editor> (norvel);
    // The first editor is closed by now, so 1478, twice 739, has to come from the size the
    // processor kept; a fresh default would give 739.
    EXPECT_EQ (reopened->getWidth(), 1478);
    closeEditor (norvel, reopened);
}

TEST (NorvelEditor, ThePanelPlacesItsControlsFromThePanelTable)
{
    Instance norvel;
    auto editor = openEditor<Editor> (norvel);
    auto& panel = editor->mainPanel;

    const std::pair<juce::Component*, const char*> controls[] = {
        {panel.bypassLamp.get(), "BYPASS"},
        {panel.bypassSwitch.get(), "POWER"},
        {panel.oversamplingButton.get(), "OVERSAMPLING"},
        {panel.autoGainButton.get(), "AUTO GAIN"},
        {panel.microphoneSwitch.get(), "MICROPHONE"},
        {panel.inputKnob.get(), "INPUT"},
        {panel.outputKnob.get(), "OUTPUT"},
        {panel.blendKnob.get(), "BLEND"},
        {panel.toneKnob.get(), "tone"},
        {panel.gainKnob.get(), "gain"},
        {panel.springKnob.get(), "spring"},
        {panel.slapKnob.get(), "slap"},
        {&panel.presetBox, "PRESETS"},
        {&panel.inputMeter, "IN"},
        {&panel.outputMeter, "OUT"},
    };
    for (const auto& [component, name] : controls)
    {
        EXPECT_EQ (component->getBounds(), boundsOf (name)) << name;
        EXPECT_TRUE (component->isVisible()) << name;
        // The same name is looked up in two places, the table for the bounds and the layout for
        // the parameter id, so a control added to this list needs an entry in both.
        EXPECT_EQ (component->getComponentID(), norvel::layout::findControl (name)->parameterId) << name;
    }
    // Two rows are pinned to plain numbers because the loop above compares controls and table with
    // each other and would still pass if both moved together.
    EXPECT_EQ (boundsOf ("slap"), juce::Rectangle<int> (501, 415, 94, 94));
    EXPECT_EQ (boundsOf ("PRESETS"), juce::Rectangle<int> (143, 16, 352, 25));

    // Hit areas: the knobs in their knob, the lever in its small rectangle, the lamp in its square.
    EXPECT_EQ (panel.springKnob->hitArea, juce::Rectangle<int> (0, 0, 94, 94));
    EXPECT_EQ (panel.springKnob->textBox.getBounds(), juce::Rectangle<int> (0, 0, 95, 30));
    EXPECT_EQ (panel.toneKnob->textBox.getBounds(), juce::Rectangle<int> (7, 0, 80, 30));
    EXPECT_EQ (panel.outputKnob->hitArea, juce::Rectangle<int> (15, 16, 32, 32));
    EXPECT_EQ (panel.outputKnob->getKnob()->plainLookAndFeel.arcColour, juce::Colour (0xFF787878));
    EXPECT_EQ (panel.bypassLamp->hitArea, juce::Rectangle<int> (93, 93, 54, 54));
    EXPECT_EQ (panel.inputMeter.cornerSize, 0.0f);

    // The toggles' lamp is lit in their on image and dark in their off image.
    const auto& toggle = *panel.oversamplingButton;
    const auto lampBrightness = [] (const juce::Image& image)
    { return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getBrightness(); };
    EXPECT_GT (lampBrightness (toggle.onImage), lampBrightness (toggle.normalImage) + 0.2f);

    // The lever takes clicks only in (13, 50, 25, 35); a click there flips the microphone.
    auto& lever = *panel.microphoneSwitch;
    // The rectangle covers x 13 to 37 and y 50 to 84, so (5, 20) is outside on both axes and (20,
    // 60) is inside.
    EXPECT_FALSE (lever.hitTest (5, 20));
    EXPECT_TRUE (lever.hitTest (20, 60));
    EXPECT_TRUE (lever.normalImage.isValid());
    EXPECT_EQ (lever.normalImage.getBounds(), juce::Rectangle<int> (0, 0, 170, 181));
    EXPECT_EQ (lever.onImage.getBounds(), juce::Rectangle<int> (0, 0, 170, 166));
    lever.triggerClick();
    // triggerClick only posts a message, so the click takes effect while the queue is pumped;
    // without this the parameter would still read Condenser.
    pumpMessages (10);
    EXPECT_EQ (norvel.parameter ("Microphone").getCurrentValueAsText(), "Dynamic");
    EXPECT_TRUE (norvel.isOn ("Dynamic")) << "the choice reached the chain";
    norvel.set ("Microphone", 0.0f);
    pumpMessages (10);
    EXPECT_FALSE (lever.getToggleState()) << "the host's change moves the lever";
    closeEditor (norvel, editor);
}

TEST (NorvelEditor, ThePresetBoxLaysItsButtonsOverThePaintedBar)
{
    Instance norvel;
    auto editor = openEditor<Editor> (norvel);
    auto& box = editor->mainPanel.presetBox;
    EXPECT_EQ (box.presetComboBox.getBounds(), juce::Rectangle<int> (0, 0, 256, 26));
    EXPECT_EQ (box.previousButton->getBounds(), juce::Rectangle<int> (253, 0, 28, 28));
    EXPECT_EQ (box.nextButton->getBounds(), juce::Rectangle<int> (277, 0, 28, 28));
    EXPECT_EQ (box.saveButton->getBounds(), juce::Rectangle<int> (301, 0, 28, 28));
    EXPECT_EQ (box.deleteButton->getBounds(), juce::Rectangle<int> (329, 0, 28, 28));
    EXPECT_EQ (box.presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colour (0xFF787878));
    ASSERT_NE (box.getNameLookAndFeel(), nullptr);
    EXPECT_EQ (&box.getLookAndFeel(), box.getNameLookAndFeel());

    // The instance starts on Default, so one step forward lands on the next name in the list. The
    // press at (5, 5) is inside the 28 by 28 button.
    press (*box.nextButton, {5, 5});
    pumpMessages (10);
    EXPECT_EQ (norvel.plugin().state->state.getProperty ("Preset").toString(), "Acc DI INS");
    closeEditor (norvel, editor);
}

TEST (NorvelEditor, TheBackgroundFollowsTheMicrophoneAndTheKnobsShowTheirTexts)
{
    Instance norvel;
    auto editor = openEditor<Editor> (norvel);
    auto& panel = editor->mainPanel;
    pumpMessages (10);
    // Addresses are compared, not pixels: currentBackground has to return the member image itself,
    // not a copy of it.
    EXPECT_EQ (&panel.currentBackground(), &panel.condenserBackground);
    EXPECT_TRUE (panel.currentBackground().isValid());
    const auto condenserPicture = editor->createComponentSnapshot ({0, 0, 739, 616});
    norvel.set ("Microphone", 1.0f);
    pumpMessages (10);
    EXPECT_EQ (&panel.currentBackground(), &panel.dynamicBackground);
    const auto dynamicPicture = editor->createComponentSnapshot ({0, 0, 739, 616});
    // Each background names the microphone position it shows, beside the lever.
    const auto differingPixels = [&] (juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += dynamicPicture.getPixelAt (x, y) != condenserPicture.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    EXPECT_GT (differingPixels (boundsOf ("CONDENSER")), 10);
    EXPECT_GT (differingPixels (boundsOf ("DYNAMIC")), 10);

    // Output starts at 0.624 on a range of -12 to +12 dB: 0.624 * 24 - 12 = 2.976, shown with one
    // decimal as +3.0.
    EXPECT_EQ (panel.outputKnob->textBox.getEditor().getText(), "+3.0 dB");
    EXPECT_EQ (panel.toneKnob->textBox.getEditor().getText(), "Tone: 0 dB");
    EXPECT_EQ (panel.gainKnob->textBox.getEditor().getText(), "Gain: 11 %");
    EXPECT_EQ (panel.springKnob->textBox.getEditor().getText(), "Spring: 5 %");
    EXPECT_EQ (panel.slapKnob->textBox.getEditor().getText(), "Slap: 0 %");
    EXPECT_EQ (panel.blendKnob->textBox.getEditor().getText(), "100 %");
    // Tone spans -6 to +6 dB, so 0.74 gives 0.74 * 12 - 6 = 2.88. The text drops the fraction and
    // shows 2, where rounding would show 3.
    norvel.set ("Tone", 0.74f);
    pumpMessages (10);
    EXPECT_EQ (panel.toneKnob->textBox.getEditor().getText(), "Tone: 2 dB");
    closeEditor (norvel, editor);

    // The cut goes towards zero for negative values too: -2.88 becomes -2, not -3.
    EXPECT_EQ (norvel::toneText (-2.88f), "Tone: -2 dB");
    EXPECT_EQ (norvel::levelText (11.0f), "Level: 11 %");
    EXPECT_EQ (norvel::gainText (11.0f), "Gain: 11 %");
}

TEST (NorvelEditor, TheSnapshotShowsTheKnobFramesAndAWindowOpens)
{
    Instance norvel;
    auto editor = openEditor<Editor> (norvel);
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 739);
    EXPECT_TRUE (snapshot.getPixelAt (370, 300).isOpaque());
    EXPECT_TRUE (writeTestSnapshot (snapshot, "norvel-snapshots", "panel").existsAsFile());

    // The Gain knob draws a frame of "norvel_knob"; hidden, its centre shows the background.
    auto& gain = *editor->mainPanel.gainKnob;
    // The strip is 242 pixels wide and 30976 high, which makes 128 square frames, 0 to 127.
    // Halfway is 0.5 * 127 = 63.5, cut to 63.
    EXPECT_EQ (gain.getKnob()->knobLookAndFeel.frameIndexFor (0.5f), 63);
    const juce::Point<int> centre (501 + 47, 255 + 60);
    const auto withKnob = snapshot.getPixelAt (centre.x, centre.y);
    // Only the knob's visibility changes between the two snapshots, so a different colour at this
    // point comes from the knob's own drawing.
    gain.setVisible (false);
    const auto without = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_NE (withKnob, without.getPixelAt (centre.x, centre.y));
    // The knob has to be back before the next snapshot, where its frame marker is looked for.
    gain.setVisible (true);
    pumpMessages (10);
    const auto named = writeEditorSnapshot (*editor, "NorvelEditor.png");
    auto* gainRotary = gain.getKnob();
    // The rotary's bounds are local to it, so the centre is converted to the editor's coordinates,
    // in which the snapshot is read.
    const auto gainCentre = editor->getLocalArea (gainRotary, gainRotary->getLocalBounds()).getCentre();
    expectFrameMarkerAt (named, gainCentre.x, gainCentre.y,
                         gainRotary->knobLookAndFeel.frameIndexFor (static_cast<float> (gainRotary->valueToProportionOfLength (gainRotary->getValue()))));
    expectPanelShowsItsNames (*editor, editor->mainPanel.condenserBackground, NorvelBinaryData::panelTable,
                              juce::Colour (Editor::accentColour), {"DYNAMIC"});

    expectOpensInAWindow (*editor);
    closeEditor (norvel, editor);
}

TEST (NorvelEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}
