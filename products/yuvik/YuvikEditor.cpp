/*
 * Builds and draws the 500 x 625 panel: controls are bound to the parameter tree by ID, while
 * meters, readouts and needle show values owned elsewhere and reached through references. A 50 ms
 * timer requests a repaint of the live area, and paint loads the shared levels, formats them and
 * steps the needle, so drawing itself drives the needle's motion. The gain reduction in dB passes
 * through a piecewise-linear map to a fraction of a turn, then a smoother, then a rotation. A mode
 * press only writes the parameter; the selector's repaint comes back through its listener.
 */
#include "YuvikEditor.h"

#include "YuvikPanelTable.h"

#include "framework/core/ResourceIndex.h"

#include <cmath>
#include <sstream>

namespace yuvik
{
namespace
{
// Taken from the editor class, so knob rings and meters stay in step with the frame's colour.
constexpr juce::uint32 accent = YuvikAudioProcessorEditor::accentColour;

float toDb (float level, float floorDb) noexcept
{
    // Zero, a negative level or not a number fails the comparison and gets the floor, so log10
    // never sees it. A level of 0.5 gives about -6.02 dB.
    return level > 0.0f ? juce::jmax (20.0f * std::log10 (level), floorDb) : floorDb;
}
} // namespace

//==============================================================================
int needlePositionFor (float g) noexcept
{
    if (!(g < 0.0f)) // 0 dB and above, or not a number
        return 543;
    // Each test relies on the ones before it having failed, so the order must run from shallow to
    // deep. Segments meet at their boundaries: -1 dB falls to the next line and gives 1 * 13 + 519
    // = 532. The cast drops the fraction, so -1.5 dB gives 525.5 and returns 525.
    if (g > -1.0f) return (int) ((g + 1.0f) * 11.0f + 532.0f);
    if (g > -2.0f) return (int) ((g + 2.0f) * 13.0f + 519.0f);
    if (g > -2.5f) return (int) (((g + 2.5f) * 6.0f) * 2.0f + 513.0f);
    if (g > -3.0f) return (int) (((g + 3.0f) * 7.0f) * 2.0f + 506.0f);
    if (g > -5.0f) return (int) ((g + 5.0f) * 16.0f * 0.5f + 490.0f);
    if (g > -7.0f) return (int) ((g + 7.0f) * 18.0f * 0.5f + 472.0f);
    if (g > -10.0f) return (int) (((g + 10.0f) * 17.0f) / 3.0f + 455.0f);
    // -15 dB gives 5 * 31 / 10 + 424 = 439.5, returned as 439. These 10 dB move the needle by 31
    // thousandths, while the first dB below 0 alone moves it by 11.
    if (g > -20.0f) return (int) (((g + 20.0f) * 31.0f) / 10.0f + 424.0f);
    return 424;
}

void NeedleBallistics::reset (float gainReductionDb) noexcept
{
    // The needle swings in over the first ten paints from the reading at opening, taken as a
    // position of at most one turn: a reduction (below 0 dB) or no number starts from rest at 0.
    const auto start = std::isfinite (gainReductionDb) ? juce::jlimit (0.0f, 1.0f, gainReductionDb) : 0.0f;
    smoother.reset (stepsToTarget);
    smoother.setCurrentAndTargetValue (start);
    // Must match the smoother's current value, because next() chooses between gliding and jumping
    // by comparing against it.
    previous = start;
}

float NeedleBallistics::next (float gainReductionDb) noexcept
{
    // Thousandths of a turn become turns, 543 giving 0.543. Positions fall as the reduction
    // deepens, so a target above the previous position is a recovery, or the swing-in from rest.
    const auto target = (float) needlePositionFor (gainReductionDb) * 0.001f;
    float taken;
    if (target > previous)
    {
        // An unchanged target leaves a running glide alone; a changed one starts ten new steps
        // from the current position. From rest at 0 with no reduction, the first call returns
        // 0.0543 and the tenth 0.543.
        smoother.setTargetValue (target);
        taken = smoother.getNextValue();
    }
    else
    {
        // Moves current and target together, which ends any glide under way and makes the next
        // recovery start from here.
        smoother.setCurrentAndTargetValue (target);
        taken = target;
    }
    previous = taken;
    return taken;
}

//==============================================================================
orvane::ImageToggleButton::Look switchLook()
{
    orvane::ImageToggleButton::Look look;
    look.offImageName = "LED OFF";
    look.onImageName = "LED ON";
    look.style = juce::DrawableButton::ImageFitted;
    look.ignoresCtrlPress = true;
    return look;
}

orvane::RotaryKnob::Style knobStyle (int mode)
{
    orvane::RotaryKnob::Style style;
    if (mode == 1 || mode == 2)
    {
        style.imageName = mode == 1 ? "knob LEFT" : "knob RIGHT";
        style.frameCount = 121;
        style.squareSource = false;
    }
    else
    {
        style.drawing = orvane::RotaryKnob::Drawing::vectorArc;
        style.ringColour = juce::Colour (accent).brighter (0.6f);
        style.trackColour = juce::Colour (0xFF191919);
    }
    style.popupDisplay = false;
    // The sweep is 1.6 pi, or 288 degrees, symmetrical about 2 pi.
    style.rotaryRange = orvane::RotaryKnob::RotaryRange{1.2f * juce::MathConstants<float>::pi,
                                                        2.8f * juce::MathConstants<float>::pi, true};
    return style;
}

//==============================================================================
ModeSelector::ModeSelector (juce::AudioProcessorValueTreeState& tree)
{
    for (size_t i = 0; i < images.size(); ++i)
        images[i] = orvane::getImageNamed ("Frame " + juce::String ((int) i + 1));
    parameter = tree.getParameter (parameterIds().mode.toString());
    if (parameter != nullptr)
        parameter->addListener (this);
    setComponentID (parameterIds().mode.toString());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ModeSelector::~ModeSelector()
{
    // The listener goes before the pending update is cancelled; in the other order a parameter
    // change in between could queue an update for an object being destroyed.
    if (parameter != nullptr)
        parameter->removeListener (this);
    cancelPendingUpdate();
}

int ModeSelector::choiceAtHeight (int y) noexcept
{
    // Both ends of a band are inclusive and the bands adjoin, so 52 gives 0 and 53 gives 1. The
    // heights are fixed pixels and do not scale with the component.
    if (y >= 24 && y <= 52) return 0;
    if (y >= 53 && y <= 80) return 1;
    if (y >= 81 && y <= 107) return 2;
    if (y >= 108 && y <= 135) return 3;
    return -1;
}

void ModeSelector::mouseDown (const juce::MouseEvent& event)
{
    const auto choice = choiceAtHeight (event.getPosition().getY());
    if (choice < 0 || parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    // The setter expects a normalised value, so the plain choice is converted first. The
    // surrounding gesture lets the host treat the press as one edit.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) choice));
    parameter->endChangeGesture();
}

void ModeSelector::paint (juce::Graphics& g)
{
    if (parameter == nullptr)
        return;
    // Rounded rather than cut off, since a choice converted back from its normalised float may
    // land just below the whole number: 1.9999 must still select picture 2.
    const auto index = (int) std::lround (parameter->convertFrom0to1 (parameter->getValue()));
    if (index >= 0 && index < (int) images.size())
        g.drawImage (images[(size_t) index], getLocalBounds().toFloat());
}

//==============================================================================
VUMeter::VUMeter (const std::atomic<float>* shown, const std::atomic<float>* left, const std::atomic<float>* right)
    : orvane::VUMeter (left, right, shown)
{
    solidBars = true;
    topColour = outlineColour = juce::Colour (accent);
    barWidthFactor = 0.37f;
    secondBarFactor = 1.0f;
    cornerSize = 8.0f;
    outlineCornerSize = 5.0f;
    setBallistics ({-120.0f, 100.0f, 5});
}

//==============================================================================
YuvikPanel::YuvikPanel (YuvikPlugin& plugin)
    : YuvikPanel (*plugin.state, *plugin.presetManager, plugin.meterState, plugin.morphedValues, plugin.gainReduction)
{
}

// The references are kept, so what they refer to must outlive the panel. resized() dereferences
// every child without a check, so all of them must be created here, before the panel is given a
// size.
YuvikPanel::YuvikPanel (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& presets,
                        VUMeterState& meters, MorphedValues& morphed, juce::Atomic<float>& reduction)
    : state (tree), meterState (meters), morphedValues (morphed), gainReduction (reduction)
{
    const auto& ids = parameterIds();
    presetBox = std::make_unique<orvane::GlobalPresetBox> (tree, presets, presetParameterIds());
    inputMeter = std::make_unique<VUMeter> (&meters.inputShown, &meters.inputLeft, &meters.inputRight);
    outputMeter = std::make_unique<VUMeter> (&meters.outputShown, &meters.outputLeft, &meters.outputRight);

    background = orvane::getImageNamed ("FINAL body yuvik");
    needleImage = orvane::getImageNamed ("needle");
    blendWidthImage = orvane::getImageNamed ("BlendWidth");
    fastSlowImage = orvane::getImageNamed ("FastSlow");
    // Added first, so it lies behind the other children wherever they overlap.
    addAndMakeVisible (*presetBox);

    // The member keeps ownership: adding a child by reference does not pass it to the parent.
    const auto add = [this] (auto& control, auto created)
    {
        control = std::move (created);
        addAndMakeVisible (*control);
    };
    // Here mode selects the artwork in knobStyle; it is not the value of the mode parameter.
    const auto knob = [this, &tree] (const juce::Identifier& id, int mode)
    {
        auto created = std::make_unique<orvane::RotaryKnob> (tree, id.toString(), knobStyle (mode));
        created->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        created->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        created->setComponentID (id.toString());
        return orvane::withValuePopupOn (std::move (created), *this);
    };
    add (bypassSwitch, std::make_unique<orvane::ImageToggleButton> (tree, ids.bypass.toString(), switchLook()));
    add (autoGainSwitch, std::make_unique<orvane::ImageToggleButton> (tree, ids.autoGain.toString(), switchLook()));
    add (inGainKnob, knob (ids.inGain, 1));
    add (outGainKnob, knob (ids.outGain, 2));
    add (speedKnob, knob (ids.speed, 1));
    add (ratioKnob, knob (ids.ratio, 2));
    add (blendKnob, knob (ids.blendAmount, 0));
    add (widthKnob, knob (ids.width, 0));

    add (modeSelector, std::make_unique<ModeSelector> (tree));
    addAndMakeVisible (*inputMeter);
    addAndMakeVisible (*outputMeter);

    // The slider's own value is ignored, because the same knob position gives a different ratio in
    // each mode's table. The text shows the published setting instead.
    ratioKnob->textFromValueFunction = [this] (double) { return ratioText (morphedValues.ratio.load()); };
    speedKnob->textFromValueFunction = [this] (double)
    { return speedText (morphedValues.attackMs.load(), morphedValues.releaseMs.load()); };

    needle.reset (gainReduction.get());
    startTimer (50);
}

YuvikPanel::~YuvikPanel()
{
    // The timer stops before any child goes. The children are released while the panel's members
    // still exist, since the text functions of two knobs capture this.
    stopTimer();
    widthKnob.reset();
    blendKnob.reset();
    outputMeter.reset();
    inputMeter.reset();
    presetBox.reset();
    modeSelector.reset();
    ratioKnob.reset();
    speedKnob.reset();
    outGainKnob.reset();
    inGainKnob.reset();
    autoGainSwitch.reset();
    bypassSwitch.reset();
}

const orvane::PanelLayout& YuvikPanel::layout()
{
    // Parsed once, on the first call; the returned reference stays valid afterwards.
    static const auto table = orvane::PanelLayout::parse (YuvikBinaryData::panelTable);
    return table;
}

juce::String YuvikPanel::speedText (float attackMs, float releaseMs)
{
    const auto whole = [] (float value)
    {
        // Cuts at the decimal point instead of rounding: 12.75 reads "12". Text without a point,
        // such as "20", is kept whole.
        std::ostringstream text;
        text << static_cast<double> (value);
        return juce::String (text.str()).upToFirstOccurrenceOf (".", false, false);
    };
    return "Attack: " + whole (attackMs) + " | Release: " + whole (releaseMs);
}

juce::String YuvikPanel::ratioText (float ratio)
{
    return "Ratio: " + juce::String (ratio, 1);
}

juce::String YuvikPanel::readoutText (float level)
{
    // A level of 0.5 is about -6.02 dB and reads "-3.0 dB"; a level of 1.0 reads "3.0 dB".
    const auto shown = toDb (level, -100.0f) + 3.0f;
    return shown > -100.0f ? juce::String (shown, 1) + " dB" : juce::String();
}

void YuvikPanel::resized()
{
    const auto& panel = layout();
    bypassSwitch->setBounds (panel.bounds ("Bypass"));
    autoGainSwitch->setBounds (panel.bounds ("AutoGain"));
    inGainKnob->setBounds (panel.bounds ("InGain"));
    outGainKnob->setBounds (panel.bounds ("OutGain"));
    speedKnob->setBounds (panel.bounds ("Speed"));
    ratioKnob->setBounds (panel.bounds ("Ratio"));
    modeSelector->setBounds (panel.bounds ("Mode"));
    blendKnob->setBounds (panel.bounds ("BlendAmount"));
    widthKnob->setBounds (panel.bounds ("Width"));
    inputMeter->setBounds (panel.bounds ("InputMeter"));
    outputMeter->setBounds (panel.bounds ("OutputMeter"));
    presetBox->setBounds (panel.bounds ("Preset"));

    inputReadout = {3, 460, 62, 50};
    outputReadout = {436, 460, 62, 80};
    // The two readouts alone span x 3 to 498 and y 460 to 540. The needle window starts higher, at
    // y 427, so it is covered there only as far as the meters' bounds extend the area.
    repaintArea = inputReadout.getUnion (outputReadout);
    for (auto* meter : {inputMeter.get(), outputMeter.get()})
        if (meter->getWidth() > 0 && meter->getHeight() > 0)
            repaintArea = repaintArea.getUnion (meter->getBounds());
}

void YuvikPanel::timerCallback()
{
    // The area is empty until resized() has run, and then no repaint is requested.
    const auto area = repaintArea.getIntersection (getLocalBounds());
    if (!area.isEmpty())
        repaint (area);
}

void YuvikPanel::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    if (background.isValid())
        g.drawImage (background, {0.0f, 0.0f, width, height});
    if (blendWidthImage.isValid())
        g.drawImage (blendWidthImage, {111.0f, 564.0f, 274.0f, 42.0f});
    if (fastSlowImage.isValid())
        g.drawImage (fastSlowImage, {134.0f, 257.0f, 100.0f, 57.0f});

    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    for (const auto& [level, area] : {std::pair{meterState.inputShown.load(), inputReadout},
                                      std::pair{meterState.outputShown.load(), outputReadout}})
    {
        const auto text = readoutText (level);
        // Both areas start at y 460, and limiting them to 25 pixels puts the two texts on one line
        // despite their different heights.
        if (text.isNotEmpty())
            g.drawFittedText (text, area.withHeight (juce::jmin (25, area.getHeight())), juce::Justification::centred, 1);
    }

    // Call this exactly once per paint: each call is one step of the glide, so a repaint from
    // another cause also advances it. At one paint per 50 ms, ten steps take half a second.
    const auto position = needle.next (gainReduction.get());
    // Turns to radians: 0.543 is about 195.5 degrees and 0.424 about 152.6, so the full travel is
    // about 43 degrees.
    const auto angle = position * 6.2831855f;
    {
        // Restores the clip at the end of this block; otherwise the labels below, at y 136, would
        // fall outside the needle window and vanish.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (88, 427, 133, 60);
        if (needleImage.isValid())
            g.drawImageTransformed (needleImage, juce::AffineTransform::verticalFlip (height)
                                                     .translated (0.0f, -360.0f)
                                                     .rotated (angle)
                                                     .translated (293.0f, 975.0f)
                                                     .scaled (0.6f));
    }

    g.setColour (juce::Colours::white);
    g.setFont (16.0f);
    g.drawFittedText ("IN", {19, 136, 30, 30}, juce::Justification::centred, 1);
    g.drawFittedText ("OUT", {455, 136, 30, 30}, juce::Justification::centred, 1);
}

//==============================================================================
YuvikAudioProcessorEditor::YuvikAudioProcessorEditor (YuvikAudioProcessor& owner)
    : ProductFrameEditor (owner, juce::Colour (accentColour))
{
}

juce::AudioProcessorEditor* YuvikAudioProcessor::createEditor()
{
    // The caller takes ownership of the returned editor.
    return new YuvikAudioProcessorEditor (*this);
}
} // namespace yuvik
