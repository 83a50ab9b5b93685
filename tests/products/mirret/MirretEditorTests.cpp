/*
 * Opens Mirret's editor on a real processor instance and checks its size handling, control
 * placement, value texts, animation and drawing. A test sets parameters or the transport on the
 * instance, opens the editor through openEditor, and then reads the panel's components or a
 * rendered image. Changes that travel through the message queue need pumpMessages before they are
 * read. Tests that count animation frames stop the panel's timer and call timerCallback
 * themselves. The instance is declared before its editor, so the editor is destroyed first, as
 * JUCE requires.
 */
#include "MirretTestSupport.h"

#include "MirretEditor.h"
#include "MirretPanelTable.h"
#include "framework/core/ResourceIndex.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

using mirret::test::Instance;

namespace
{
// The caller owns the editor that createEditor returns. The result is null if the processor
// creates no editor of this type.
std::unique_ptr<mirret::AudioPluginAudioProcessorEditor> openEditor (Instance& instance)
{
    auto* editor = dynamic_cast<mirret::AudioPluginAudioProcessorEditor*> (instance.processor.createEditor());
    return std::unique_ptr<mirret::AudioPluginAudioProcessorEditor> (editor);
}

// Builds a mouse press that can be handed straight to mouseDown, without a real pointer. The
// position is in the component's own coordinates.
juce::MouseEvent pressAt (juce::Component& component, juce::Point<float> position)
{
    // One time serves as both the event time and the mouse-down time, and one position as both
    // points, so the event is a single click that has not moved.
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            juce::ModifierKeys(),
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &component,
            &component,
            now,
            position,
            now,
            1,
            false};
}
} // namespace

TEST (MirretEditor, OpensAtTheStoredSizeWithItsLimitsAndRecordsIt)
{
    Instance mirret;
    auto editor = openEditor (mirret);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 500);
    EXPECT_EQ (editor->getHeight(), 650);
    EXPECT_TRUE (editor->isResizable());

    // The limits are half and twice the design size: 500 x 650 gives 250 x 325 and 1000 x 1300.
    const auto& limits = editor->getSizeConstrainer();
    EXPECT_EQ (limits.getMinimumWidth(), 250);
    EXPECT_EQ (limits.getMinimumHeight(), 325);
    EXPECT_EQ (limits.getMaximumWidth(), 1000);
    EXPECT_EQ (limits.getMaximumHeight(), 1300);
    EXPECT_DOUBLE_EQ (limits.getFixedAspectRatio(), 500.0 / 650.0);
    // Compares addresses: the constrainer that getConstrainer hands out must be this very object,
    // not an equal copy.
    EXPECT_EQ (editor->getConstrainer(), &limits);

    auto& state = mirret.plugin().state->state;
    EXPECT_EQ (static_cast<int> (state.getProperty ("Width")), 500)
        << "the size is in the state once the editor opened";
    EXPECT_EQ (static_cast<int> (state.getProperty ("Height")), 650);
    EXPECT_FALSE (mirret.plugin().presetManager->dirty.load()) << "the size is not a preset change";

    // A host asking for too much gets the largest size in proportion.
    juce::Rectangle<int> bounds (0, 0, 4000, 1000);
    // Takes the rectangle by value because checkBounds edits it in place. The flags describe a
    // drag of the bottom right corner: the top and left edges stay, the bottom and right edges
    // move.
    const auto limited = [&editor] (juce::Rectangle<int> wanted)
    {
        auto* constrainer = editor->getConstrainer();
        constrainer->checkBounds (wanted, {0, 0, 500, 650}, {0, 0, 10000, 10000}, false, false, true, true);
        return wanted;
    };
    bounds = limited (bounds);
    EXPECT_LE (bounds.getWidth(), 1000);
    // Whole pixels cannot always hit the ratio of about 0.769 exactly, hence the tolerance.
    EXPECT_NEAR (static_cast<double> (bounds.getWidth()) / bounds.getHeight(), 500.0 / 650.0, 0.01);
    // 100 x 130 has the right shape but is below the minimum, so the width must rise to 250.
    bounds = limited ({0, 0, 100, 130});
    EXPECT_EQ (bounds.getWidth(), 250);
}

