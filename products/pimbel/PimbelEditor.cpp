/*
 * Builds the plug-in window's widgets, places them from a layout table embedded as binary data and
 * keeps them moving. The editor owns one panel, which is laid out at the design size and scaled as
 * a whole when the window is resized. Controls created through add() are placed by key, so a key
 * has to match its entry in the table. A change of echo mode passes through an asynchronous update
 * to the repeat-rate knob's text, while a timer drives the switch animation and the meter
 * repaints.
 */
#include "PimbelEditor.h"

#include "PimbelBinaryData.h"
#include "PimbelPanelTable.h"
#include "PimbelParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"
#include "framework/ui/kit/PanelLayout.h"

namespace pimbel
{
namespace
{
// The table is parsed on the first call and then shared by every panel in the process, so it stays
// read-only.
const orvane::PanelLayout& panelTable()
{
    static const auto table = orvane::PanelLayout::parse (PimbelBinaryData::panelTable);
    return table;
}

constexpr juce::uint32 trackColour = 0xFFF92A70;

// The parameter ID doubles as the component ID, here and in slider() and toggle(); the panel's own
// lookups use the separate layout keys instead.
std::unique_ptr<orvane::RotaryKnob> knob (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    orvane::RotaryKnob::Style style;
    style.imageName = "PimbelKnob";
    style.frameCount = 128;
    auto k = std::make_unique<orvane::RotaryKnob> (state, id, style);
    k->setComponentID (id);
    k->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::white);
    return k;
}

std::unique_ptr<orvane::SimpleHorizontalSlider> slider (juce::AudioProcessorValueTreeState& state,
                                                        const juce::String& id, int mode)
{
    auto s = std::make_unique<orvane::SimpleHorizontalSlider> (state, id, "HorizontalSliderThumb");
    auto& look = s->getSliderLookAndFeel();
    look.thumbShare = 0.5f;
    look.thumbTop = 0;
    // Mode 0 fills the track with the accent colour; any other mode makes the fill fully
    // transparent, as for OUTGAIN.
    look.trackFill = mode == 0 ? juce::Colour (trackColour) : juce::Colour (0x00000000);
    s->setComponentID (id);
    return s;
}

std::unique_ptr<orvane::ImageToggleButton> toggle (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                                   int style)
{
    orvane::ImageToggleButton::Look look;
    look.style = juce::DrawableButton::ImageFitted;
    look.edgeIndent = 0;
    // Style 0 is the footswitch; any other style is an LED that shows nothing while off.
    look.offImageName = style == 0 ? "PimbelButtonOff" : "";
    look.onImageName = style == 0 ? "PimbelButtonOn" : "RoundLed";
    auto button = std::make_unique<orvane::ImageToggleButton> (state, id, look);
    button->setComponentID (id);
    return button;
}

/** The repeat times of the modes at RepeatRate 0 and 1 (ms); the last row for any other mode. */
constexpr std::array<std::array<double, 2>, 7> repeatTimes{{{182.0, 65.0},
                                                            {551.0, 130.0},
                                                            {752.0, 193.0},
                                                            {238.0, 66.0},
                                                            {415.0, 141.0},
                                                            {522.0, 142.5},
                                                            {182.5, 65.0}}};
} // namespace

