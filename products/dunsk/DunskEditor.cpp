/*
 * Builds the delay's panel from a table of placements and keeps it in step with the sync
 * parameter. makeControl turns a table row into a widget bound to its parameter, and DunskPanel
 * stores the results in table order so that control can find them by name. A timer redraws the
 * level meters, while a sync change is queued and then swaps the visible time controls on the
 * message thread.
 */
#include "DunskEditor.h"

#include "DunskPanelTable.h"
#include "DunskParameters.h"

#include "framework/core/ResourceIndex.h"

#include <cmath>

namespace dunsk
{
juce::AudioProcessorEditor* DunskDelayAudioProcessor::createEditor()
{
    return new DunskDelayAudioProcessorEditor (*this, juce::Colour (accentColour));
}

//==============================================================================
void styleLevelMeter (orvane::VUMeter& meter)
{
    meter.wholeDbBars = true;
    meter.topColour = juce::Colour (0xFF23CD7D);
    meter.barWidthFactor = 0.37f;
    meter.secondBarFactor = 1.0f;
    meter.cornerSize = 8.0f;
    meter.setBallistics ({-100.0f, 100.0f, 5});
}

//==============================================================================
namespace
{
orvane::RotaryKnob::Style knobStyle (int mode)
{
    orvane::RotaryKnob::Style style;
    if (mode == 4)
        style.drawing = orvane::RotaryKnob::Drawing::vectorArc;
    else
        style.imageName = "big_filmstrip";
    // Runs from 216 to 504 degrees, a sweep of 288.
    style.rotaryRange = orvane::RotaryKnob::RotaryRange{1.2f * juce::MathConstants<float>::pi,
                                                        2.8f * juce::MathConstants<float>::pi, true};
    return style;
}

// The caller owns the result. Null is returned for the kinds that the panel holds as its own
// members, and their rows still take a slot in its list.
std::unique_ptr<juce::Component> makeControl (juce::AudioProcessorValueTreeState& state, const layout::ControlPlacement& row)
{
    using Kind = layout::ControlKind;
    switch (row.kind)
    {
    case Kind::toggle:
    {
        orvane::ImageToggleButton::Look look;
        look.style = juce::DrawableButton::ImageFitted;
        look.edgeIndent = 0;
        if (juce::String (row.parameterId) == ParameterIds::randomOn)
            look.hitArea = orvane::HitArea::fixedArea (
                {layout::randomHitX, layout::randomHitY, layout::randomHitW, layout::randomHitH});
        return std::make_unique<orvane::ImageToggleButton> (state, row.parameterId, look);
    }
    case Kind::knobWithBox:
    {
        orvane::RotaryKnobWithTextBox::Options options;
        options.knobStyle = knobStyle (row.knobMode);
        // These two flags go after the assignment above, which would overwrite them.
        options.knobStyle.popupDisplay = false;
        options.knobStyle.mouseExitToParent = true;
        options.minValue = row.boxMinimum;
        options.maxValue = row.boxMaximum;
        options.box.units = orvane::MsecUnitTable::delay();
        auto widget = std::make_unique<orvane::RotaryKnobWithTextBox> (state, row.parameterId, row.suffix, options);
        // The mode is clamped to 0..4 before indexing, so a mode of 7 would read row 4.
        const auto& place = layout::widgetPlacement[juce::jlimit (0, 4, row.knobMode)];
        widget->knobX = place[0];
        widget->knobY = place[1];
        widget->knobSize = place[2];
        widget->textBoxBounds = {place[3], place[4], place[5], place[6]};
        return widget;
    }
    case Kind::plainKnob:
    {
        auto knob = std::make_unique<orvane::RotaryKnob> (state, row.parameterId, knobStyle (row.knobMode));
        knob->setColour (juce::Slider::thumbColourId, juce::Colour (DunskDelayAudioProcessor::accentColour));
        return knob;
    }
    case Kind::levelMeter:
    case Kind::presetBox:
    default:
        return nullptr;
    }
}
} // namespace

const orvane::PanelLayout& DunskPanel::panelLayout()
{
    // Parsed on the first call and shared afterwards, so resized does not parse the table again.
    static const auto table = orvane::PanelLayout::parse (DunskBinaryData::panelTable);
    return table;
}

// The plugin must already have its state and preset manager, as both are dereferenced here, and
// must outlive the panel, whose meters hold pointers into it.
DunskPanel::DunskPanel (DunskPlugin& plugin)
    : inputMeter (&plugin.inputMeter.left, &plugin.inputMeter.right),
      outputMeter (&plugin.outputMeter.left, &plugin.outputMeter.right),
      state (*plugin.state)
{
    styleLevelMeter (inputMeter);
    styleLevelMeter (outputMeter);
    // Every listed id, "Bypass" included, marks the shown preset as modified.
    orvane::GlobalPresetBox::Look look;
    look.unwatchedParameterIds = {};
    presetBox = std::make_unique<orvane::GlobalPresetBox> (state, *plugin.presetManager, presetParameterIds(), look);
    background = orvane::getImageNamed ("background");
    addAndMakeVisible (*presetBox);

    // Pushes one entry per row, null ones included, so index i in controls matches row i, as
    // control requires.
    for (const auto& row : layout::panelControls)
        controls.push_back (makeControl (state, row));

    // Children bottom to top: the value knobs, the switches, the small knobs, the meters; then
    // the random-speed widget, with the random switch above it.
    for (const auto* name : {"LOW PASS", "HIGH PASS", "DRIVE", "REPEATS", "SYNC TIME", "TIME", "WIDTH", "BYPASS", "SYNC",
                             "DRIVE ON", "REPEATS ON", "TIME ON", "LOW PASS ON", "HIGH PASS ON", "BLEND", "OUTPUT"})
        addAndMakeVisible (control (name));
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    // Added without being shown, because handleAsyncUpdate decides its visibility from the sync
    // state.
    addChildComponent (control ("RANDOM SPEED"));
    addAndMakeVisible (control ("RANDOM ON"));

    state.addParameterListener (ParameterIds::sync, this);
    // Called directly to set the first visibility; it needs the controls built above, whose
    // pointers it uses without a check.
    handleAsyncUpdate();
    startTimer (16);
}

DunskPanel::~DunskPanel()
{
    // The listener goes first, so no later change can queue an update after the cancel.
    state.removeParameterListener (ParameterIds::sync, this);
    stopTimer();
    cancelPendingUpdate();
}

juce::Component* DunskPanel::control (const char* name) const
{
    // The meters and the preset box are members with no widget in controls, so they are answered
    // before the table search.
    if (juce::String (name) == "IN")
        return const_cast<orvane::VUMeter*> (&inputMeter);
    if (juce::String (name) == "OUT")
        return const_cast<orvane::VUMeter*> (&outputMeter);
    if (juce::String (name) == "PRESETS")
        return presetBox.get();
    for (size_t i = 0; i < std::size (layout::panelControls); ++i)
        if (juce::String (layout::panelControls[i].name) == name)
            return controls[i].get();
    return nullptr;
}

void DunskPanel::paint (juce::Graphics& g)
{
    if (!background.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }
    const auto iw = static_cast<float> (background.getWidth()), ih = static_cast<float> (background.getHeight());
    if (iw <= 0.0f || ih <= 0.0f)
    {
        g.drawImageAt (background, 0, 0);
        return;
    }
    // The larger ratio makes the picture cover the panel, with the excess cropped evenly. A 2000 x
    // 800 picture in a 1000 x 500 panel gives 0.5 and 0.625; at 0.625 it is 1250 x 500, shifted
    // 125 left.
    const auto scale = juce::jmax (static_cast<float> (getWidth()) / iw, static_cast<float> (getHeight()) / ih);
    g.drawImageTransformed (background, juce::AffineTransform::scale (scale).translated (
                                            (static_cast<float> (getWidth()) - iw * scale) / 2.0f,
                                            (static_cast<float> (getHeight()) - ih * scale) / 2.0f));
}

void DunskPanel::resized()
{
    for (const auto& row : layout::panelControls)
        if (auto* component = control (row.name))
            component->setBounds (panelLayout().bounds (row.name));
}

void DunskPanel::timerCallback()
{
    inputMeter.repaint();
    outputMeter.repaint();
}

// The change can arrive on another thread, where components must not be touched, so the work is
// deferred.
void DunskPanel::parameterChanged (const juce::String&, float) { triggerAsyncUpdate(); }

void DunskPanel::handleAsyncUpdate()
{
    const auto syncOn = state.getParameter (ParameterIds::sync)->getValue() >= 0.5f;
    control ("SYNC TIME")->setVisible (syncOn);
    // Exactly one of the two time knobs shows; the random speed is shown together with the
    // unsynced one.
    control ("TIME")->setVisible (!syncOn);
    control ("RANDOM SPEED")->setVisible (!syncOn);
}
} // namespace dunsk
