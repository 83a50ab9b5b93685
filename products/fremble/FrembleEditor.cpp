/*
 * Builds the Fremble panel: creates the controls on the parameter state, places them and paints
 * the background behind them. resized walks the rows of layout::panelControls, gets each row's
 * control from controlNamed and its rectangle from the parsed panel table. Upright faders are
 * horizontal sliders turned by a transform, so their bounds are worked out backwards from where
 * they should appear. A timer repaints the two meters.
 */
#include "FrembleEditor.h"

#include "FrembleLayout.h"
#include "FremblePanelTable.h"
#include "FrembleParameters.h"

#include "framework/core/ResourceIndex.h"

#include <iterator>

namespace fremble
{
namespace
{
orvane::ImageToggleButton::Look ledLook()
{
    orvane::ImageToggleButton::Look look;
    look.offImageName = "ledOff";
    look.onImageName = "ledOn";
    look.style = juce::DrawableButton::ImageFitted;
    look.edgeIndent = 3;
    return look;
}

std::unique_ptr<orvane::RotaryKnobWithTextBox> amountKnob (juce::AudioProcessorValueTreeState& state,
                                                           const juce::Identifier& id)
{
    orvane::RotaryKnobWithTextBox::Options options;
    options.knobStyle = orvane::RotaryKnob::knobForValueBox ("knob");
    return std::make_unique<orvane::RotaryKnobWithTextBox> (state, id.toString(), "%", options);
}
} // namespace

MainPanel::MainPanel (ReverbCore& core)
    : OrvaneMainPanel (core), presetBox (*core.state, *core.presetManager, presetParameterIds())
{
    const auto& ids = parameterIds();
    auto& state = *core.state;

    // Both meters get identical settings; equal bottom and top colours make the bar one plain
    // colour.
    for (auto* meter : {&inputMeter, &outputMeter})
    {
        meter->barWidthFactor = 0.37f;
        meter->secondBarFactor = 0.91f;
        meter->bottomColour = meter->topColour = juce::Colour (0xFFFD69D0);
        meter->peakColour = juce::Colour (0xFFFAFA96);
        meter->setBallistics ({-120.0f, 100.0f, 5});
    }

    presetBox.layout.comboBox = {22, 0, 205, 0};
    background = orvane::getImageNamed ("background");

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);

    // Ownership passes to the member before the control is shown. The component ID is the
    // parameter's id, whereas controlNamed searches by the row names of the layout table.
    const auto add = [this] (auto& control, auto created, const juce::Identifier& id)
    {
        control = std::move (created);
        control->setComponentID (id.toString());
        addAndMakeVisible (*control);
    };
    // Shows the value bubble both while dragging and on hover. The panel is the bubble's parent,
    // so the bubble is drawn inside the panel and scales with it.
    const auto popupOnPanel = [this] (juce::Slider& slider)
    { slider.setPopupDisplayEnabled (true, true, this, orvane::PlainKnob::popupHoverTimeoutMs); };

    using orvane::ImageToggleButton;
    add (reverbAmountKnob, amountKnob (state, ids.reverbAmount), ids.reverbAmount);
    add (loFiAmountKnob, amountKnob (state, ids.loFiAmount), ids.loFiAmount);
    add (compressorAmountKnob, amountKnob (state, ids.compressorAmount), ids.compressorAmount);
    add (blendKnob, std::make_unique<orvane::PlainKnob> (state, ids.blend.toString()), ids.blend);
    // The bubble is for controls without a value box; the three amount knobs above show their
    // value in their own text box.
    popupOnPanel (*blendKnob);
    add (widthKnob, std::make_unique<orvane::PlainKnob> (state, ids.width.toString()), ids.width);
    popupOnPanel (*widthKnob);
    add (bypassButton, std::make_unique<ImageToggleButton> (state, ids.bypass.toString(), ledLook()), ids.bypass);
    add (reverbOnButton, std::make_unique<ImageToggleButton> (state, ids.reverbOn.toString(), ledLook()), ids.reverbOn);
    add (autoGainButton, std::make_unique<ImageToggleButton> (state, ids.autoGain.toString(), ledLook()), ids.autoGain);
    add (loFiOnButton, std::make_unique<ImageToggleButton> (state, ids.loFiOn.toString(), ledLook()), ids.loFiOn);
    add (compressorOnButton, std::make_unique<ImageToggleButton> (state, ids.compressorOn.toString(), ledLook()),
         ids.compressorOn);
    add (inGainSlider, std::make_unique<orvane::SimpleHorizontalSlider> (state, ids.inGain.toString()), ids.inGain);
    popupOnPanel (*inGainSlider);
    add (outGainSlider, std::make_unique<orvane::SimpleHorizontalSlider> (state, ids.outGain.toString()), ids.outGain);
    popupOnPanel (*outGainSlider);
    add (springButton, std::make_unique<ImageToggleButton> (state, ids.spring.toString(), ledLook()), ids.spring);
    add (plateButton, std::make_unique<ImageToggleButton> (state, ids.plate.toString(), ledLook()), ids.plate);