// The processor must outlive the panel, because the meters are given addresses inside its levels
// array: 0 and 1 are the input pair, 2 and 3 the output pair. The widgets are created before
// setSize(), whose resized() call dereferences them, and before the timer starts.
MainPanel::MainPanel (ProcessorParts& parts)
    : state (*parts.state), outputMeter (&parts.processor->levels[2], &parts.processor->levels[3]),
      presetBox (*parts.state, *parts.presetManager, presetParameterIds(), orvane::GlobalPresetBox::Look{"DropDownBg"})
{
    const auto& ids = parameterIds();
    auto* levels = parts.processor->levels.data();
    background = orvane::getImageNamed ("Background");

    outputMeter.horizontalBars = true;
    outputMeter.topColour = juce::Colour (trackColour);
    outputMeter.cornerSize = 4.0f;
    outputMeter.setBallistics ({-100.0f, 100.0f, 5});
    // Mouse clicks pass through the meter to whatever lies beneath it.
    outputMeter.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (outputMeter);

    add ("BYPASSSWITCH", toggle (state, ids.bypass, 0));
    // The order counts: resized() places index 0 at AUTOGAIN and index 1 at SINGLE.
    for (const auto* id : {&ids.autoGain, &ids.single})
    {
        auto button = std::make_unique<orvane::VerticalAnimatedButton> (state, *id,
                                                                         orvane::VerticalAnimatedButton::OnPosition::bottom);
        button->pixelsPerStep = 1;
        slideSwitches.push_back (std::move (button));
    }
    addAndMakeVisible (*slideSwitches[0]);
    addAndMakeVisible (*slideSwitches[1]);
    for (int i = 0; i < 2; ++i)
    {
        levelLines.push_back (std::make_unique<LedLine> (&levels[i]));
        addAndMakeVisible (*levelLines.back());
    }
    add ("BLENDAMOUNT", slider (state, ids.blendAmount, 0));
    add ("NOISEAMOUNT", slider (state, ids.noiseAmount, 0));
    add ("OUTGAIN", slider (state, ids.outGain, 1));
    auto& widthSlider = add ("WIDTH", slider (state, ids.width, 0));
    // This turns a horizontal slider a quarter counterclockwise about the panel's origin, so its
    // bounds have to be given in unrotated coordinates. resized() does that conversion.
    widthSlider.setTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi));

    add ("INGAIN", knob (state, ids.inGain));
    add ("CHORUSINTENSITY", knob (state, ids.chorusIntensity));
    auto& modeKnob = add ("ECHOMODE", std::make_unique<EchoKonb> (state, ids.echoMode));
    // The value popup appears on drag and on hover, becomes a child of this panel, and has a hover
    // timeout of 2000 ms.
    modeKnob.setPopupDisplayEnabled (true, true, this, 2000);
    add ("DELAYMIX", knob (state, ids.delayMix));
    add ("REVERBAMOUNT", knob (state, ids.reverbAmount));
    add ("DELAYINTENSITY", knob (state, ids.delayIntensity));
    {
        auto rate = knob (state, ids.repeatRate);
        // The controls list stores plain component pointers, and handleAsyncUpdate() needs the
        // knob's text function, so this knob is kept in a typed member.
        repeatRateKnob.reset (rate.release());
        addAndMakeVisible (*repeatRateKnob);
    }
    add ("BASS", knob (state, ids.bass));
    add ("TREBLE", knob (state, ids.treble));

    add ("CHORUSSWITCH", toggle (state, ids.chorusOn, 0));
    add ("ECHOSWITCH", toggle (state, ids.echoOn, 0));
    add ("SONSSWITCH", toggle (state, ids.sonsOn, 0));
    // An LED is bound to the same parameter as its footswitch, so both follow one value without
    // knowing of each other. REVERBLED and WIDTHLED have no footswitch.
    add ("CHORUSLED", toggle (state, ids.chorusOn, 1));
    add ("ECHOLED", toggle (state, ids.echoOn, 1));
    add ("SONSLED", toggle (state, ids.sonsOn, 1));
    add ("REVERBLED", toggle (state, ids.reverbOn, 1));
    add ("WIDTHLED", toggle (state, ids.widthOn, 1));
    add ("BYPASSLED", toggle (state, ids.bypass, 1));
    addAndMakeVisible (presetBox);

    state.addParameterListener (ids.echoMode, this);
    // Fetched before the direct handleAsyncUpdate() call below, which would fall back to mode 1
    // while this pointer is null.
    echoModeParameter = state.getParameter (ids.echoMode);
    handleAsyncUpdate(); // the repeat-rate text is in place before the panel first shows
    setSize (PimbelAudioProcessor::designWidth, PimbelAudioProcessor::designHeight);
    startTimer (10);
}

MainPanel::~MainPanel()
{
    // The timer stops while the switches and level lines that its callback touches still exist.
    stopTimer();
    cancelPendingUpdate();
    state.removeParameterListener (parameterIds().echoMode, this);
}

// The reference stays valid after ownership moves into the list, since a growing vector moves the
// pointers and not the components. Returning the concrete type lets the constructor adjust the
// widget further.
template <typename Control> Control& MainPanel::add (const juce::String& key, std::unique_ptr<Control> control)
{
    auto& ref = *control;
    addAndMakeVisible (ref);
    controls.emplace_back (key, std::move (control));
    return ref;
}

