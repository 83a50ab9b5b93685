/*
 * Builds the panel, draws its pictures and connects its controls to the parameter tree. Knobs and
 * buttons are handed the tree and a parameter id, while the decade selector does its own press
 * handling, listening and drawing. A press there only writes the parameter; the redraw comes back
 * through parameterChanged, the path a host or preset change takes too. A change on another thread
 * leaves a flag for the panel's timer, so repaints are asked for on the message thread. Positions
 * are in fixed design pixels, and scaling is left to the editor around the panel.
 */
#include "RendavoEditor.h"

#include "RendavoPanelTable.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

namespace rendavo
{
namespace
{
// The bubble gets the panel as its parent, so it is a child component there and not a desktop
// window of its own.
void enablePopup (orvane::RotaryKnob& knob, juce::Component& parent)
{
    knob.setPopupDisplayEnabled (true, true, &parent, RendavoPanel::popupTimeoutMilliseconds);
}
} // namespace

//==============================================================================
RendavoPanel::DecadeComponent::DecadeComponent (juce::AudioProcessorValueTreeState& tree) : valueTree (tree)
{
    for (int i = 0; i < 4; ++i)
    {
        frames[static_cast<size_t> (i)] = orvane::getImageNamed ("Frame00" + juce::String (i));
        labels[static_cast<size_t> (i)] = orvane::getImageNamed ("text" + juce::String (50 + 10 * i));
    }
    decadeParameter = valueTree.getParameter (ParameterIds::DecadeSelection);
    valueTree.addParameterListener (ParameterIds::DecadeSelection, this);
}

RendavoPanel::DecadeComponent::~DecadeComponent()
{
    // Parameter changes can arrive on any thread, so the listener is removed before the members it
    // touches are destroyed.
    valueTree.removeParameterListener (ParameterIds::DecadeSelection, this);
}

// getValue is normalised, so it is first converted back to the range 0 to 3: 0.667 becomes about
// 2.0 and rounds to 2. A missing parameter also gives -1, and paint then draws nothing.
int RendavoPanel::DecadeComponent::shownDecade() const noexcept
{
    if (decadeParameter == nullptr)
        return -1;
    const auto decade = juce::roundToInt (decadeParameter->convertFrom0to1 (decadeParameter->getValue()));
    return decade >= 0 && decade < 4 ? decade : -1;
}

void RendavoPanel::DecadeComponent::paint (juce::Graphics& g)
{
    const auto decade = shownDecade();
    if (decade < 0)
        return;
    const auto fill = juce::RectanglePlacement (juce::RectanglePlacement::fillDestination);
    g.drawImageWithin (frames[static_cast<size_t> (decade)], 0, 0, getWidth(), getHeight(), fill);
    g.drawImageWithin (labels[static_cast<size_t> (decade)], labelX, labelY, labelWidth, labelHeight, fill);
}

int RendavoPanel::DecadeComponent::decadeAt (juce::Point<int> p) noexcept
{
    if (p.x < stripLeft || p.x > stripRight || p.y < stripTop || p.y > stripBottom)
        return -1;
    // Searching from the lowest band upwards lets the first top at or above the point win: y = 95
    // fails 124, passes 92 and gives 2. The strip check has already ruled out y less than 28, the
    // first band's top.
    for (int band = 3; band >= 0; --band)
        if (p.y >= bandTops[static_cast<size_t> (band)])
            return band;
    return -1;
}

void RendavoPanel::DecadeComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto decade = decadeAt (event.getPosition());
    if (decade < 0 || decadeParameter == nullptr)
        return;
    decadeParameter->beginChangeGesture();
    // The call takes a normalised value, so decade 2 is sent as 2/3. No repaint is asked for here
    // because parameterChanged does that.
    decadeParameter->setValueNotifyingHost (decadeParameter->convertTo0to1 (static_cast<float> (decade)));
    decadeParameter->endChangeGesture();
}

void RendavoPanel::DecadeComponent::parameterChanged (const juce::String&, float)
{
    // Components may be repainted only from the message thread. Several changes elsewhere between
    // two ticks end in one repaint.
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
    else
        changedElsewhere.store (true);
}

void RendavoPanel::DecadeComponent::repaintIfChanged()
{
    // Reading and clearing in one step keeps a change that lands just afterwards for the next
    // tick.
    if (changedElsewhere.exchange (false))
        repaint();
}

