/*
 * Opens the real editor on a live processor and checks what a user sees and does: where controls
 * sit, what value boxes show and accept, how meters and readouts answer clicks, and what the
 * preset box marks as changed. A test builds an instance, opens an editor on it, works through the
 * main panel and closes the editor while the instance is still alive. Values travel both ways
 * between parameters and widgets, partly through the message queue, so the tests pump messages
 * between a change and the look at its effect. Positions are in the coordinates of the 500 x 625
 * design.
 */
#include "MazzelEditor.h"
#include "MazzelPanelTable.h"
#include "MazzelParameters.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<mazzel::MazzelAudioProcessor>;
using Editor = mazzel::MazzelAudioProcessorEditor;
using Ids = mazzel::ParameterIds;

constexpr orvane::EditorSize design{500, 625};

// Hands the component a single left press directly, with the position in its own coordinates. No
// release follows and no hit test picks a child, so the panel's own mouse-down handler has to do
// the work.
void click (juce::Component& component, juce::Point<int> position)
{
    component.mouseDown (
        mouseEventAt (component, position.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1));
}

// The cast result is dereferenced unchecked, so the id must name a rotary knob with a text box; a
// button's id or an unknown one would end in a null dereference.
orvane::RotaryKnobWithTextBox& knobOf (mazzel::MazzelPanel& panel, const juce::String& id)
{
    return *dynamic_cast<orvane::RotaryKnobWithTextBox*> (panel.controlNamed (id));
}
} // namespace

TEST (MazzelEditor, TheFrameOpensAtItsStoredSizeWithItsLimitsAndAccent)
{
    Instance mazzel;
    auto editor = openEditor<Editor> (mazzel);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((orvane::EditorSize{editor->getWidth(), editor->getHeight()}), design);
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFFC88764));
    // Twice the design size both ways, so the panel's transform must scale by 1000 / 500 = 2 and
    // the processor must hold the new size for the next editor.
    editor->setSize (1000, 1250);
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, 2.0f);
    EXPECT_EQ (mazzel.processor.getEditorSize(), (orvane::EditorSize{1000, 1250}));
    closeEditor (mazzel, editor);

    expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design);
}

