/*
 * Builds the panel's controls and keeps its picture and meters up to date. The constructor makes
 * the controls through small local helpers that look up a row by key, create the widget for that
 * row's parameter and register it in `placed`. resized() later positions what was registered, so a
 * control has to pass through `place` to be laid out. After that the timer drives the display: it
 * refreshes the meters and passes the mono state to `placed`, while paint() chooses the picture
 * from the same state.
 */
#include "TirvanEditor.h"

#include "TirvanPanelTable.h"
#include "TirvanParameters.h"

#include "framework/core/ResourceIndex.h"

namespace tirvan
{
namespace
{
constexpr int popupTimeoutMs = 2000;

/** The preset bar's box: "presets.png" behind the list and the four picture buttons. */
orvane::GlobalPresetBox::Look presetBoxLook()
{
    orvane::GlobalPresetBox::Look look;
    look.backgroundImageName = "presets";
    look.buttonStyle = juce::DrawableButton::ImageFitted;
    return look;
}

// The input and output meters are both styled here, so a change affects the two alike.
void styleMeter (orvane::VUMeter& meter)
{
    meter.barWidthFactor = 0.37f;
    meter.secondBarFactor = 0.91f;
    meter.cornerSize = 4.64f;
    meter.bottomColour = juce::Colour (0xFFF4B821);
    meter.topColour = juce::Colour (0xFFE86C29);
    meter.peakColour = juce::Colour (0xFFDD2930);
    meter.setBallistics ({-120.0f, 100.0f, 5});
}

// The four numbers are x, y, width and height, in that order; an array of another length does not
// compile.
juce::Rectangle<int> rectangleOf (const int (&area)[4])
{
    return {area[0], area[1], area[2], area[3]};
}
} // namespace

MainPanel::MainPanel (OrvanePlugin& plugin) : OrvaneMainPanel (plugin)
{
    auto& state = *plugin.state;

    for (auto* meter : {&inputMeter, &outputMeter})
        styleMeter (*meter);
    presetBox = std::make_unique<orvane::GlobalPresetBox> (state, *plugin.presetManager, presetParameterIds(),
                                                           presetBoxLook());
    backgroundStereo = orvane::getImageNamed ("background");
    backgroundMono = orvane::getImageNamed ("backgroundMono");
    background = backgroundStereo;

    // The name is the key under which `placed` knows the control, so it must match the panel
    // table's row.
    const auto place = [this] (juce::Component& control, const char* name)
    {
        addAndMakeVisible (control);
        placed.add (control, name);
    };
    place (*presetBox, "PRESETS");
    place (inputMeter, "IN");
    place (outputMeter, "OUT");

    const auto lamp = [&] (auto& member, const char* name)
    {
        member = std::make_unique<orvane::ImageToggleButton> (state, layout::findControl (name)->parameterId, lampLook());
        place (*member, name);
    };
    // The row supplies the shown range as well as the parameter. It is dereferenced unchecked, so
    // the name must exist in the table.
    const auto valueKnob = [&] (auto& member, const char* name)
    {
        const auto* row = layout::findControl (name);
        member = std::make_unique<KnobWithValueBox> (state, row->parameterId, row->shownMinimum, row->shownMaximum);
        place (*member, name);
    };
    const auto slider = [&] (auto& member, const char* name)
    {
        member = std::make_unique<HorizontalSlider> (state, layout::findControl (name)->parameterId);
        place (*member, name);
        // The popup appears on drag and on hover. Passing the panel as parent makes the bubble its
        // child rather than a separate desktop window.
        member->setPopupDisplayEnabled (true, true, this, popupTimeoutMs);
    };
    const auto arc = [&] (auto& member, const char* name)
    {
        member = std::make_unique<orvane::RotaryKnob> (state, layout::findControl (name)->parameterId, arcKnobStyle());
        place (*member, name);
        member->setPopupDisplayEnabled (true, true, this, popupTimeoutMs);
    };

    lamp (bypassButton, "BYPASS");
    lamp (oversamplingButton, "OVERSAMPLING");
    valueKnob (lowGainKnob, "LOW GAIN");
    valueKnob (midGainKnob, "MID GAIN");
    valueKnob (highGainKnob, "HIGH GAIN");
    valueKnob (lowFreqKnob, "LOW FREQ");
    valueKnob (midFreqKnob, "MID FREQ");
    valueKnob (highFreqKnob, "HIGH FREQ");
    // Runs only after the six knobs exist, since valueBoxKnobs() returns null for one not yet
    // made.
    for (auto* knob : valueBoxKnobs())
        knob->getKnob().setPopupDisplayEnabled (false, false, this, popupTimeoutMs);
    slider (lowDriveSlider, "LOW DRIVE");
    slider (midDriveSlider, "MID DRIVE");
    slider (highDriveSlider, "HIGH DRIVE");
    lamp (lowButton, "LOW");
    lamp (midButton, "MID");
    lamp (highButton, "HIGH");
    lamp (lowDriveOnButton, "LOW DRIVE ON");
    lamp (midDriveOnButton, "MID DRIVE ON");
    lamp (highDriveOnButton, "HIGH DRIVE ON");
    arc (midSideKnob, "MS BLEND");
    arc (outGainKnob, "OUT GAIN");
    // Has to follow arc(), which creates the knob.
    midSideKnob->textFromValueFunction = [] (double value) { return midSideText (value); };

    startTimer (50);
}

MainPanel::~MainPanel()
{
    stopTimer();
}

juce::String MainPanel::midSideText (double value)
{
    // The cast drops the fraction, and the mid share is taken from the result, so the two add up
    // to 100: 0.375 gives 37, shown as "M: 63% <> S: 37%".
    const auto side = static_cast<int> (value * 100.0);
    return "M: " + juce::String (100 - side) + "% <> S: " + juce::String (side) + "%";
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed once, on the first call; the returned reference stays valid afterwards.
    static const auto table = orvane::PanelLayout::parse (TirvanBinaryData::panelTable);
    return table;
}

juce::Component* MainPanel::controlNamed (const char* name) const
{
    return placed.find (name);
}

std::vector<KnobWithValueBox*> MainPanel::valueBoxKnobs() const
{
    return {lowGainKnob.get(), midGainKnob.get(), highGainKnob.get(), lowFreqKnob.get(), midFreqKnob.get(),
            highFreqKnob.get()};
}

void MainPanel::resized()
{
    // `layout()` is the static method, whereas `layout::` below names the namespace, because a
    // name before `::` is never looked up as a function.
    placed.layOut (layout());
    inputReadoutArea = rectangleOf (layout::inputReadout);
    outputReadoutArea = rectangleOf (layout::outputReadout);
}

void MainPanel::paint (juce::Graphics& g)
{
    // Chosen at every paint, so a change of mono state needs only a repaint.
    const auto& picture = inputIsMono() ? backgroundMono : backgroundStereo;
    if (picture.isValid())
        g.drawImage (picture, getLocalBounds().toFloat());
}

void MainPanel::mouseEnter (const juce::MouseEvent&)
{
    for (auto* knob : valueBoxKnobs())
        if (knob != nullptr)
            knob->getTextBox().setVisible (false);
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();

    // The whole panel, background included, is repainted only when followMono returns true, not at
    // each 50 ms tick.
    if (placed.followMono (inputIsMono()))
        repaint();
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour))
{
}
} // namespace tirvan