TEST (MirretEditor, ResizingScalesThePanelAndWritesTheSizeThatAReopenedEditorUses)
{
    Instance mirret;
    {
        // The inner scope closes the editor before the state is saved, so the size has to outlive
        // the editor in the processor's state.
        auto editor = openEditor (mirret);
        editor->setSize (750, 975);
        auto& panel = editor->getMainPanel();
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 500, 650)) << "the panel keeps its design size";
        // 750 / 500 and 975 / 650 are both 1.5. The panel is scaled by its transform alone, so the
        // positions inside it stay in design pixels at every editor size.
        EXPECT_EQ (panel.getTransform(), juce::AffineTransform::scale (1.5f, 1.5f));
        EXPECT_EQ (static_cast<int> (mirret.plugin().state->state.getProperty ("Width")), 750);
        EXPECT_EQ (static_cast<int> (mirret.plugin().state->state.getProperty ("Height")), 975);
        EXPECT_EQ (mirret.processor.getEditorSize(), (orvane::EditorSize{750, 975}));
    }

    // The saved project reopens at that size, with the limits of the design size.
    juce::MemoryBlock blob;
    mirret.processor.getStateInformation (blob);
    Instance reopened;
    reopened.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    auto editor = openEditor (reopened);
    EXPECT_EQ (editor->getWidth(), 750);
    EXPECT_EQ (editor->getHeight(), 975);
    // Limits derived from the stored width of 750 would give 1500 here.
    EXPECT_EQ (editor->getSizeConstrainer().getMaximumWidth(), 1000);
}

TEST (MirretEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    using Processor = mirret::AudioPluginAudioProcessor;
    // Taken from the processor's own constants, so both checks follow a change of the design size.
    const orvane::EditorSize design{Processor::defaultWidth, Processor::defaultHeight};
    orvane::test::expectEditorLimitsComeFromTheDesignSize<mirret::AudioPluginAudioProcessorEditor, Instance> (design);
    orvane::test::expectBadStoredSizesKeepTheEditorUsable<mirret::AudioPluginAudioProcessorEditor, Instance> (design);
}