TEST (MazzelEditor, ThePanelPlacesItsControlsKnobModesAndAPresetBoxThatFits)
{
    Instance mazzel;
    auto editor = openEditor<Editor> (mazzel);
    auto& panel = editor->mainPanel;

    const std::pair<const char*, juce::Rectangle<int>> places[] = {
        {"LowEnergyGain", {111, 221, 127, 134}}, {"HighEnergyGain", {279, 221, 127, 134}},
        {"InputGain", {177, 252, 152, 152}},     {"Drive", {132, 360, 127, 134}},
        {"Width", {264, 360, 127, 134}},         {"OutGain", {336, 533, 60, 77}},
        {"CrossOver", {101, 533, 60, 77}},       {"Bypass", {79, 103, 47, 47}},
        {"Oversampling", {365, 103, 47, 47}},    {"LowEnergyOn", {141, 237, 47, 47}},
        {"TruePeak", {225, 235, 47, 47}},        {"HighEnergyOn", {309, 237, 47, 47}},
        {"DriveOn", {162, 373, 47, 47}},         {"WidthOn", {294, 373, 47, 47}},
        {"AutoGain", {191, 526, 47, 47}},
    };
    for (const auto& [key, bounds] : places)
    {
        // The assertion stops the test at a missing control, before the next line would
        // dereference null.
        ASSERT_NE (panel.controlNamed (key), nullptr) << key;
        EXPECT_EQ (panel.controlNamed (key)->getBounds(), bounds) << key;
    }
    EXPECT_EQ (panel.presetBox->getBounds(), juce::Rectangle<int> (120, 38, 300, 20));
    EXPECT_EQ (panel.inputMeter.getBounds(), juce::Rectangle<int> (19, 180, 35, 273));
    EXPECT_EQ (panel.outputMeter.getBounds(), juce::Rectangle<int> (448, 180, 35, 273));
    // Both meters occupy the same rectangle, and the reduction meter is turned by half a turn
    // (both scale terms -1), so its bars grow from the opposite end. The top left corner (448,
    // 180) must land on the bottom right one, (448 + 35, 180 + 273) = (483, 453).
    EXPECT_EQ (panel.reductionMeter.getBounds(), panel.outputMeter.getBounds());
    const auto turned = panel.reductionMeter.getTransform();
    EXPECT_NEAR (turned.mat00, -1.0f, 1.0e-6f);
    EXPECT_NEAR (turned.mat11, -1.0f, 1.0e-6f);
    const auto corner = juce::Point<float> (448.0f, 180.0f).transformedBy (turned);
    EXPECT_NEAR (corner.x, 483.0f, 1.0e-3f) << "turned about the centre (465.5, 316.5)";
    EXPECT_NEAR (corner.y, 453.0f, 1.0e-3f);

    // Knob and box inside each widget by its mode; the knob takes the mouse only in its area.
    struct Mode
    {
        const char* id;
        juce::Rectangle<int> knob, box, hit;
    };
    // One knob stands for each mode. The rectangles are relative to the widget, not the panel, so
    // they stay the same wherever the layout puts the widget.
    for (const auto& m : {Mode{"InputGain", {0, 0, 144, 144}, {43, 129, 62, 31}, {24, 23, 94, 104}},
                          Mode{"Drive", {3, 25, 100, 100}, {24, 111, 54, 30}, {14, 15, 72, 72}},
                          Mode{"OutGain", {2, 30, 47, 47}, {0, 0, 62, 30}, {0, 3, 45, 43}}})
    {
        auto& widget = knobOf (panel, m.id);
        EXPECT_EQ (widget.getKnob().getBounds(), m.knob) << m.id;
        EXPECT_EQ (widget.getTextBox().getBounds(), m.box) << m.id;
        EXPECT_EQ (widget.getKnob().getHitArea(), m.hit) << m.id;
        EXPECT_FALSE (widget.getTextBox().isVisible()) << m.id << ": the box starts hidden";
    }
    EXPECT_EQ (knobOf (panel, "OutGain").getKnob().getStyle().drawing, orvane::RotaryKnob::Drawing::vectorArc);
    EXPECT_EQ (knobOf (panel, "Drive").getKnob().getStyle().drawing, orvane::RotaryKnob::Drawing::filmStrip);

    // Every button of the preset box lies inside the box.
    const auto boxArea = panel.presetBox->getLocalBounds();
    // A child's bounds are in its parent's coordinates, hence the comparison with the box's local
    // bounds, which start at (0, 0).
    for (auto* child : panel.presetBox->getChildren())
        EXPECT_TRUE (boxArea.contains (child->getBounds())) << child->getName() << " " << child->getBounds().toString();
    closeEditor (mazzel, editor);
}

TEST (MazzelEditor, ValueBoxesShowAndTakeValuesInTheirExactCaseUnits)
{
    Instance mazzel;
    auto editor = openEditor<Editor> (mazzel);
    auto& panel = editor->mainPanel;

    struct Row
    {
        const char* id;
        float plain;
        const char* text;
        const char* typed;
        float typedPlain;
    };
    // Each row is a plain value, the text it must show, then a typed text and the plain value it
    // must set. CrossOver comes twice to cover both sides of the change to kilohertz: 440 stays in
    // Hz, 8000 is divided to 8.0, yet a typed 999 is read as Hz. The percent boxes divide what is
    // typed by 100, so 75 sets 0.75.
    const Row rows[] = {
        {"InputGain", 6.8f, "6.8", "-3.5", -3.5f},        // "dB" is no unit of the table: one decimal, no unit
        {"LowEnergyGain", -0.1f, "-0.1", "2", 2.0f},      //
        {"OutGain", -0.5f, "-0.5 dB", "-6", -6.0f},       // "db"
        {"CrossOver", 440.0f, "440 Hz", "2500", 2500.0f}, // "hz"
        {"CrossOver", 8000.0f, "8.0 KHz", "999", 999.0f}, //
        {"Drive", 0.424f, "42 %", "75", 0.75f},           // "%" of the box's 0..100
        {"Width", 1.0f, "100 %", "10", 0.1f},
    };
    for (const auto& row : rows)
    {
        auto& parameter = mazzel.parameter (row.id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (row.plain));
        // The box follows the parameter through the message queue, so without this wait it could
        // still show the previous row's value.
        pumpMessages (20);
        auto& box = knobOf (panel, row.id).getTextBox();
        EXPECT_EQ (box.getEditor().getText(), row.text) << row.id;

        // Setting the text without a notification leaves the parameter alone; commitText is the
        // step that parses it and writes the value, as leaving the box would.
        box.getEditor().setText (row.typed, false);
        box.commitText();
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), row.typedPlain, 1.0e-3f) << row.id;
    }
    closeEditor (mazzel, editor);
}

