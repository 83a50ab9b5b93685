/*
 * Builds the panel from a table of controls and draws its background, read-outs and needle. The
 * constructor creates or picks a component for each table row and records the pair in placed;
 * resized later positions them by row name. A 50 ms timer requests repaints, and paintNeedle
 * advances the needle's smoothing by one step per paint, so the needle's speed follows the rate of
 * painting. The timer starts once the controls exist and stops before they are destroyed.
 */
#include "ZintorEditor.h"

#include "ZintorPanelTable.h"
#include "ZintorParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/valuebox/PlainKnob.h"
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"

#include <cmath>

namespace zintor
{
namespace
{
juce::Rectangle<int> toRectangle (const layout::Bounds& b)
{
    return {b.x, b.y, b.width, b.height};
}

// Only the size of bounds matters here; resized sets the position. The 51 x 30 text box is centred
// in whole pixels: bounds of 90 x 100 give a knob size of 90 and a box at (19, 35).
std::unique_ptr<juce::Component> knobWithBox (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                              const char* strip, float minimum, float maximum,
                                              juce::Rectangle<int> bounds)
{
    orvane::RotaryKnobWithTextBox::Options options;
    options.knobStyle = orvane::RotaryKnob::knobForValueBox (strip);
    options.minValue = minimum;
    options.maxValue = maximum;
    // "dB" names the decibel unit: the suffixes are compared ignoring case.
    options.box.units.ignoreCase = true;
    options.box.source = orvane::MsecValueSource::rangeOfNormalised;
    options.showAfterDragPixels = 2;
    auto knob = std::make_unique<orvane::RotaryKnobWithTextBox> (state, id, "dB", options);
    knob->knobSize = juce::jmin (bounds.getWidth(), bounds.getHeight());
    knob->textBoxBounds = {(bounds.getWidth() - 51) / 2, (bounds.getHeight() - 30) / 2, 51, 30};
    return knob;
}
} // namespace

MainPanel::MainPanel (OrvanePlugin& owner) : OrvaneMainPanel (owner), plugin (owner)
{
    readoutsInTopBand = true;
    auto& state = *plugin.state;

    presetBox = std::make_unique<ZintorPresetBox> (state, *plugin.presetManager);
    backgroundStereo = orvane::getImageNamed ("background");
    backgroundMono = orvane::getImageNamed ("background_mono");
    needleImage = orvane::getImageNamed ("needle");
    background = backgroundStereo;
    // The readouts show the RMS level 3 dB up (a sine's peak level).
    readoutOffsetDb = 3.0f;

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        meter->bottomColour = juce::Colour (0xFFFFAF65);
        meter->topColour = juce::Colour (0xFFB51E36);
        meter->cornerSize = 6.79f;
        meter->setBallistics ({-120.0f, -100.0f, 5});
        meter->setDisplayedLevelsDb (-100.0f);
        addAndMakeVisible (*meter);
    }

    for (const auto& row : layout::panelControls)
    {
        juce::Component* control = nullptr;
        // The preset box and the meters are members of the panel, so rows of these kinds only pick
        // them. Other rows get a new component from create.
        if (row.kind == layout::ControlKind::presetBox)
            control = presetBox.get();
        else if (row.kind == layout::ControlKind::levelMeter)
            control = juce::String (row.name) == "IN" ? &inputMeter : &outputMeter;
        else
            control = &create (row, state);
        addAndMakeVisible (*control);
        placed.add (*control, row);
    }

    vuType = state.getParameter (parameterIds().vuType.toString());
    // Starting from the current choice keeps the first paint from being taken for a mode change.
    lastMode = vuType != nullptr ? juce::roundToInt (vuType->convertFrom0to1 (vuType->getValue())) : 0;
    // A new target is reached in five steps, one per paint, or about 250 ms when the timer alone
    // drives the painting.
    needleSmoother.reset (5);
    needleSmoother.setCurrentAndTargetValue (0.0f);

    startTimer (50);
}

MainPanel::~MainPanel()
{
    // The callback uses the meters and placed controls, so it has to stop before those members go.
    stopTimer();
}