TEST (MirretEditor, PanelPlacesEveryControlOnItsParameter)
{
    Instance mirret;
    auto editor = openEditor (mirret);
    auto& panel = editor->getMainPanel();

    // Bounds are in the panel's design pixels. A null id marks a component whose parameter link
    // the loop does not check.
    struct Placement
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
        const char* id;
    };
    // clang-format off
    const Placement placements[] = {
        { panel.bypassButton.get(), { 24, 25, 70, 34 }, nullptr },       { panel.oversamplingButton.get(), { 363, 25, 86, 34 }, nullptr },
        { &panel.presetBox, { 94, 29, 263, 26 }, nullptr },               { panel.autoGainLed.get(), { 167, 217, 164, 164 }, "AutoGain" },
        { panel.driveLed.get(), { 167, 265, 164, 164 }, "DriveOn" },      { panel.wobbleLed.get(), { 86, 338, 164, 164 }, "WobbleOn" },
        { panel.compressorLed.get(), { 252, 338, 164, 164 }, "CompressorOn" },
        { panel.inputSlider.get(), { 68, 173, 65, 256 }, "Input" },       { panel.outputSlider.get(), { 367, 173, 65, 256 }, "Output" },
        { panel.wobbleKnob.get(), { 129, 298, 154, 154 }, "Wobble" },     { panel.compressKnob.get(), { 295, 298, 154, 154 }, "Compress" },
        { panel.blendKnob.get(), { 444, 19, 55, 55 }, "Blend" },          { panel.driveKnob.get(), { 199, 379, 124, 124 }, "Drive" },
        { &panel.inputMeter, { 25, 169, 16, 427 }, nullptr },             { &panel.outputMeter, { 462, 169, 16, 427 }, nullptr },
        { panel.styleSelector.get(), { 151, 170, 199, 196 }, "MirretType" },
    };
    // clang-format on
    for (const auto& p : placements)
    {
        ASSERT_NE (p.component, nullptr);
        EXPECT_EQ (p.component->getBounds(), p.bounds) << p.component->getComponentID();
        EXPECT_TRUE (p.component->isVisible());
        EXPECT_EQ (p.component->getParentComponent(), &panel);
        EXPECT_FALSE (p.component->getWantsKeyboardFocus());
        if (p.id != nullptr)
        {
            EXPECT_EQ (p.component->getComponentID(), p.id);
            // The expected index is looked up by parameter id, so this proves the link between
            // control and parameter but not the order of the parameters.
            EXPECT_EQ (editor->getControlParameterIndex (*p.component), mirret.parameter (p.id).getParameterIndex())
                << p.id;
        }
    }
    // A fixed index, unlike the lookup in the loop, so moving Blend in the parameter order fails
    // here. Components without a parameter give -1.
    EXPECT_EQ (editor->getControlParameterIndex (*panel.blendKnob), 9);
    EXPECT_EQ (editor->getControlParameterIndex (panel.presetBox), -1);
    EXPECT_EQ (editor->getControlParameterIndex (panel.inputMeter), -1);
    EXPECT_EQ (panel.optionsButton.getParentComponent(), nullptr) << "the panel shows no options button";
    EXPECT_EQ (panel.genericPanel.getParentComponent(), nullptr);

    EXPECT_EQ (panel.reelWindowArea, juce::Rectangle<int> (158, 174, 172, 79));
    EXPECT_EQ (panel.blackFrameHeight, 170);
    EXPECT_EQ (panel.whiteFrameHeight, 93);
    EXPECT_EQ (panel.inputMeter.barWidthFactor, 0.27f);
    EXPECT_EQ (panel.inputMeter.secondBarFactor, 0.73f);
    EXPECT_EQ (panel.outputMeter.topColour, juce::Colour (0xFFFEE8B8));

    // The style selector takes clicks only on its two labels.
    auto& style = *panel.styleSelector;
    // The regions are in the selector's own coordinates. The first covers x 34 to 99 and the
    // second starts at 101, and the hit area spans both, including the column between them.
    EXPECT_EQ (style.clickRegions[0], juce::Rectangle<int> (34, 87, 66, 21));
    EXPECT_EQ (style.clickRegions[1], juce::Rectangle<int> (101, 87, 66, 21));
    EXPECT_EQ (style.hitArea, juce::Rectangle<int> (34, 87, 134, 21));
    EXPECT_FALSE (style.hitTest (20, 20));
    // The point (120, 95) lies in the second region, position 1. That one selection must set
    // MirretType and also turn Studio on.
    style.selectPosition (style.regionAt ({120, 95}));
    EXPECT_EQ (mirret.value ("MirretType"), 1.0f);
    EXPECT_TRUE (mirret.isOn ("Studio"));

    // An LED takes the mouse only in its 21 x 21 centre, and a click toggles its switch.
    auto& led = *panel.wobbleLed;
    // The centre starts at (164 - 21) / 2, rounded up to 72, and ends before 93, so 71 and 93 are
    // the first misses on either side. The LED's full bounds overlap those of the Wobble knob, so
    // a larger hit area could take clicks meant for the knob.
    EXPECT_FALSE (led.hitTest (71, 80));
    EXPECT_FALSE (led.hitTest (93, 80));
    EXPECT_TRUE (led.hitTest (72, 72));
    EXPECT_TRUE (led.getToggleState());
    led.triggerClick();
    // triggerClick only posts the click, so the switch changes once the message queue has run.
    orvane::test::pumpMessages (20);
    EXPECT_FALSE (mirret.isOn ("WobbleOn"));
    EXPECT_FALSE (led.getToggleState());
}

