/*
 * Holds the editor to fixed numbers: its size and scaling, the place of each control and its tie
 * to a parameter, the needle angles, the readout texts, and the mono and stereo panels. A test
 * that needs an editor opens it on its own plug-in instance and closes it before that instance
 * goes out of scope. Clicks and parameter moves travel through the message loop, so the tests pump
 * messages between acting and looking.
 */
#include "OsmikEditor.h"
#include "OsmikPanelTable.h"
#include "OsmikParameters.h"
#include "OsmikWidgets.h"

#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/valuebox/PlainKnob.h"
#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<osmik::AudioPluginAudioProcessor>;
using Editor = osmik::AudioPluginAudioProcessorEditor;
} // namespace

TEST (OsmikEditor, OpensAtItsStoredSizeScalesAsAWholeAndRecordsItsSize)
{
    Instance osmik;
    auto editor = openEditor<Editor> (osmik);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {500, 625});
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFFAD6400));

    // Half of 500 by 625 is 250 by 312.5, and the height is expected as the whole pixel 312.
    expectResizeScalesThePanelAndRecordsTheSize (osmik, *editor, {500, 625}, {250, 312});
    closeEditor (osmik, editor);

    // The first editor is closed by now, so the size can come back only from what the instance has
    // kept.
    auto reopened = openEditor<Editor> (osmik);
    EXPECT_EQ (reopened->getWidth(), 250) << "the size outlives the editor";
    EXPECT_EQ (reopened->getHeight(), 312);
    closeEditor (osmik, reopened);
}

TEST (OsmikEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}

TEST (OsmikEditor, ThePanelPlacesEveryControlOfItsTableAndBindsItToItsParameter)
{
    Instance osmik;
    auto editor = openEditor<Editor> (osmik);
    auto& panel = editor->mainPanel;

    // Bounds are relative to the panel at its design size, before any scaling.
    struct Row
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // clang-format off
    const Row rows[] = {
        { "INPUT", { 98, 315, 72, 72 } },        { "OUTPUT", { 328, 316, 72, 72 } },
        { "GRIT", { 201, 378, 98, 98 } },        { "WOW", { 109, 473, 60, 60 } },
        { "FLUTTER", { 328, 473, 60, 60 } },     { "BLEND", { 117, 577, 42, 42 } },
        { "WIDTH", { 339, 577, 42, 42 } },       { "BYPASS", { 93, 170, 45, 63 } },
        { "AUTO GAIN", { 353, 170, 45, 63 } },   { "OVERSAMPLING", { 221, 297, 45, 63 } },
        { "WOW ON", { 84, 513, 45, 63 } },       { "GRIT ON", { 222, 473, 45, 63 } },
        { "FLUTTER ON", { 360, 513, 45, 63 } },  { "TYPE", { 315, 411, 94, 66 } },
        { "IN", { 31, 244, 35, 271 } },          { "OUT", { 436, 243, 35, 271 } },
        { "PRESETS", { 117, 146, 256, 19 } },
    };
    // clang-format on
    for (const auto& row : rows)
    {
        auto* control = panel.controlNamed (row.name);
        // A missing name ends the test here, before the checks below read through a null pointer.
        ASSERT_NE (control, nullptr) << row.name;
        EXPECT_EQ (control->getBounds(), row.bounds) << row.name;
        EXPECT_TRUE (control->isVisible()) << row.name;
    }
    // JUCE draws children in index order, so the last index is the one in front.
    EXPECT_EQ (panel.getIndexOfChildComponent (panel.presetBox.get()), panel.getNumChildComponents() - 1)
        << "the preset bar lies on top";
    EXPECT_NE (dynamic_cast<orvane::RotaryKnob*> (panel.controlNamed ("GRIT")), nullptr);
    EXPECT_NE (dynamic_cast<orvane::PlainKnob*> (panel.controlNamed ("BLEND")), nullptr);

    // Knobs follow their parameters; the LEDs and the selector toggle theirs.
    osmik.set ("Grit", 0.75f);
    pumpMessages (20);
    EXPECT_NEAR (dynamic_cast<juce::Slider*> (panel.controlNamed ("GRIT"))->getValue(), 0.75, 1.0e-6);

    auto* gritOn = dynamic_cast<orvane::ImageToggleButton*> (panel.controlNamed ("GRIT ON"));
    ASSERT_NE (gritOn, nullptr);
    EXPECT_TRUE (gritOn->getToggleState());
    // triggerClick posts the click as a message, so nothing has changed until the pump below has
    // run.
    gritOn->triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (osmik.isOn ("GritOn"));

    // The selector: on for "Cassette"; a click toggles "Type" and its path switches follow.
    auto* selector = dynamic_cast<orvane::ImageToggleButton*> (panel.controlNamed ("TYPE"));
    ASSERT_NE (selector, nullptr);
    EXPECT_FALSE (selector->getToggleState());
    selector->triggerClick();
    pumpMessages (20);
    EXPECT_EQ (osmik.parameter ("Type").getCurrentValueAsText(), "Cassette");
    EXPECT_TRUE (osmik.isOn ("Cassette"));
    EXPECT_FALSE (osmik.isOn ("Reel"));
    // The way back: the parameter is set without a click, and the selector has to follow it.
    osmik.set ("Type", 0.0f);
    pumpMessages (20);
    EXPECT_FALSE (selector->getToggleState());

    // The preset bar's layout and its black list text.
    auto& box = *panel.presetBox;
    // The list ends at 19 + 156 = 175 and so overlaps the previous button, which starts at 171.
    // The 24-pixel buttons begin 2 above the 19-pixel bar and end 3 below it.
    EXPECT_EQ (box.presetComboBox.getBounds(), juce::Rectangle<int> (19, 0, 156, 19));
    EXPECT_EQ (box.previousButton->getBounds(), juce::Rectangle<int> (171, -2, 24, 24));
    EXPECT_EQ (box.deleteButton->getBounds(), juce::Rectangle<int> (235, -2, 24, 24));
    EXPECT_EQ (box.presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colours::black);
    EXPECT_EQ (box.getParameterIds(), osmik::presetParameterIds());
    closeEditor (osmik, editor);
}

