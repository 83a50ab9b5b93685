/*
 * Builds, lays out and paints the plug-in's panel. The constructor creates the meters, switches,
 * knobs and preset box on the plugin's parameter state, and knobs and switches are stored under
 * their parameter id, which resized uses again as the key into the panel table. Levels arrive as
 * atomics in the plugin's meter block; a timer asks for repaints and paint turns the peaks into
 * text. The meter choice is a value shared with the plugin: a click writes it, the listener call
 * copies it into showReduction, and an asynchronous update swaps the visible meter. The plugin
 * must outlive the panel, which points into it.
 */
#include "MazzelEditor.h"

#include "MazzelPanelTable.h"
#include "MazzelParameters.h"

#include "framework/core/ResourceIndex.h"

#include <cmath>

namespace mazzel
{
namespace
{
using Ids = ParameterIds;

constexpr const char* knobStrip = "mazzel_big_filmstrip_v2";

/** Knob bounds and box bounds inside the widget, and the knob's mouse area, per mode. */
struct KnobMode
{
    juce::Rectangle<int> knob, box, hitArea;
};

const KnobMode& knobMode (int mode)
{
    // A mode outside 0 to 2 is clamped, so -1 gives the large knob and 5 the small arc. The knob
    // rectangles must stay square, because makeKnob takes the knob's size from the width alone.
    static const KnobMode modes[] = {
        {{0, 0, 144, 144}, {43, 129, 62, 31}, {24, 23, 94, 104}},
        {{3, 25, 100, 100}, {24, 111, 54, 30}, {14, 15, 72, 72}},
        {{2, 30, 47, 47}, {0, 0, 62, 30}, {0, 3, 45, 43}},
    };
    return modes[juce::jlimit (0, 2, mode)];
}

/** The peak readout of a level pair: dB + 3 with one decimal and " dbfs", -97.0 for silence. */
juce::String levelReadout (const std::atomic<float> (&peaks)[2])
{
    // The louder channel counts. A peak of 0.5 gives -6.02 + 3 and reads "-3.0 dbfs"; 1.0 reads
    // "3.0 dbfs". Zero, and the -100 that resetPeaks writes, have no logarithm and take the -97.0
    // branch, which equals the -100 dB floor plus 3.
    const auto v = juce::jmax (peaks[0].load(), peaks[1].load());
    const auto shown = v > 0.0f ? juce::jmax (20.0f * std::log10 (v), -100.0f) + 3.0f : -97.0f;
    return juce::String (shown, 1) + " dbfs";
}

/** The preset box's layout shrunk from its 335 x 25 design to the panel's 300 x 20 place. */
orvane::PresetBox::Layout presetBoxLayout()
{
    orvane::PresetBox::Layout layout;
    layout.comboBox = {0, 0, 203, 0};
    layout.previous = {205, 1, 18, 18};
    layout.next = {230, 1, 18, 18};
    layout.save = {254, 0, 20, 20};
    layout.remove = {279, 0, 20, 20};
    return layout;
}
} // namespace

orvane::MsecUnitTable valueBoxUnits()
{
    orvane::MsecUnitTable table;
    auto percent = orvane::MsecUnits::percentOfRange();
    percent.source = orvane::MsecValueSource::rangeOfNormalised;
    table.units = {orvane::MsecUnits::decibels(), orvane::MsecUnits::hertz(), orvane::MsecUnits::milliseconds(),
                   percent};
    table.fallback = orvane::MsecUnits::oneDecimal();
    // Case decides the text: the output knob's "db" finds the decibel unit, while the "dB" of the
    // other gain knobs falls through to the plain one-decimal text.
    table.ignoreCase = false;
    return table;
}

std::unique_ptr<orvane::RotaryKnobWithTextBox> makeKnob (juce::AudioProcessorValueTreeState& state,
                                                         const juce::String& parameterId, int mode, float minimum,
                                                         float maximum, const juce::String& unit)
{
    const auto& placement = knobMode (mode);

    orvane::RotaryKnobWithTextBox::Options options;
    options.knobStyle = orvane::RotaryKnob::knobForValueBox (knobStrip);
    // Modes 0 and 1 keep the film-strip drawing; the small knob replaces it after the style has
    // been made from the strip.
    if (mode == 2)
        options.knobStyle.drawing = orvane::RotaryKnob::Drawing::vectorArc;
    options.knobStyle.hitArea = orvane::HitArea::fixedArea (placement.hitArea);
    // The travel spans 1.6 pi, or 288 degrees, which leaves a gap of 72 degrees between the two
    // ends.
    options.knobStyle.rotaryRange = orvane::RotaryKnob::RotaryRange{1.2f * juce::MathConstants<float>::pi,
                                                                    2.8f * juce::MathConstants<float>::pi, true};
    // These limits belong to the widget and can differ from the parameter's own range: Drive gets
    // 0 to 100 here, while its parameter runs from 0 to 1.
    options.minValue = minimum;
    options.maxValue = maximum;
    options.box.units = valueBoxUnits();

    auto knob = std::make_unique<orvane::RotaryKnobWithTextBox> (state, parameterId, unit, options);
    knob->knobX = placement.knob.getX();
    knob->knobY = placement.knob.getY();
    knob->knobSize = placement.knob.getWidth();
    knob->textBoxBounds = placement.box;
    knob->getKnob().setColour (juce::Slider::rotarySliderFillColourId,
                               juce::Colour (MazzelAudioProcessorEditor::accentColour));
    return knob;
}

//==============================================================================
MazzelPanel::MazzelPanel (MazzelPlugin& owner)
    : plugin (owner), inputMeter (&owner.meters.inputLevel[0], &owner.meters.inputLevel[1]),
      outputMeter (&owner.meters.outputLevel[0], &owner.meters.outputLevel[1]),
      reductionMeter (&owner.meters.reductionLevel[0], &owner.meters.reductionLevel[1])
{
    for (auto* meter : {&inputMeter, &outputMeter, &reductionMeter})
    {
        meter->setBallistics ({-120.0f, 100.0f, 5});
        meter->barWidthFactor = 0.37f;
        meter->secondBarFactor = 1.0f;
        meter->cornerSize = 8.0f;
        meter->bottomColour = juce::Colours::white;
        meter->topColour = juce::Colours::white;
        // The meters are added hidden. The input meter is shown just below, and applyMeterMode
        // picks one of the other two.
        addChildComponent (*meter);
    }
    reductionMeter.reductionBars = true;
    inputMeter.setVisible (true);

    auto& state = *plugin.state;
    for (const auto* id : {&Ids::Bypass, &Ids::Oversampling, &Ids::LowEnergyOn, &Ids::TruePeak, &Ids::HighEnergyOn,
                           &Ids::DriveOn, &Ids::WidthOn, &Ids::AutoGain})
    {
        orvane::ImageToggleButton::Look look;
        look.style = juce::DrawableButton::ImageFitted;
        switches.emplace_back (*id, std::make_unique<orvane::ImageToggleButton> (state, *id, look));
        addAndMakeVisible (*switches.back().second);
    }

    struct KnobRow
    {
        const juce::String* id;
        int mode;
        float minimum, maximum;
        const char* unit;
    };
    for (const auto& row :
         {KnobRow{&Ids::LowEnergyGain, 1, -6.0f, 6.0f, "dB"}, KnobRow{&Ids::HighEnergyGain, 1, -6.0f, 6.0f, "dB"},
          KnobRow{&Ids::InputGain, 0, -24.0f, 24.0f, "dB"}, KnobRow{&Ids::Drive, 1, 0.0f, 100.0f, "%"},
          KnobRow{&Ids::Width, 1, 0.0f, 100.0f, "%"}, KnobRow{&Ids::OutGain, 2, -24.0f, 0.0f, "db"},
          KnobRow{&Ids::CrossOver, 2, 60.0f, 13000.0f, "hz"}})
    {
        knobs.emplace_back (*row.id, makeKnob (state, *row.id, row.mode, row.minimum, row.maximum, row.unit));
        addAndMakeVisible (*knobs.back().second);
    }

    orvane::GlobalPresetBox::Look look;
    look.backgroundImageName = "DropDownBg";
    presetBox = std::make_unique<orvane::GlobalPresetBox> (state, *plugin.presetManager,
                                                           Parameters::presetParameterIds(), look);
    presetBox->layout = presetBoxLayout();
    addAndMakeVisible (*presetBox);

    background = orvane::getImageNamed ("MazzelBackground");
    outputShownImage = orvane::getImageNamed ("out_gr");
    reductionShownImage = orvane::getImageNamed ("gr_out");

    // After referTo both values share one source, so a write through either reaches this panel's
    // listener. A new listener is not told the value that already stands, hence the direct read
    // and the applyMeterMode call before it is added.
    meterMode.referTo (plugin.meterMode);
    showReduction = static_cast<bool> (meterMode.getValue());
    applyMeterMode();
    meterMode.addListener (this);

    startTimer (16);
}

MazzelPanel::~MazzelPanel()
{
    // The listener goes first: a value change arriving after cancelPendingUpdate could otherwise
    // queue a fresh update for a panel that is being destroyed.
    meterMode.removeListener (this);
    stopTimer();
    cancelPendingUpdate();
}

const orvane::PanelLayout& MazzelPanel::layout()
{
    // Parsed once, on the first call, and then shared by all panels in the process.
    static const auto table = orvane::PanelLayout::parse (MazzelBinaryData::panelTable);
    return table;
}

juce::Component* MazzelPanel::controlNamed (const juce::String& key) const
{
    // Knobs are searched before switches, by exact text. The panel keeps ownership, so the pointer
    // is good only while the panel lives. "Preset" and the meter keys give null.
    for (const auto& [id, knob] : knobs)
        if (id == key)
            return knob.get();
    for (const auto& [id, button] : switches)
        if (id == key)
            return button.get();
    return nullptr;
}

void MazzelPanel::resized()
{
    const auto& table = layout();
    for (auto& [id, knob] : knobs)
        knob->setBounds (table.bounds (id));
    for (auto& [id, button] : switches)
        button->setBounds (table.bounds (id));
    presetBox->setBounds (table.bounds ("Preset"));
    // setBounds calls resized only when the size changes, so this call lays out the box even if
    // its bounds stayed the same.
    presetBox->resized();

    inputMeter.setBounds (table.bounds ("InputMeter"));
    outputMeter.setBounds (table.bounds ("OutputMeter"));
    reductionMeter.setBounds (outputMeter.getBounds());
    // Half a turn about the centre maps the rectangle onto itself, so the reduction meter covers
    // the output meter exactly. The centre is in panel coordinates and has to be taken again
    // whenever the bounds change.
    const auto centre = outputMeter.getBounds().toFloat().getCentre();
    reductionMeter.setTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, centre.x, centre.y));
}