    // Clicking either turns it on and the other off; clicking the one that is on leaves it on.
    springButton->setRadioGroupId (reverbTypeRadioGroup);
    // A radio group acts among children of one parent, so both buttons must stay direct children
    // of the panel. Each is still bound to its own parameter.
    plateButton->setRadioGroupId (reverbTypeRadioGroup);

    addAndMakeVisible (presetBox);
    startTimer (50);
}

MainPanel::~MainPanel()
{
    // Ends the ticks while the meters they repaint still exist; members are destroyed after this
    // body.
    stopTimer();
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed on the first call; later calls and further panels reuse the same table.
    static const auto table = orvane::PanelLayout::parse (FrembleBinaryData::panelTable);
    return table;
}

// A quarter turn anticlockwise about the origin takes (x, y) to (y, -x), and the shift then gives
// (y + 5, 29 - x). The slider's left end therefore appears at the bottom and its right end at the
// top.
juce::AffineTransform MainPanel::uprightTransform() noexcept
{
    return juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (5.0f, 29.0f);
}

// Undoes uprightTransform: takes the rectangle wanted on the panel and gives the bounds to set
// before turning, with width and height swapped. Shown {20, 100, 30, 200} gives {-271, 15, 200,
// 30}: x = -271 appears at y = 300, the bottom edge, and y = 15 at x = 20, the left edge. The
// constants 5 and 29 must match those in the transform.
juce::Rectangle<int> MainPanel::uprightBoundsFor (juce::Rectangle<int> shown) noexcept
{
    // (x, y) shows at (y + 5, 29 - x).
    return {29 - shown.getBottom(), shown.getX() - 5, shown.getHeight(), shown.getWidth()};
}

juce::Component* MainPanel::controlNamed (const char* name)
{
    // Entry i belongs to row i of layout::panelControls. The array is rebuilt on each call from
    // the current members, so a pointer is null until the constructor has created its control.
    juce::Component* const controls[] = {&inputMeter,         &outputMeter,
                                         reverbAmountKnob.get(), loFiAmountKnob.get(),
                                         compressorAmountKnob.get(), blendKnob.get(),
                                         widthKnob.get(),      bypassButton.get(),
                                         reverbOnButton.get(), autoGainButton.get(),
                                         loFiOnButton.get(),   compressorOnButton.get(),
                                         inGainSlider.get(),   outGainSlider.get(),
                                         springButton.get(),   plateButton.get(),
                                         &presetBox};
    // This compares only the counts; the order has to be kept by hand when a row is added or
    // moved, or controls would land in each other's places.
    static_assert (std::size (controls) == std::size (layout::panelControls), "one control per row, in row order");
    for (size_t i = 0; i < std::size (controls); ++i)
        if (juce::String (layout::panelControls[i].name) == name)
            return controls[i];
    // Reached when no row has that name.
    return nullptr;
}

void MainPanel::resized()
{
    // The panel size is declared both in the layout and in the class; a change to just one stops
    // the build here.
    static_assert (layout::panelWidth == designWidth && layout::panelHeight == designHeight);
    for (const auto& row : layout::panelControls)
    {
        // The names come from the very table controlNamed searches, so each row finds an entry,
        // and the constructor has filled them all.
        auto* control = controlNamed (row.name);
        // The rectangle as it should appear on the panel, before any turning is allowed for.
        const auto shown = layout().bounds (row.name);
        if (row.kind == layout::ControlKind::uprightSlider)
        {
            // The bounds are meant for use with this transform, so the two belong together; the
            // continue keeps the plain setBounds below from replacing them.
            control->setTransform (uprightTransform());
            control->setBounds (uprightBoundsFor (shown));
            continue;
        }
        // Only a knob widget taller than it is wide gets its own text box place. It is assigned
        // before setBounds, so it is already there when a size change calls the knob's resized.
        if (row.kind == layout::ControlKind::valueBoxKnob && shown.getHeight() > shown.getWidth())
            if (auto* knob = dynamic_cast<orvane::RotaryKnobWithTextBox*> (control))
                knob->textBoxBounds = {50, 166, 52, 31}; // under the knob, in the taller widget
        control->setBounds (shown);
    }
}

void MainPanel::paint (juce::Graphics& g)
{
    // Also keeps the divisions below from using the zero width and height of an invalid image.
    if (!background.isValid())
        return;
    // The larger ratio fills the panel without distortion and lets the other dimension overhang
    // equally on both sides. For example, a 500 x 200 picture on a 1000 x 500 panel has ratios 2
    // and 2.5, so it is drawn 1250 x 500 from x = -125.
    const auto scale = juce::jmax (getWidth() / static_cast<float> (background.getWidth()),
                                   getHeight() / static_cast<float> (background.getHeight()));
    const auto width = background.getWidth() * scale, height = background.getHeight() * scale;
    g.drawImage (background, {(getWidth() - width) * 0.5f, (getHeight() - height) * 0.5f, width, height});
}

// Requests a redraw of the meters alone, not of the whole panel.
void MainPanel::timerCallback()
{
    inputMeter.repaint();
    outputMeter.repaint();
}

//==============================================================================
FrembleReverbAudioProcessorEditor::FrembleReverbAudioProcessorEditor (FrembleReverbAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour), MainPanel::designWidth, MainPanel::designHeight)
{
}
} // namespace fremble