TEST (OsmikEditor, TheNeedleTableGivesItsAnglesAndTheReadoutsTheirTexts)
{
    // The points include steps between entries: -15 lies halfway from -20 to -10, and its -3.725
    // is the mean of -3.85 and -3.6. Outside -20 to 3 the angle holds, so -30 gives -3.85 and 27
    // gives -2.35.
    struct Point
    {
        float vu, angle;
    };
    // clang-format off
    const Point points[] = {
        { -30.0f, -3.85f }, { -20.0f, -3.85f }, { -15.0f, -3.725f }, { -10.0f, -3.6f }, { -7.0f, -3.445f },
        { -5.0f, -3.29f },  { -3.0f, -3.15f },  { -2.0f, -3.03f },   { -1.0f, -2.915f }, { 0.0f, -2.815f },
        { 0.5f, -2.7575f }, { 1.0f, -2.7f },    { 2.0f, -2.51f },    { 3.0f, -2.35f },   { 27.0f, -2.35f },
    };
    // clang-format on
    for (const auto& p : points)
        EXPECT_NEAR (osmik::needleAngleFor (p.vu), p.angle, 1.0e-5f) << p.vu;
    // NaN compares false with every number, so it needs a defined answer of its own: the angle of
    // the low end.
    EXPECT_FLOAT_EQ (osmik::needleAngleFor (std::numeric_limits<float>::quiet_NaN()), -3.85f);

    // 0 dB reads "3.0 dB"; 1e-6 (-120 dB) shows nothing; 1.2e-5 (about -98.4 dB) reads "-95.4 dB".
    EXPECT_EQ (orvane::levelReadoutText (1.0f, 3.0f), "3.0 dB");
    EXPECT_EQ (orvane::levelReadoutText (1.0e-6f, 3.0f), "");
    EXPECT_EQ (orvane::levelReadoutText (1.2e-5f, 3.0f), "-95.4 dB");
    // Zero has no finite decibel value, so it must give an empty text too.
    EXPECT_EQ (orvane::levelReadoutText (0.0f, 3.0f), "");
}