// Not for preset box or level meter rows: they leave the pointer null, and the return would
// dereference it. The panel keeps ownership in controls, and the reference stays valid as that
// vector grows, because only the owning pointers move.
juce::Component& MainPanel::create (const layout::ControlPlacement& row, juce::AudioProcessorValueTreeState& state)
{
    const juce::String id (row.parameterId);
    std::unique_ptr<juce::Component> control;

    switch (row.kind)
    {
        case layout::ControlKind::driveKnob:
            control = knobWithBox (state, id, "BK FIXED2", 0.0f, 24.0f, layout().bounds (row.name));
            break;
        case layout::ControlKind::equaliserKnob:
            control = knobWithBox (state, id, "White Knob", -12.0f, 12.0f, layout().bounds (row.name));
            break;
        case layout::ControlKind::amountKnob:
            control = orvane::withValuePopupOn (
                std::make_unique<orvane::RotaryKnob> (state, id, orvane::RotaryKnob::Style{.imageName = "BK FIXED2"}),
                *this);
            break;
        case layout::ControlKind::plainKnob:
            control = orvane::withValuePopupOn (std::make_unique<orvane::PlainKnob> (state, id), *this);
            break;
        case layout::ControlKind::fader:
            control = std::make_unique<VerticalSliderWithTextBox> (state, id, -12.0f, 12.0f, "dB");
            break;
        case layout::ControlKind::modeSelector:
            control = std::make_unique<orvane::ModeSelector> (state, row.imageName, id);
            break;
        case layout::ControlKind::led:
        {
            orvane::ImageToggleButton::Look look;
            look.offImageName = look.onImageName = "led_button";
            // Both states come from one image: the lit picture starts at row 285, 49 rows below
            // the end of the unlit one.
            look.offArea = {0, 0, 256, 236};
            look.onArea = {0, 285, 256, 236};
            control = std::make_unique<orvane::ImageToggleButton> (state, id, look);
            break;
        }
        case layout::ControlKind::presetBox:
        case layout::ControlKind::levelMeter: break;
    }

    controls.push_back (std::move (control));
    return *controls.back();
}

juce::Component* MainPanel::controlNamed (const char* name) const
{
    return placed.find (name);
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed once and shared by all panels. The constructor already needs it, since create asks
    // for knob bounds before the first resized.
    static const auto table = orvane::PanelLayout::parse (ZintorBinaryData::panelTable);
    return table;
}

void MainPanel::resized()
{
    for (const auto& [control, row] : placed)
    {
        control->setBounds (layout().bounds (row->name));
        if (auto* selector = dynamic_cast<orvane::ModeSelector*> (control))
        {
            selector->layoutRegions (row->positions);
            // Shifts at most three bands, or fewer when the selector has fewer source rectangles.
            for (size_t band = 0; band < 3 && band < selector->sourceRects.size(); ++band)
                selector->sourceRects[band].translate (0.0f, static_cast<float> (row->bandShift[band]));
        }
    }
    inputReadoutArea = toRectangle (layout::inputLevelArea);
    outputReadoutArea = toRectangle (layout::outputLevelArea);
}

void MainPanel::paint (juce::Graphics& g)
{
    background = inputIsMono() ? backgroundMono : backgroundStereo;
    paintBackgroundAndReadouts (g, 15);
    // Has to stay the last drawing step: the scale and clip that paintNeedle sets before saving
    // the state remain in force afterwards.
    paintNeedle (g);
}

void MainPanel::paintNeedle (juce::Graphics& g)
{
    // From here on coordinates are in artwork pixels, shown at 0.45 of their size. The pivot at
    // (559, 731) lies below the clip, whose lower edge is 656, so the part of the needle near the
    // pivot stays hidden.
    g.addTransform (juce::AffineTransform::scale (0.45f));
    g.reduceClipRegion (435, 520, 249, 136);
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation (559.0f, 731.0f));

    const auto mode = vuType != nullptr ? juce::roundToInt (vuType->convertFrom0to1 (vuType->getValue())) : 0;
    if (mode != lastMode)
        modeChanged = true;

    if (mode != 0)
    {
        const auto v = plugin.gainReductionDb.load();
        // Deeper reduction moves the needle at once, while recovery glides: from -6 to a steady -1
        // the first paint shows -5. During a mode change both directions glide, so the needle does
        // not jump between the two scales.
        if (!modeChanged && v <= lastGainReductionNeedle)
            needleSmoother.setCurrentAndTargetValue (v);
        else
            needleSmoother.setTargetValue (v);
        needleValue = needleSmoother.getNextValue();
        lastGainReductionNeedle = needleValue;
        // The cap applies to gain reduction alone and keeps the needle from turning past -2.86
        // radians.
        needleAngle = juce::jmin (needleAngleFor (needleValue), -2.86f);
    }
    else
    {
        // Follows the quieter channel, offset so that -20.5 dB reads 0. Here rises are immediate
        // and falls glide, the reverse of the gain-reduction case.
        const auto v = juce::jmin (inputMeter.displayedLeftDb.load(), inputMeter.displayedRightDb.load()) + 20.5f;
        if (!modeChanged && v > lastInputNeedle)
            needleSmoother.setCurrentAndTargetValue (v);
        else
            needleSmoother.setTargetValue (v);
        needleValue = needleSmoother.getNextValue();
        lastInputNeedle = needleValue;
        needleAngle = needleAngleFor (needleValue);
    }

    g.addTransform (juce::AffineTransform::rotation (needleAngle));
    if (needleImage.isValid())
        g.drawImageAt (needleImage, 0, 0);

    // The flag outlives the paint that noticed the change and clears once the glide has finished.
    if (modeChanged && !needleSmoother.isSmoothing())
        modeChanged = false;
    lastMode = mode;
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();
    // Limits the regular repaint to the needle's area, cut to the panel's own bounds.
    repaint (toRectangle (layout::needleArea).getIntersection (getLocalBounds()));

    // The background depends on whether the input is mono, so a change reported here needs the
    // whole panel redrawn.
    if (placed.followMono (inputIsMono()))
        repaint();
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour))
{
}
} // namespace zintor