void MazzelPanel::paint (juce::Graphics& g)
{
    if (background.isValid())
    {
        // The larger ratio wins, so the picture covers the whole panel and its surplus is cut off
        // evenly on both sides. A 1000 x 1000 picture on a 500 x 625 panel gets 0.625, becomes 625
        // x 625 and starts at x = -62.5.
        const auto scale = juce::jmax (static_cast<float> (getWidth()) / static_cast<float> (background.getWidth()),
                                       static_cast<float> (getHeight()) / static_cast<float> (background.getHeight()));
        const auto w = static_cast<float> (background.getWidth()) * scale;
        const auto h = static_cast<float> (background.getHeight()) * scale;
        g.drawImage (background, {(static_cast<float> (getWidth()) - w) * 0.5f,
                                  (static_cast<float> (getHeight()) - h) * 0.5f, w, h});
    }
    else
    {
        g.fillAll (juce::Colour (0xFF202020));
    }

    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    g.drawFittedText (inputReadoutText(), {3, 460, 62, 25}, juce::Justification::centred, 1);

    const auto& modeImage = showReduction.load() ? reductionShownImage : outputShownImage;
    // The picture is drawn at half its pixel size: 80 x 80 pixels would fill 40 x 40 units.
    if (modeImage.isValid())
        g.drawImage (modeImage, {446.0f, 128.0f, modeImage.getWidth() * 0.5f, modeImage.getHeight() * 0.5f});

    g.drawFittedText (outputReadoutText(), {436, 460, 62, 25}, juce::Justification::centred, 1);
    g.drawFittedText (reductionReadoutText(), {436, 485, 62, 25}, juce::Justification::centred, 1);
}

