/*
 * Builds Grelk's panel and keeps it in step with the parameters and the audio side. The
 * constructors bind the controls to their parameters, resized places them from the panel table,
 * and paint fills the rest with the background picture. A running timer calls refresh, which
 * repaints the meters and reads the input level that processBlock stores in an atomic. The three
 * gate buttons know nothing of each other: they agree because they all follow one parameter.
 */
#include "GrelkEditor.h"

#include "GrelkBinaryData.h"
#include "GrelkPanelTable.h"
#include "GrelkParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/PanelLayout.h"

namespace grelk
{
namespace
{
// The table is parsed at the first call and then shared by every open panel, so callers get a
// read-only reference.
const orvane::PanelLayout& panelTable()
{
    static const auto table = orvane::PanelLayout::parse (GrelkBinaryData::panelTable);
    return table;
}

/** Every value box of the panel: the filter section's units, each showing (and taking back) its
    range's value at the parameter's position from 0 to 1, in the accent colour. */
orvane::MsecTextbox::Options valueBoxOptions()
{
    orvane::MsecTextbox::Options options;
    options.units = orvane::MsecUnitTable::filterSection();
    options.source = orvane::MsecValueSource::rangeOfNormalised;
    options.textColour = juce::Colour (GrelkVerbAudioProcessor::accentColour);
    return options;
}

// The two limits are display values, not the parameter's range: "Time" runs from 0 to 1 while its
// knob is given 140 to 4000.
orvane::RotaryKnobWithTextBox::Options filmStripOptions (float minimum, float maximum)
{
    orvane::RotaryKnobWithTextBox::Options options;
    options.knobStyle = orvane::RotaryKnob::knobForValueBox ("GrelkFilmStrip");
    // This count describes the "GrelkFilmStrip" picture, so a strip with another number of frames
    // needs another value here.
    options.knobStyle.frameCount = 121;
    options.knobStyle.hitArea = orvane::HitArea::insetBy (20);
    options.minValue = minimum;
    options.maxValue = maximum;
    options.box = valueBoxOptions();
    return options;
}

// Uses the same value box as the film-strip knobs, but the dial is drawn with a ring colour rather
// than taken from a picture.
orvane::RotaryKnobWithTextBox::Options plainKnobOptions (float displayMinimum, float displayMaximum)
{
    orvane::RotaryKnobWithTextBox::Options options;
    options.knobStyle = orvane::RotaryKnob::plainKnobForValueBox();
    options.knobStyle.ringColour = juce::Colour (0xFFFAA65A);
    options.minValue = displayMinimum;
    options.maxValue = displayMaximum;
    options.box = valueBoxOptions();
    options.selectAllWhenTyping = false;
    return options;
}

// The caller owns the result. It may be short-lived when passed to DrawableButton::setImages,
// which makes its own copies.
std::unique_ptr<juce::Drawable> drawableOf (const juce::String& imageName)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (orvane::getImageNamed (imageName));
    return drawable;
}
} // namespace

//==============================================================================
FilmStripKnob::FilmStripKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int layout,
                              float displayMinimum, float displayMaximum, const juce::String& suffix)
    : RotaryKnobWithTextBox (tree, parameterId, suffix, filmStripOptions (displayMinimum, displayMaximum)),
      valueBoxLayout (layout)
{
}

void FilmStripKnob::resized()
{
    const auto w = getWidth(), h = getHeight();
    auto& dial = getKnob();
    auto& box = getTextBox();
    // In layouts 0 to 2 the dial fills the whole component and the box lies over its upper part.
    // Any other value takes the default branch.
    switch (valueBoxLayout)
    {
        case 0: box.setBounds (34, 2, 60, 30); dial.setBounds (0, 0, w, h); break;
        case 1: box.setBounds (43, 2, 42, 30); dial.setBounds (0, 0, w, h); break;
        case 2: box.setBounds (55, 2, 66, 30); dial.setBounds (0, 0, w, h); break;
        default:
        {
            // The box is 30 pixels high but the dial starts at 20, so they overlap by 10. At a
            // height of 100 the dial gets 80 pixels; at a height of 12, t is 12 and the dial's
            // height is 0 rather than negative.
            const auto t = juce::jmin (h, 20);
            box.setBounds (0, 0, w, 30);
            dial.setBounds (0, t, w, h - t);
            break;
        }
    }
}

//==============================================================================
PlainKnobWithTextBox::PlainKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                            float displayMinimum, float displayMaximum, const juce::String& suffix,
                                            bool onLeft)
    : RotaryKnobWithTextBox (tree, parameterId, suffix, plainKnobOptions (displayMinimum, displayMaximum)),
      textBoxOnLeft (onLeft)
{
    // Both arrangements leave a gap of 5 pixels: the box spans x 20 to 60 with the knob from 65,
    // or the knob spans 5 to 51 with the box from 56. The values are set here, before the panel's
    // resized gives the component its bounds.
    knobX = textBoxOnLeft ? 65 : 5;
    knobY = 7;
    knobSize = 46;
    textBoxBounds = textBoxOnLeft ? juce::Rectangle<int> (20, 17, 40, 30) : juce::Rectangle<int> (56, 17, 60, 30);
}