TEST (MazzelEditor, TheMeterToggleSwitchesMetersAndLastsAcrossEditors)
{
    Instance mazzel;
    auto editor = openEditor<Editor> (mazzel);
    // A pointer, not a reference, because the second half of the test has to aim it at another
    // editor's panel.
    auto* panel = &editor->mainPanel;
    EXPECT_TRUE (panel->outputMeter.isVisible());
    EXPECT_FALSE (panel->reductionMeter.isVisible());

    // The spot lies just above the output meter, whose top is at y = 180. The click flips a value
    // held by the processor, and the pump gives the panel time to swap the two meters in answer.
    click (*panel, {460, 140});
    pumpMessages (20);
    EXPECT_TRUE (static_cast<bool> (mazzel.plugin().meterMode.getValue()));
    EXPECT_TRUE (panel->reductionMeter.isVisible());
    EXPECT_FALSE (panel->outputMeter.isVisible());
    EXPECT_TRUE (panel->reductionMeter.reductionBars);
    closeEditor (mazzel, editor);

    editor = openEditor<Editor> (mazzel);
    panel = &editor->mainPanel;
    EXPECT_TRUE (panel->reductionMeter.isVisible()) << "the choice lives in the processor";
    click (*panel, {460, 140});
    pumpMessages (20);
    EXPECT_TRUE (panel->outputMeter.isVisible());
    closeEditor (mazzel, editor);
}

TEST (MazzelEditor, ReadoutsShowPeaksAndAClickResetsTheirPair)
{
    Instance mazzel;
    auto editor = openEditor<Editor> (mazzel);
    auto& panel = editor->mainPanel;
    // The empty readout is the floor of -100 dB plus the 3 dB that this scale adds, hence -97.0.
    EXPECT_EQ (panel.inputReadoutText(), "-97.0 dbfs");
    EXPECT_EQ (panel.outputReadoutText(), "-97.0 dbfs");

    mazzel.parameter (Ids::InputGain).setValueNotifyingHost (mazzel.parameter (Ids::InputGain).convertTo0to1 (12.0f));
    mazzel.prepare();
    auto signal = signals::make (2, 4800);
    signals::sine (signal, 440.0, Instance::rate, 0.9f);
    mazzel.run (signal);
    auto& meters = mazzel.plugin().meters;
    // Shows that the run did write a peak, so the text below is compared with a measured level and
    // not with the reset value.
    EXPECT_GT (meters.inputPeak[0].load(), 0.5f);
    // The readout takes the louder channel, converts it to dB and adds 3: a peak of 0.9 is -0.9 dB
    // and reads 2.1 dbfs.
    EXPECT_EQ (panel.inputReadoutText(),
               juce::String (
                   20.0f * std::log10 (juce::jmax (meters.inputPeak[0].load(), meters.inputPeak[1].load())) + 3.0f, 1) +
                   " dbfs");
    EXPECT_TRUE (panel.reductionReadoutText().endsWith (" GR"));

    // Just below the input meter, which ends at y = 453. The press puts -100 into both input
    // peaks; as that is no positive gain, the readout falls back to its floor.
    click (panel, {20, 470});
    EXPECT_EQ (meters.inputPeak[0].load(), -100.0f);
    EXPECT_EQ (meters.inputPeak[1].load(), -100.0f);
    EXPECT_GT (meters.outputPeak[0].load(), 0.0f) << "only the input pair";
    EXPECT_EQ (panel.inputReadoutText(), "-97.0 dbfs");

    // The output readout's area resets the output and the reduction peaks together. The reduction
    // text adds no 3 dB, so it reads -100.0 where the level readouts read -97.0.
    click (panel, {450, 520});
    EXPECT_EQ (meters.outputPeak[0].load(), -100.0f);
    EXPECT_EQ (meters.reductionPeak[1].load(), -100.0f);
    EXPECT_EQ (panel.reductionReadoutText(), "-100.0 GR");
    closeEditor (mazzel, editor);
}