// The repeat-rate knob is answered separately because it is not in the list. An unknown key gives
// null, and so do AUTOGAIN, SINGLE and PRESETS, whose widgets live in members of their own.
juce::Component* MainPanel::findControl (const juce::String& key) const
{
    if (key == "REPEATRATE")
        return repeatRateKnob.get();
    for (const auto& [name, control] : controls)
        if (name == key)
            return control.get();
    return nullptr;
}

void MainPanel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat());
}

void MainPanel::resized()
{
    const auto& table = panelTable();
    for (const auto& [key, control] : controls)
    {
        auto bounds = table.bounds (key);
        // The rotation maps a point (x, y) to (y, -x). A listed area with x 10, y 20, width 30 and
        // height 100 becomes the bounds -120, 10, 100, 30, which show exactly at the listed place.
        if (key == "WIDTH")
            // Listed where it shows; turned a quarter back about the origin to get there.
            bounds = {-(bounds.getY() + bounds.getHeight()), bounds.getX(), bounds.getHeight(), bounds.getWidth()};
        control->setBounds (bounds);
    }
    repeatRateKnob->setBounds (table.bounds ("REPEATRATE"));
    slideSwitches[0]->setBounds (table.bounds ("AUTOGAIN"));
    slideSwitches[1]->setBounds (table.bounds ("SINGLE"));
    const auto left = table.bounds ("INLEFT");
    levelLines[0]->setBounds (left);
    // The right line has no table entry of its own; it sits 7 pixels below the left one.
    levelLines[1]->setBounds (left.translated (0, 7));
    outputMeter.setBounds (table.bounds ("OUTMETER"));
    presetBox.setBounds (table.bounds ("PRESETS"));
}

void MainPanel::parameterChanged (const juce::String&, float)
{
    // The new value is not passed on: the handler reads the parameter itself, so the text matches
    // the mode at that later moment.
    triggerAsyncUpdate();
}

juce::String MainPanel::repeatRateText (int echoMode, double value)
{
    // Modes 1 to 6 take rows 0 to 5. For mode 2 at 0.5, the row 551 to 130 gives 551 - 421 x 0.5 =
    // 340.5, which is cut to "340 mSec".
    const auto& row = repeatTimes[(size_t)(echoMode >= 1 && echoMode <= 6 ? echoMode - 1 : 6)];
    return juce::String ((int)(row[0] + (row[1] - row[0]) * value)) + " mSec";
}

void MainPanel::handleAsyncUpdate()
{
    const auto mode = echoModeParameter != nullptr
                          ? (int)echoModeParameter->convertFrom0to1 (echoModeParameter->getValue())
                          : 1;
    // The mode is captured by value, so the function keeps showing times for this mode until the
    // next update replaces it.
    repeatRateKnob->textFromValueFunction = [mode] (double value) { return repeatRateText (mode, value); };
    // The knob's value has not moved, so its text has to be refreshed explicitly.
    repeatRateKnob->updateText();
}

void MainPanel::timerCallback()
{
    for (auto& s : slideSwitches)
        s->animationStep();
    if (++ticks >= meterEveryTicks)
    {
        ticks = 0;
        outputMeter.repaint();
        for (auto& line : levelLines)
            line->repaint();
    }
}

//==============================================================================
PimbelAudioProcessorEditor::PimbelAudioProcessorEditor (PimbelAudioProcessor& p)
    : AudioProcessorEditor (p), processorRef (p), lookAndFeel (orvane::CustomLookAndFeel::Options{true, true})
{
    setLookAndFeel (&lookAndFeel);
    lookAndFeel.accentColour = juce::Colour (0xFFE12766);
    panel = std::make_unique<MainPanel> (p.getPlugin());
    addAndMakeVisible (*panel);
    // The panel must exist by now, because resized() scales it only when the pointer is set.
    orvane::openResizableAtSize (*this, constrainer, p.getDesignEditorSize(), p.getEditorSize());
}

PimbelAudioProcessorEditor::~PimbelAudioProcessorEditor()
{
    // JUCE requires a component to let go of a look-and-feel before that object is destroyed.
    setLookAndFeel (nullptr);
    panel.reset();
}

void PimbelAudioProcessorEditor::resized()
{
    // This runs even without a panel, so the processor records every size the window takes.
    processorRef.setEditorSize (getWidth(), getHeight());
    if (panel != nullptr)
        orvane::scalePanelToWidth (*panel, PimbelAudioProcessor::designWidth, PimbelAudioProcessor::designHeight,
                                   getWidth());
}
} // namespace pimbel