//==============================================================================
const orvane::PanelLayout& RendavoPanel::layout()
{
    static const auto table = orvane::PanelLayout::parse (RendavoBinaryData::panelTable);
    return table;
}

juce::StringArray RendavoPanel::presetParameterIds()
{
    // Bypass is left out, so the preset bar is not given it as part of a preset.
    return {ParameterIds::AutoGain,   ParameterIds::InGain,          ParameterIds::CompressorMix,
            ParameterIds::OutGain,    ParameterIds::DecadeSelection, ParameterIds::BlendAmount,
            ParameterIds::NoiseAmount};
}

RendavoPanel::RendavoPanel (RendavoAudioProcessor& processor)
    : RendavoPanel (processor.getValueTreeState(), processor.getPresetManager(), processor.getLevels().data())
{
}

RendavoPanel::RendavoPanel (juce::AudioProcessorValueTreeState& state, PresetManager& presetManager,
                            std::atomic<float>* levels)
    : background (orvane::getImageNamed ("Rendavo - GUI2")), autoGainLabel (orvane::getImageNamed ("AutoGain")),
      bypassButton (state, ParameterIds::Bypass), autoGainButton (state, ParameterIds::AutoGain),
      inGainKnob (state, ParameterIds::InGain, 1), outGainKnob (state, ParameterIds::OutGain, 1),
      compressorMixKnob (state, ParameterIds::CompressorMix, 1), decadeComponent (state),
      blendKnob (state, ParameterIds::BlendAmount, 0), noiseKnob (state, ParameterIds::NoiseAmount, 0),
      inputMeter (&levels[0], &levels[1]), outputMeter (&levels[2], &levels[3]),
      presetBox (state, presetManager, presetParameterIds())
{
    for (auto* child : std::initializer_list<juce::Component*>{
             &bypassButton, &autoGainButton, &inGainKnob, &outGainKnob, &compressorMixKnob, &decadeComponent,
             &blendKnob, &noiseKnob, &inputMeter, &outputMeter, &presetBox})
        addAndMakeVisible (child);

    for (auto* knob : {&inGainKnob, &outGainKnob, &compressorMixKnob, &blendKnob, &noiseKnob})
    {
        enablePopup (*knob, *this);
        knob->setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::royalblue);
        knob->setColour (juce::Slider::thumbColourId, juce::Colours::royalblue);
    }
    startTimer (timerMilliseconds);
}

RendavoPanel::~RendavoPanel()
{
    stopTimer();
}

void RendavoPanel::paint (juce::Graphics& g)
{
    const auto fill = juce::RectanglePlacement (juce::RectanglePlacement::fillDestination);
    g.drawImageWithin (background, 0, 0, getWidth(), getHeight(), fill);
    // The halving is in whole pixels: a picture 81 wide is drawn 40 wide. The position is fixed
    // here and does not come from the panel table.
    g.drawImageWithin (autoGainLabel, 336, 99, autoGainLabel.getWidth() / 2, autoGainLabel.getHeight() / 2, fill);
}

void RendavoPanel::resized()
{
    const auto& table = layout();
    bypassButton.setBounds (table.bounds ("Bypass"));
    autoGainButton.setBounds (table.bounds ("AutoGain"));
    inGainKnob.setBounds (table.bounds ("InGain"));
    outGainKnob.setBounds (table.bounds ("OutGain"));
    compressorMixKnob.setBounds (table.bounds ("CompressorMix"));
    decadeComponent.setBounds (table.bounds ("DecadeSelection"));
    presetBox.setBounds (table.bounds ("PresetBox"));
    inputMeter.setBounds (table.bounds ("InputMeter"));
    outputMeter.setBounds (table.bounds ("OutputMeter"));
    noiseKnob.setBounds (table.bounds ("NoiseAmount"));
    blendKnob.setBounds (table.bounds ("BlendAmount"));
}

void RendavoPanel::timerCallback()
{
    // The meters are redrawn on every tick, since nothing here tells the panel that a level has
    // changed; the selector is redrawn only when flagged.
    inputMeter.repaint();
    outputMeter.repaint();
    decadeComponent.repaintIfChanged();
}

//==============================================================================
RendavoAudioProcessorEditor::RendavoAudioProcessorEditor (RendavoAudioProcessor& owner)
    : ScaledPanelEditor (owner, owner.getEditorColour(), RendavoAudioProcessor::designWidth,
                         RendavoAudioProcessor::designHeight, orvane::CustomLookAndFeel::Options{true, false})
{
}
} // namespace rendavo