TEST (OsmikEditor, TheNeedlesStartAtTheEndStopAndFallToRestOnSilence)
{
    Instance osmik;
    osmik.prepare();
    auto editor = openEditor<Editor> (osmik);
    auto& panel = editor->mainPanel;
    EXPECT_FLOAT_EQ (panel.inputMeter.getBallistics().startDb, 100.0f);
    EXPECT_EQ (panel.inputMeter.getBallistics().rampPaints, 5);

    // The bars start full: the first paint moves a fifth of the way from +100 dB, still above the
    // needles' end stop.
    auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_FLOAT_EQ (panel.needleAngles[0], -2.35f);
    EXPECT_FLOAT_EQ (panel.needleAngles[1], -2.35f);
    // Paints move the needles here, not time: the snapshot above and the four of this loop make up
    // the five of rampPaints.
    for (int paint = 0; paint < 4; ++paint)
        image = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_FLOAT_EQ (panel.needleAngles[0], -3.85f) << "at rest after five paints";
    EXPECT_FLOAT_EQ (panel.needleAngles[1], -3.85f);
    closeEditor (osmik, editor);
}

TEST (OsmikEditor, AMonoInputShowsTheMonoPanelAndHidesTheWidthKnob)
{
    Instance osmik;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (osmik.processor.setBusesLayout (mono));
    osmik.prepare();

    auto editor = openEditor<Editor> (osmik);
    auto& panel = editor->mainPanel;
    auto* width = panel.controlNamed ("WIDTH");
    // The knob is hidden at a tick and not by opening the editor, so the test pumps until that has
    // happened.
    EXPECT_TRUE (pumpUntil ([width] { return !width->isVisible(); })) << "hidden at the first tick";
    EXPECT_TRUE (panel.placed.showsMono());
    EXPECT_TRUE (panel.controlNamed ("BLEND")->isVisible());
    panel.createComponentSnapshot (panel.getLocalBounds());
    // Two null images compare equal, so without this check the comparison below could pass with no
    // picture loaded.
    EXPECT_TRUE (panel.background.isValid());
    EXPECT_EQ (panel.background, panel.backgroundMono);

    // The editor stays open across the change back to stereo, so the same panel has to bring back
    // both the knob and its other background.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (osmik.processor.setBusesLayout (stereo));
    osmik.prepare();
    EXPECT_TRUE (pumpUntil ([width] { return width->isVisible(); }));
    panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_EQ (panel.background, panel.backgroundStereo);
    closeEditor (osmik, editor);
}

TEST (OsmikEditor, TheSnapshotShowsThePanelItsNamesAKnobFrameAndAWindowOpens)
{
    Instance osmik;
    // The grit knob's bounds of 201, 378, 98, 98 put its centre at 201 + 49 = 250 and 378 + 49 =
    // 427, the point where its frame marker is looked for below.
    osmik.set ("Grit", 0.5f);
    auto editor = openEditor<Editor> (osmik);
    auto& panel = editor->mainPanel;

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 500);
    EXPECT_EQ (snapshot.getHeight(), 625);
    EXPECT_TRUE (snapshot.getPixelAt (250, 20).isOpaque()) << "the background picture";
    writeTestSnapshot (snapshot, "osmik-snapshots", "panel");
    writeEditorSnapshot (*editor, "OsmikEditor.png");
    expectPanelShowsItsNames (*editor, panel.backgroundStereo, OsmikBinaryData::panelTable,
                              juce::Colour (Editor::accentColour));
    expectReadoutsInTheirTopBand (panel, osmik.plugin().inputMeter.level, osmik.plugin().outputMeter.level);
    // The grit knob draws frame int (127 x 0.5) = 63 of 128, its index marker at its centre.
    expectFrameMarkerAt (snapshot, 250, 427, 63);

    expectOpensInAWindow (*editor);
    closeEditor (osmik, editor);
}