TEST (MirretEditor, WidgetsShowTheirValuesInTheirOwnTexts)
{
    // One decimal, with a plus sign for gains only. A value that rounds to zero, such as -0.04,
    // must lose its minus sign.
    EXPECT_EQ (mirret::sliderDecibelText (3.25f), "+3.3 dB");
    EXPECT_EQ (mirret::sliderDecibelText (0.0f), "0.0 dB");
    EXPECT_EQ (mirret::sliderDecibelText (-12.0f), "-12.0 dB");
    EXPECT_EQ (mirret::sliderDecibelText (-0.04f), "0.0 dB");
    // 17.5 must stay at 17 while 17.96 becomes 18, so neither plain truncation nor rounding halves
    // up passes both lines.
    EXPECT_EQ (mirret::knobPercentText (17.5f), "17 %");
    EXPECT_EQ (mirret::knobPercentText (17.96f), "18 %");
    EXPECT_EQ (mirret::knobPercentText (100.0f), "100 %");

    Instance mirret;
    // These are normalised values from 0 to 1, so 1 on Input reads +12.0 dB and 0 on Output reads
    // -12.0 dB.
    mirret.set ("Input", 1.0f);
    mirret.set ("Output", 0.0f);
    mirret.set ("Compress", 0.45f);
    auto editor = openEditor (mirret);
    auto& panel = editor->getMainPanel();
    orvane::test::pumpMessages (20);
    EXPECT_EQ (panel.inputSlider->textBox.getEditor().getText(), "+12.0 dB");
    EXPECT_EQ (panel.outputSlider->textBox.getEditor().getText(), "-12.0 dB");
    EXPECT_EQ (panel.driveKnob->textBox.getEditor().getText(), "18 %") << "the Default preset's Drive, 0.182";
    EXPECT_EQ (panel.compressKnob->textBox.getEditor().getText(), "45 %");
    EXPECT_EQ (panel.blendKnob->textBox.getEditor().getText(), "100 %");

    // The fader's track runs from y 216 (minimum) to y 8 (maximum) of its 45 x 256 slider.
    auto* fader = panel.inputSlider->getKnob();
    ASSERT_NE (fader, nullptr);
    EXPECT_EQ (fader->getBounds(), juce::Rectangle<int> (13, 0, 45, 256));
    EXPECT_EQ (panel.inputSlider->hitArea, fader->getBounds());
    const auto layout = panel.inputSlider->sliderLookAndFeel.getSliderLayout (*fader);
    // The track starts at 8 and is 208 high, which puts its lower end at 216. The layout's own
    // text box is empty because the value is shown in the separate textBox below the track, from y
    // 226.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 8, 45, 208));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    // Screen y grows downwards, so the minimum has the larger position.
    EXPECT_NEAR (fader->getPositionOfValue (fader->getMinimum()), 216.0, 1.0);
    EXPECT_NEAR (fader->getPositionOfValue (fader->getMaximum()), 8.0, 1.0);
    EXPECT_EQ (panel.inputSlider->textBox.getBounds(), juce::Rectangle<int> (0, 226, 65, 30));

    EXPECT_EQ (panel.driveKnob->getKnob()->getBounds(), juce::Rectangle<int> (11, 0, 80, 80));
    EXPECT_EQ (panel.driveKnob->textBox.getBounds(), juce::Rectangle<int> (22, 85, 60, 30));
    EXPECT_EQ (panel.compressKnob->getKnob()->getBounds(), juce::Rectangle<int> (11, 38, 57, 57));
    EXPECT_EQ (panel.compressKnob->hitArea, juce::Rectangle<int> (11, 38, 57, 57));
    // Frames 0 to 120, one for each result of int (120 x value).
    EXPECT_EQ (panel.driveKnob->getKnob()->knobLookAndFeel.frameCount, 121);
}

TEST (MirretEditor, ReelsTurnWhileTheTransportPlaysAndTheCornerOpensTheManual)
{
    Instance mirret;
    auto editor = openEditor (mirret);
    auto& panel = editor->getMainPanel();
    // With the timer stopped, only the direct calls below can move the reels.
    panel.stopTimer();

    panel.timerCallback();
    EXPECT_EQ (panel.reelFrame, 0.0f) << "stopped: the reels stand still";
    mirret.plugin().transportPlaying = true;
    // Each call while playing adds one frame, so 127 calls lead from frame 0 to the last one, 127,
    // and the next call returns to 0.
    for (int i = 0; i < 127; ++i)
        panel.timerCallback();
    EXPECT_EQ (panel.reelFrame, 127.0f);
    panel.timerCallback();
    EXPECT_EQ (panel.reelFrame, 0.0f) << "wraps after frame 127";
    // Moves on to frame 1 before the stop, so the last check can tell holding the frame from going
    // back to 0.
    panel.timerCallback();
    mirret.plugin().transportPlaying = false;
    panel.timerCallback();
    EXPECT_EQ (panel.reelFrame, 1.0f);

    juce::StringArray opened;
    // Replaces the panel's opener, so the test records the address instead of launching a browser.
    panel.openManual = [&opened] (const juce::URL& url) { opened.add (url.toString (false)); };
    // Each miss breaks one bound only: the first has x at 150 and the second has y at 50. The
    // press at (149, 49) is inside both.
    panel.mouseDown (pressAt (panel, {150.0f, 10.0f}));
    panel.mouseDown (pressAt (panel, {10.0f, 50.0f}));
    EXPECT_TRUE (opened.isEmpty());
    panel.mouseDown (pressAt (panel, {149.0f, 49.0f}));
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].startsWith ("https://"));
}