juce::String MazzelPanel::inputReadoutText() const
{
    return levelReadout (plugin.meters.inputPeak);
}

juce::String MazzelPanel::outputReadoutText() const
{
    return levelReadout (plugin.meters.outputPeak);
}

juce::String MazzelPanel::reductionReadoutText() const
{
    // These peaks are already in decibels, so no logarithm is taken here, unlike in levelReadout.
    const auto& peaks = plugin.meters.reductionPeak;
    return juce::String (juce::jmax (peaks[0].load(), peaks[1].load()), 1) + " GR";
}

void MazzelPanel::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo (this).getPosition();
    // The click writes just the shared value; showReduction and the visible meter follow through
    // valueChanged.
    if (meterModeArea.contains (p))
        plugin.meterMode = !showReduction.load();
    else if (inputReadoutArea.contains (p))
        MeterBlock::resetPeaks (plugin.meters.inputPeak);
    else if (outputReadoutArea.contains (p))
    {
        MeterBlock::resetPeaks (plugin.meters.outputPeak);
        MeterBlock::resetPeaks (plugin.meters.reductionPeak);
    }
    repaint();
}

void MazzelPanel::valueChanged (juce::Value& value)
{
    // The flag changes at once, so the next paint picks the right picture, while the change of
    // visible components waits for handleAsyncUpdate.
    showReduction = static_cast<bool> (value.getValue());
    triggerAsyncUpdate();
}

void MazzelPanel::handleAsyncUpdate()
{
    applyMeterMode();
}

void MazzelPanel::applyMeterMode()
{
    reductionMeter.setVisible (showReduction.load());
    // Derived from the other meter's state, so exactly one of the two shows in their common place.
    outputMeter.setVisible (!reductionMeter.isVisible());
    // The panel itself paints the mode picture, so swapping the child meters does not redraw it.
    repaint (meterModeArea);
}

void MazzelPanel::timerCallback()
{
    for (auto* meter : {&inputMeter, &outputMeter, &reductionMeter})
        meter->repaint();
    for (const auto& area : {inputReadoutArea, outputReadoutArea})
    {
        // Clipping drops a readout that lies outside the panel, for instance before the panel has
        // a size, so no empty repaint is requested.
        const auto visible = area.getIntersection (getLocalBounds());
        if (!visible.isEmpty())
            repaint (visible);
    }
}
} // namespace mazzel