//==============================================================================
GateSelectionButton::GateSelectionButton (juce::AudioProcessorValueTreeState& tree, const juce::String&, Type t)
    : juce::DrawableButton ("imageToggleButton", juce::DrawableButton::ImageFitted), type (t)
{
    // Both arrays are indexed by the value of Type, so their order must follow the enum, which in
    // turn follows the choices of "GateLocation".
    static const char* const offNames[] = {"Pre", "Both", "Post"};
    static const char* const onNames[] = {"PreOn", "BothOn", "PostOn"};
    const auto index = static_cast<int> (type);

    const auto off = drawableOf (offNames[index]);
    const auto on = drawableOf (onNames[index]);
    // The first picture is the normal one and the fifth the one for the toggled-on state; the
    // empty slots fall back on these.
    setImages (off.get(), nullptr, nullptr, nullptr, on.get(), nullptr, nullptr, nullptr);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    // A click must not flip the picture by itself. The toggle state comes from the parameter, so
    // clicking the selected position leaves it selected.
    setClickingTogglesState (false);

    // Without the parameter the button keeps its off picture and a click changes nothing.
    if (auto* parameter = tree.getParameter (parameterIds().gateLocation))
    {
        // The callback gets the plain value 0, 1 or 2. Each of the three buttons hears the same
        // change, so one lights up as the former one goes dark. No notification is sent, so
        // showing a value can't set it again.
        parameterAttachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this, index] (float value) { setToggleState (juce::roundToInt (value) == index, juce::dontSendNotification); });
        onClick = [this, index, parameter]
        {
            // getValue is normalised: "BOTH" is held as 0.5, which converts to index 1. A click on
            // the position already set sends no gesture to the host.
            if (juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())) != index)
                parameterAttachment->setValueAsCompleteGesture (static_cast<float> (index));
        };
        // Runs the callback once with the present value; otherwise the button would show its off
        // picture until the first change.
        parameterAttachment->sendInitialUpdate();
    }
}

// The attachment's callback uses this button, so it is dropped first, while the button is still
// whole.
GateSelectionButton::~GateSelectionButton()
{
    parameterAttachment.reset();
}

//==============================================================================
GrelkPanel::GrelkPanel (GrelkPlugin& owner)
    : plugin (owner),
      inputMeter (&owner.inputMeter.left, &owner.inputMeter.right),
      outputMeter (&owner.outputMeter.left, &owner.outputMeter.right),
      preDriveKnob (*owner.state, parameterIds().preDrive, 1, 0.0f, 100.0f, "%"),
      lowPassKnob (*owner.state, parameterIds().lowPass, 3, 1000.0f, 12000.0f, "LP"),
      highPassKnob (*owner.state, parameterIds().highPass, 3, 41.0f, 2500.0f, "HP"),
      timeKnob (*owner.state, parameterIds().time, 2, 140.0f, 4000.0f, "ms"),
      preDelayKnob (*owner.state, parameterIds().preDelay, 0, 0.0f, 150.0f, "ms2"),
      gateKnob (*owner.state, parameterIds().gate, 1, 0.0f, 100.0f, "%"),
      postDriveKnob (*owner.state, parameterIds().postDrive, 1, 0.0f, 100.0f, "%"),
      blendKnob (*owner.state, parameterIds().blendAmount, 0.0f, 100.0f, "%", true),
      outGainKnob (*owner.state, parameterIds().outGain, -18.0f, 18.0f, "dB", false),
      bypassButton (*owner.state, parameterIds().bypass),
      preDriveOnButton (*owner.state, parameterIds().preDriveOn),
      filterOnButton (*owner.state, parameterIds().filterOn),
      timeOnButton (*owner.state, parameterIds().timeOn),
      preDelayOnButton (*owner.state, parameterIds().preDelayOn),
      postDriveOnButton (*owner.state, parameterIds().postDriveOn),
      gateOnButton (*owner.state, parameterIds().gateOn),
      presetBox (*owner.state, *owner.presetManager, savedParameterIds()),
      overSamplingButton (*owner.state, parameterIds().overSampling),
      gatePreButton (*owner.state, parameterIds().gateLocation, GateSelectionButton::Type::pre),
      gateBothButton (*owner.state, parameterIds().gateLocation, GateSelectionButton::Type::both),
      gatePostButton (*owner.state, parameterIds().gateLocation, GateSelectionButton::Type::post)
{
    backgroundImage = orvane::getImageNamed ("background");

    // Children added later lie in front of earlier ones, so the preset box is rearmost and the
    // meters are foremost.
    addAndMakeVisible (presetBox);
    // The list type is spelled out because the knobs are of two classes, from which the loop could
    // not deduce a common pointer type.
    for (auto* knob : std::initializer_list<juce::Component*>{&preDriveKnob, &lowPassKnob, &highPassKnob, &timeKnob,
                                                             &preDelayKnob, &gateKnob, &postDriveKnob, &blendKnob,
                                                             &outGainKnob})
        addAndMakeVisible (knob);
    for (auto* button : {&bypassButton, &overSamplingButton, &postDriveOnButton, &gateOnButton, &preDelayOnButton,
                         &preDriveOnButton, &timeOnButton, &filterOnButton})
        addAndMakeVisible (button);
    for (auto* button : {&gatePreButton, &gateBothButton, &gatePostButton})
        addAndMakeVisible (button);
    // The bars open at the floor and follow their levels over five paints.
    for (auto* meter : {&inputMeter, &outputMeter})
        meter->setBallistics ({-100.0f, -100.0f, 5});
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);

    // Started last, when everything refresh touches has been built. An interval of 16 ms gives
    // about 60 ticks a second.
    startTimer (16);
}