TEST (MazzelEditor, ThePresetBoxMarksPresetParametersButNotBypassOrTheReading)
{
    Instance mazzel;
    auto editor = openEditor<Editor> (mazzel);
    auto& box = *editor->mainPanel.presetBox;
    pumpMessages (20);
    EXPECT_EQ (box.getShownName(), "Default");

    // Neither parameter belongs to a preset, so moving them must leave both the star in the shown
    // name and the manager's dirty flag unset.
    mazzel.set (Ids::Bypass, 1.0f);
    mazzel.set (Ids::GrValue, 0.3f);
    pumpMessages (20);
    EXPECT_FALSE (box.getShownName().endsWith ("*"));
    EXPECT_FALSE (mazzel.plugin().presetManager->dirty.load());

    mazzel.set (Ids::CrossOver, 0.2f);
    pumpMessages (20);
    EXPECT_TRUE (box.getShownName().endsWith ("*"));
    EXPECT_TRUE (mazzel.plugin().presetManager->dirty.load());

    const auto preset = box.buildPresetState();
    // The sixteen parameters less Bypass and GrValue leave fourteen. Presets keep an order of
    // their own: AutoGain is last here but seventh in the host's list.
    ASSERT_EQ (preset.getNumChildren(), 14);
    EXPECT_EQ (preset.getChild (0).getProperty ("id").toString(), "TruePeak");
    EXPECT_EQ (preset.getChild (13).getProperty ("id").toString(), "AutoGain");
    closeEditor (mazzel, editor);
}

TEST (MazzelWidgets, TheGainReductionBarsFollowTheirLaw)
{
    // The law is far from linear: zero and negative reductions draw nothing, the first dB takes
    // about a fifth of the length, 6 dB about 83 %, and the 18 dB after that only some 16 % more.
    // From 24 dB on the length is held, so 60 dB draws the same bar.
    EXPECT_FLOAT_EQ (orvane::VUMeter::reductionBarLengthFor (0.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ (orvane::VUMeter::reductionBarLengthFor (-3.0f, 100.0f), 0.0f);
    EXPECT_NEAR (orvane::VUMeter::reductionBarLengthFor (1.0f, 100.0f), 19.8f, 0.3f);
    EXPECT_NEAR (orvane::VUMeter::reductionBarLengthFor (6.0f, 100.0f), 83.0f, 0.5f);
    EXPECT_NEAR (orvane::VUMeter::reductionBarLengthFor (24.0f, 100.0f), 99.0f, 0.5f);
    EXPECT_FLOAT_EQ (orvane::VUMeter::reductionBarLengthFor (60.0f, 100.0f),
                     orvane::VUMeter::reductionBarLengthFor (24.0f, 100.0f));
}

TEST (MazzelEditor, TheSnapshotNamesEveryControlAndShowsTheKnobFrames)
{
    Instance mazzel;
    // Positions are set before the editor opens, so the knobs have to pick up the current values
    // on construction. HighEnergyGain stays at its default of 0.5 and must therefore show frame
    // 60.
    mazzel.set (Ids::InputGain, 0.25f);
    mazzel.set (Ids::Drive, 0.5f);
    mazzel.set (Ids::Width, 1.0f);
    mazzel.set (Ids::LowEnergyGain, 0.0f);
    auto editor = openEditor<Editor> (mazzel);
    pumpMessages (40);
    const auto snapshot = writeEditorSnapshotOfSize (*editor, "MazzelEditor.png", {500, 625});

    auto& panel = editor->mainPanel;
    expectPanelShowsItsNames (*editor, panel.background, MazzelBinaryData::panelTable,
                              juce::Colour (Editor::accentColour));

    struct Row
    {
        const char* key;
        int frame;
    };
    // Each film-strip knob draws frame int (120 x position) at the centre of its face.
    for (const auto& row : {Row{"InputGain", 30}, Row{"Drive", 60}, Row{"Width", 120}, Row{"LowEnergyGain", 0},
                            Row{"HighEnergyGain", 60}})
    {
        // The snapshot has the design size, so a face centre from the layout is also the pixel to
        // look at. The lookup is dereferenced unchecked: a row's key must be in the layout.
        const auto centre = mazzel::MazzelPanel::layout().find (row.key)->face.getCentre();
        expectFrameMarkerAt (snapshot, centre.x, centre.y, row.frame);
    }
    expectOpensInAWindow (*editor);
    closeEditor (mazzel, editor);
}