TEST (MirretEditor, SnapshotShowsThePanel)
{
    Instance mirret;
    auto editor = openEditor (mirret);
    auto& panel = editor->getMainPanel();
    orvane::test::pumpMessages (50);
    // The transport starts only after the timer has stopped, so the reel frame equals the number
    // of calls in the loop, 5.
    panel.stopTimer();
    mirret.plugin().transportPlaying = true;
    for (int i = 0; i < 5; ++i)
        panel.timerCallback();

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    ASSERT_EQ (snapshot.getWidth(), 500);
    ASSERT_EQ (snapshot.getHeight(), 650);

    const auto file =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("MirretEditor.png");
    // A FileOutputStream appends to an existing file, so an image left by an earlier run has to go
    // first.
    file.deleteFile();
    {
        // The inner scope closes the stream, which flushes it before the file size is read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot, out));
    }
    EXPECT_GT (file.getSize(), 1000);

    // The background lies under the controls.
    const auto background = orvane::getImageNamed ("background");
    // The lowest placed controls, the meters, end at y 169 + 427 = 596, so only the background
    // should show at y 620.
    EXPECT_EQ (snapshot.getPixelAt (250, 620), background.getPixelAt (250, 620));

    // The panel's own drawing shows frame 5 of the larger reel in the reel window, left of the smaller reel.
    juce::Image own (juce::Image::ARGB, 500, 650, true);
    {
        // Calling paint directly leaves out the child components. In the full snapshot the style
        // selector's bounds cover the reel window.
        juce::Graphics g (own);
        panel.paint (g);
    }
    const auto strip = orvane::getImageNamed ("black_animation");
    // The strip stacks its frames vertically, 170 pixels each, and the reel's corner is at (120,
    // 120) in the panel. For frame 5, panel pixel (158, 174) is therefore compared with strip
    // pixel (38, 904). Only opaque strip pixels count, since others would mix with what lies
    // beneath them.
    const auto mismatchesWithFrame = [&] (int frame)
    {
        int mismatches = 0;
        for (int y = 174; y < 253; ++y)
            for (int x = 158; x < 261; ++x)
                if (const auto expected = strip.getPixelAt (x - 120, frame * 170 + y - 120); expected.getAlpha() == 255)
                    mismatches += own.getPixelAt (x, y) != expected ? 1 : 0;
        return mismatches;
    };
    EXPECT_EQ (mismatchesWithFrame (5), 0);
    // Also shows that the comparison has opaque pixels to test, as zero mismatches alone would
    // pass with none.
    EXPECT_GT (mismatchesWithFrame (4), 0) << "the reel turns from frame to frame";
    // x 157 is the column just left of the window, within the reel image's area, so an unclipped
    // reel could paint over it.
    EXPECT_EQ (own.getPixelAt (157, 200), background.getPixelAt (157, 200)) << "clipped to the reel window";
}

TEST (MirretEditor, ThePanelNamesEveryControlAndTheStripsShowTheValues)
{
    Instance mirret;
    // Drive is not set here and keeps its value from the Default preset.
    mirret.set ("Wobble", 0.25f);
    mirret.set ("Compress", 0.75f);
    mirret.set ("AutoGain", 0.0f);
    mirret.set ("WobbleOn", 1.0f);
    mirret.set ("CompressorOn", 0.0f);
    auto editor = openEditor (mirret);
    auto& panel = editor->getMainPanel();
    orvane::test::pumpMessages (20);
    panel.stopTimer();

    orvane::test::expectPanelShowsItsNames (*editor, panel.background, MirretBinaryData::panelTable,
                                            juce::Colour (mirret::AudioPluginAudioProcessorEditor::accentColour));
    orvane::test::expectReadoutsInTheirTopBand (panel, mirret.plugin().inputMeter.level,
                                                mirret.plugin().outputMeter.level);

    // Each knob's frame, int (120 x value), at the centre of its face; each LED's state at its lamp.
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    // The layout gives panel coordinates. They match snapshot pixels because the editor opens at
    // its design size, where the panel's scale is 1.
    const auto centreOf = [] (const char* key) { return mirret::MainPanel::layout().find (key)->face.getCentre(); };
    struct Row
    {
        const char* key;
        int frame;
    };
    // The knob frame is cut to a whole number: Drive at 0.182 gives 21.84, so frame 21. Wobble at
    // 0.25 gives 30 and Compress at 0.75 gives 90. For the LED rows the frame is 1 when on and 0
    // when off.
    for (const auto& row : {Row{"Drive", 21}, Row{"Wobble", 30}, Row{"Compress", 90}, Row{"AutoGain", 0},
                            Row{"WobbleOn", 1}, Row{"CompressorOn", 0}})
    {
        const auto centre = centreOf (row.key);
        EXPECT_EQ (orvane::test::frameMarkerAt (snapshot, centre.x, centre.y), row.frame) << row.key;
    }
    // The transport was never started, so the timer callbacks that ran before stopTimer left the
    // reel at frame 0.
    const auto reel = panel.blackReelArea.getCentre();
    EXPECT_EQ (orvane::test::frameMarkerAt (snapshot, reel.x, reel.y), 0) << "the reels stand still";
}