// No tick may arrive once the meters and the gate switch start to be destroyed.
GrelkPanel::~GrelkPanel()
{
    stopTimer();
}

void GrelkPanel::paint (juce::Graphics& g)
{
    // An invalid picture has no size, and the ratios below would divide by zero.
    if (!backgroundImage.isValid())
        return;
    // The larger ratio makes the picture cover the panel, with any excess cut off equally on both
    // sides. A 1000 x 1000 picture on a 500 x 625 panel gives ratios 0.5 and 0.625, so s is 0.625,
    // the drawn width 625 and x -62.5.
    const auto s = juce::jmax ((float) getWidth() / (float) backgroundImage.getWidth(),
                               (float) getHeight() / (float) backgroundImage.getHeight());
    const auto x = ((float) getWidth() - (float) backgroundImage.getWidth() * s) / 2.0f;
    const auto y = ((float) getHeight() - (float) backgroundImage.getHeight() * s) / 2.0f;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (s).translated (x, y));
}

void GrelkPanel::resized()
{
    const auto& table = panelTable();
    // Pairs each child with its key in the panel table. A new child needs a pair here and an entry
    // there, or it keeps empty bounds and stays unseen.
    const std::pair<juce::Component*, const char*> places[] = {
        {&presetBox, "presetBox"},       {&bypassButton, "bypassButton"},
        {&overSamplingButton, "overSamplingButton"}, {&timeKnob, "timeKnob"},
        {&preDriveKnob, "preDriveKnob"}, {&highPassKnob, "highPassKnob"},
        {&lowPassKnob, "lowPassKnob"},   {&preDriveOnButton, "preDriveOnButton"},
        {&filterOnButton, "filterOnButton"}, {&timeOnButton, "timeOnButton"},
        {&preDelayKnob, "preDelayKnob"}, {&gateKnob, "gateKnob"},
        {&postDriveKnob, "postDriveKnob"}, {&gatePreButton, "gatePreButton"},
        {&gateBothButton, "gateBothButton"}, {&gatePostButton, "gatePostButton"},
        {&gateOnButton, "gateOnButton"}, {&preDelayOnButton, "preDelayOnButton"},
        {&postDriveOnButton, "postDriveOnButton"}, {&blendKnob, "blendKnob"},
        {&outGainKnob, "outGainKnob"},   {&inputMeter, "inputMeter"},
        {&outputMeter, "outputMeter"}};
    for (const auto& [component, key] : places)
        component->setBounds (table.bounds (key));
}

// With the gate on, -48 dB gives opacity 0.5, which rounds to 128 and returns 127. The clamp
// handles levels outside the scale: -100 dB would give 266 and returns 0, and a level above 0 dB
// returns 255.
juce::uint8 GrelkPanel::gateIndicatorTransparency (float inputLevelDb, bool gateOn) noexcept
{
    const auto opacity = gateOn ? inputLevelDb / -96.0f : 1.0f;
    return static_cast<juce::uint8> (255 - juce::jlimit (0, 255, juce::roundToInt (opacity * 255.0f)));
}

void GrelkPanel::refresh()
{
    inputMeter.repaint();
    outputMeter.repaint();

    // The level is atomic because processBlock stores it on the audio thread. Between blocks the
    // last stored value stands.
    const auto transparency = gateIndicatorTransparency (plugin.inputLevelDb.load(), gateOnButton.getToggleState());
    // The alpha is set just when the byte changes, so a steady level causes no needless repaint.
    // The starting byte 0 matches the full opacity of a new component.
    if (transparency != gateTransparency)
    {
        gateTransparency = transparency;
        gateOnButton.setAlpha (1.0f - (float) transparency / 255.0f);
    }
}

// The caller owns and deletes the returned editor, as JUCE expects.
juce::AudioProcessorEditor* GrelkVerbAudioProcessor::createEditor()
{
    return new GrelkVerbAudioProcessorEditor (*this, juce::Colour (accentColour));
}
} // namespace grelk
