/*
 * Builds the panel, lays it out and keeps it in step with the plug-in. A parameter change only
 * raises an atomic flag; the asynchronous update then takes each flag, reads the parameter's
 * present value and moves or fades the matching pair. The timer drives the meters and the display,
 * and routes a switch between mono and stereo input through the same flags. A shared value names
 * the active control, and the read-out text is built from that knob. Layout dereferences the
 * widgets, so they must all exist before the panel gets its size.
 */
#include "DrovilEditor.h"

#include "DrovilLayout.h"
#include "DrovilParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"
#include "framework/ui/kit/EmbeddedTypeface.h"

namespace drovil
{
namespace
{
// Animations are started and cancelled through this one desktop-wide animator, so a cancel also
// finds a run that another method began.
juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}

/** The "dirt" overlay at three quarters of its opacity. */
juce::Image fadedDirt()
{
    auto image = orvane::getImageNamed ("dirt");
    if (image.isValid())
    {
        // Scaling the alphas needs a format with an alpha channel, which the loaded picture may
        // lack.
        image = image.convertedToFormat (juce::Image::ARGB);
        image.multiplyAllAlphas (0.75f);
    }
    return image;
}
} // namespace

// The display is handed the addresses of the plug-in's two scopes, so the plug-in must outlive the
// panel.
MainPanel::MainPanel (OrvanePlugin& owner)
    : OrvaneMainPanel (owner), plugin (owner), display (&owner.outputScope, &owner.grScope)
{
    auto& state = *owner.state;
    const auto& ids = parameterIds();
    // The order must match the Flag enum, because an id's position here is the flag
    // parameterChanged raises: "DrovilType" at index 4 is styleFlag. A swapped pair would animate
    // the wrong control.
    flagIds = {"CompOn", "SaturationOn", "AnimalOn", "AutoGain", "DrovilType", "MidSideOn"};

    stereoBackground = orvane::getImageNamed ("background");
    monoBackground = orvane::getImageNamed ("MonoBackground");
    background = stereoBackground;

    presetBox = std::make_unique<DrovilStackPresetBox> (state, *owner.presetManager);
    grMeter = std::make_unique<GRMS> (state, owner.grLeftDb, owner.grRightDb, owner.grSpareDb);

    makePair (midSideLamps, "MidSideOn", sprites::lampOn, sprites::lampOff);
    dirtImage = fadedDirt();
    switchPlate = orvane::getImageNamed ("switch_bg");

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        meter->topColour = meter->bottomColour = juce::Colours::white;
        meter->cornerSize = 0.0f;
        addAndMakeVisible (*meter);
    }

    makePair (compressorLever, "CompOn", sprites::leverOn, sprites::leverOff);
    makePair (saturationLamps, "SaturationOn", sprites::lampOn, sprites::lampOff);
    makePair (wildLever, "AnimalOn", sprites::leverOn, sprites::leverOff);
    makePair (autoGainLever, "AutoGain", sprites::leverOn, sprites::leverOff);
    makePair (styleLever, "DrovilType", sprites::styleOn, sprites::styleOff);
    // The rest heights must be set before moveLever or resized runs. Both start from restY and not
    // from the lever's present position, so repeated moves never add up several lifts.
    compressorLever.restY = layout::boundsOf ("CompOn").getY();
    wildLever.restY = layout::boundsOf ("AnimalOn").getY();
    autoGainLever.restY = layout::boundsOf ("AutoGain").getY();
    for (const auto* id : flagIds)
        state.addParameterListener (id, this);

    clipperSwitch = std::make_unique<orvane::SpriteSwitch> (state, ids.clipOn.toString(), sprites::clipper);
    addAndMakeVisible (*clipperSwitch);

    for (const auto& row : knobs::rows)
    {
        knobs.push_back (std::make_unique<orvane::OrvaneRotaryKnobWithTextBoxAndTooltip> (
            state, row.parameterId, *row.style, row.minimum, row.maximum, row.decimals, row.unit, activeControl));
        knobs.back()->getKnob()->setPopupDisplayEnabled (false, false, nullptr);
        addAndMakeVisible (*knobs.back());
    }

    bypassSwitch = std::make_unique<orvane::SpriteSwitch> (state, ids.bypass.toString(), sprites::onOff);
    oversamplingSwitch = std::make_unique<orvane::SpriteSwitch> (state, ids.oversampling.toString(), sprites::oversampling);
    addAndMakeVisible (*bypassSwitch);
    addAndMakeVisible (*oversamplingSwitch);

    blendKnob = std::make_unique<orvane::StyledKnobWithTextBox> (state, ids.blend.toString(), 0.0f, 100.0f, knobs::blend);
    addAndMakeVisible (*blendKnob);
    addAndMakeVisible (*presetBox);
    addAndMakeVisible (display);
    activeControl.addListener (this);

    if (auto typeface = orvane::loadEmbeddedTypeface ("DOTMATRI.ttf"))
        readoutFont = juce::Font (typeface);
    // Outside the condition, so the fallback font gets the same height when the typeface cannot be
    // loaded.
    readoutFont.setHeight (24.0f);

    addAndMakeVisible (*grMeter);
    setWantsKeyboardFocus (false);

    // The pairs start from the parameters' current values, without animation.
    for (auto* pair : {&midSideLamps, &saturationLamps})
        showPairState (*pair, isOn (pair->parameterId), false);
    // The full bounds come later from resized; what matters here is which half of each pair is
    // visible.
    for (auto* pair : {&compressorLever, &wildLever, &autoGainLever})
        moveLever (*pair, false);
    moveStyleLever (false);

    // Starts as the opposite of the real state, so the first timer tick sees a change and sets the
    // right background and mid/side controls for either input.
    shownMono = !inputIsMono();
    startTimer (timerMs);
}

// Ends the callbacks that could still reach the panel, then stops the pairs' animations. These
// belong to the desktop's animator, which lives on after the panel; passing false leaves the
// components where they are.
MainPanel::~MainPanel()
{
    stopTimer();
    cancelPendingUpdate();
    activeControl.removeListener (this);
    for (const auto* id : flagIds)
        tree->removeParameterListener (id, this);
    for (auto* pair : {&midSideLamps, &saturationLamps, &compressorLever, &wildLever, &autoGainLever, &styleLever})
        for (auto* component : {pair->on.get(), pair->off.get()})
            if (component != nullptr)
                animator().cancelAnimation (component, false);
}

// Both halves are bound to the same parameter. The off half is added first and so lies behind the
// on half. Neither is made visible here: showPairState, moveLever or moveStyleLever has to choose
// the half to show.
void MainPanel::makePair (Pair& pair, const char* parameterId, const orvane::SpriteCut& onCut,
                          const orvane::SpriteCut& offCut)
{
    pair.parameterId = parameterId;
    pair.on = std::make_unique<orvane::SpriteSwitch> (*tree, parameterId, onCut);
    pair.off = std::make_unique<orvane::SpriteSwitch> (*tree, parameterId, offCut);
    addChildComponent (*pair.off);
    addChildComponent (*pair.on);
}

MainPanel::Pair* MainPanel::pairFor (const juce::String& parameterId)
{
    for (auto* pair : {&midSideLamps, &saturationLamps, &compressorLever, &wildLever, &autoGainLever, &styleLever})
        if (pair->parameterId == parameterId)
            return pair;
    return nullptr;
}

// Searches the film-strip controls only. The blend knob is held separately, so asking for "Blend"
// gives null.
orvane::OrvaneRotaryKnobWithTextBoxAndTooltip* MainPanel::knobFor (const juce::String& parameterId) const
{
    for (const auto& knob : knobs)
        if (knob->controlId == parameterId)
            return knob.get();
    return nullptr;
}

// Compares the normalised value, which is 0 or 1 for a switch. A parameter missing from the tree
// counts as off.
bool MainPanel::isOn (const juce::String& parameterId) const
{
    const auto* parameter = tree->getParameter (parameterId);
    return parameter != nullptr && parameter->getValue() >= 0.5f;
}

// Without animation, or while the panel is off screen, the end state is set at once. The cancel
// comes first, as a fade still running would otherwise go on changing the alpha just set.
void MainPanel::fadeComponent (juce::Component& component, bool visible, bool animate)
{
    if (!animate || !isShowing())
    {
        animator().cancelAnimation (&component, false);
        component.setAlpha (visible ? 1.0f : 0.0f);
        component.setVisible (visible);
    }
    else if (visible)
        animator().fadeIn (&component, fadeMs);
    else
        animator().fadeOut (&component, fadeMs);
}

// The halves always get opposite targets, so an animated change is a cross-fade. Hiding both, as
// for a mono input, takes two direct calls of fadeComponent.
void MainPanel::showPairState (Pair& pair, bool on, bool animate)
{
    fadeComponent (*pair.on, on, animate);
    fadeComponent (*pair.off, !on, animate);
}

// Moves both halves to the same height, so they stay aligned while one replaces the other. With
// the lift of -12, a lever resting at y = 300 goes to 288 when switched on and back to 300 when
// switched off.
void MainPanel::moveLever (Pair& pair, bool animate)
{
    // The lever slides as a picture of itself (a proxy), which only a panel on screen can take.
    animate = animate && isShowing();
    const auto on = isOn (pair.parameterId);
    const auto y = pair.restY + (on ? layout::leverLift : 0);
    for (auto* component : {pair.on.get(), pair.off.get()})
    {
        // True for the on half while the parameter is on and for the off half while it is off, so
        // exactly one half is shown.
        const auto visible = (component == pair.on.get()) == on;
        const auto target = component->getBounds().withY (y);
        if (animate)
        {
            animator().animateComponent (component, target, visible ? 1.0f : 0.0f, leverMs, true, 1.0, 1.0);
        }
        else
        {
            animator().cancelAnimation (component, false);
            component->setBounds (target);
            component->setAlpha (visible ? 1.0f : 0.0f);
            component->setVisible (visible);
        }
    }
}

// Two parameters act on this lever: the style chooses the position and "CompOn" chooses which half
// is lit. Glue puts the on half at (707, 339), gravity at (706, 327), 12 pixels higher. If the
// choice parameter is not found, the gravity position is used. The table supplies only the size,
// as each half has its own spot.
void MainPanel::moveStyleLever (bool animate)
{
    animate = animate && isShowing();
    const auto* style = dynamic_cast<juce::AudioParameterChoice*> (tree->getParameter ("DrovilType"));
    const auto& spot = style != nullptr && style->getIndex() == glueStyle ? layout::styleGlue : layout::styleGravity;
    const auto lit = isOn ("CompOn");
    const auto place = layout::boundsOf ("DrovilType");

    const std::pair<orvane::SpriteSwitch*, juce::Rectangle<int>> targets[]{
        {styleLever.on.get(), juce::Rectangle<int> (spot[0], spot[1], place.getWidth(), place.getHeight())},
        {styleLever.off.get(), juce::Rectangle<int> (spot[2], spot[3], place.getWidth(), place.getHeight())}};
    for (const auto& [component, bounds] : targets)
    {
        const auto visible = (component == styleLever.on.get()) == lit;
        if (animate)
        {
            // No proxy is used here, so the component itself is animated and must be visible
            // before it can fade in. The speeds 1.6 and 0.2 make the move start fast and slow down
            // towards its end.
            component->setVisible (true);
            animator().animateComponent (component, bounds, visible ? 1.0f : 0.0f, fadeMs, false, 1.6, 0.2);
        }
        else
        {
            animator().cancelAnimation (component, false);
            component->setBounds (bounds);
            component->setAlpha (visible ? 1.0f : 0.0f);
            component->setVisible (visible);
        }
    }
}

// Places everything in design pixels; the window scales the panel as a whole. It relies on the
// constructor having created every widget and set the levers' rest heights.
void MainPanel::resized()
{
    using layout::boundsOf;
    using layout::Kind;

    bypassSwitch->setBounds (boundsOf ("Bypass"));
    oversamplingSwitch->setBounds (boundsOf ("Oversampling"));
    clipperSwitch->setBounds (boundsOf ("ClipOn"));
    blendKnob->setBounds (boundsOf ("Blend"));
    presetBox->setBounds (boundsOf (Kind::presetBox));
    inputMeter.setBounds (boundsOf ("IN"));
    outputMeter.setBounds (boundsOf ("OUT"));
    for (auto& knob : knobs)
        knob->setBounds (boundsOf (knob->controlId.toRawUTF8()));

    for (auto* pair : {&midSideLamps, &saturationLamps})
    {
        const auto bounds = boundsOf (pair->parameterId.toRawUTF8());
        pair->on->setBounds (bounds);
        pair->off->setBounds (bounds.translated (0, layout::lampOffOffsetY));
    }
    for (auto* pair : {&compressorLever, &wildLever, &autoGainLever})
    {
        const auto bounds = boundsOf (pair->parameterId.toRawUTF8());
        // The lift is included so that a new layout does not drop a lever whose parameter is on.
        const auto y = pair->restY + (isOn (pair->parameterId) ? layout::leverLift : 0);
        pair->on->setBounds (bounds.withY (y));
        pair->off->setBounds (bounds.withY (y));
    }
    // This lever's position depends on the chosen style, so the move routine does the placing,
    // without animation.
    moveStyleLever (false);

    display.setBounds (boundsOf (Kind::display));
    grMeter->setBounds (boundsOf ("GR"));
    inputReadoutArea = layout::inputLevelText;
    outputReadoutArea = layout::outputLevelText;
}

// The order is the stacking: background first, then the dirt and the plates over it, and the
// read-out text on top. Pictures that failed to load are skipped.
void MainPanel::paint (juce::Graphics& g)
{
    paintBackgroundAndReadouts (g, 15);
    if (dirtImage.isValid())
        g.drawImage (dirtImage, layout::dirtArea, juce::RectanglePlacement::stretchToFit);
    if (switchPlate.isValid())
        for (const auto& plate : layout::switchPlates)
            g.drawImage (switchPlate, plate, juce::RectanglePlacement::stretchToFit);

    g.setColour (juce::Colour (0xFF5DFFDA));
    g.setFont (readoutFont);
    g.drawFittedText (readoutText, layout::boundsOf (layout::Kind::readout), juce::Justification::centred, 1);
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();
    grMeter->repaint();
    display.refresh();
    // valueChanged only stores the new text, so this repaint is what brings it to the screen, at
    // the next tick.
    repaint (layout::boundsOf (layout::Kind::readout));

    const auto mono = inputIsMono();
    if (mono != shownMono)
    {
        // Must be updated before the asynchronous update runs, because that update decides from
        // shownMono whether to hide or show the mid/side controls.
        shownMono = mono;
        background = mono ? monoBackground : stereoBackground;
        // No parameter changed, so the flag is raised by hand to reuse the mid/side branch of
        // handleAsyncUpdate.
        changed[midSideFlag].store (true);
        triggerAsyncUpdate();
        repaint();
    }
}

// May run on any thread, so it touches no component and ignores the passed value; the update reads
// the parameter again later. With a mono input a "MidSideOn" change raises no flag, which keeps
// the hidden lamps from fading back in.
void MainPanel::parameterChanged (const juce::String& parameterID, float)
{
    const auto mono = inputIsMono();
    for (int flag = 0; flag < numFlags; ++flag)
        if (parameterID == flagIds[static_cast<size_t> (flag)] && !(flag == midSideFlag && mono))
            changed[static_cast<size_t> (flag)].store (true);
    // The loop has already raised compOnFlag for the compressor's own lever. The style lever is
    // lit by the same parameter and needs its flag too.
    if (parameterID == "CompOn")
        changed[styleFlag].store (true);
    triggerAsyncUpdate();
}

void MainPanel::handleAsyncUpdate()
{
    // The flag is cleared before the parameter is read. A change that arrives during the work
    // raises it again and gets another pass, while several changes before one pass merge into a
    // single move.
    const auto take = [this] (Flag flag) { return changed[static_cast<size_t> (flag)].exchange (false); };

    if (take (compOnFlag))
        moveLever (compressorLever, true);
    if (take (animalFlag))
        moveLever (wildLever, true);
    if (take (autoGainFlag))
        moveLever (autoGainLever, true);
    if (take (saturationFlag))
        showPairState (saturationLamps, isOn ("SaturationOn"), true);
    if (take (styleFlag))
        moveStyleLever (true);
    if (take (midSideFlag))
    {
        auto* slider = knobFor ("MSMatrix");
        // For mono the slider and both lamps fade out whatever the switch says. Back in stereo the
        // slider returns, and only the lamp that fits the current "MidSideOn" value.
        if (shownMono)
        {
            if (slider != nullptr)
                fadeComponent (*slider, false, true);
            fadeComponent (*midSideLamps.on, false, true);
            fadeComponent (*midSideLamps.off, false, true);
        }
        else
        {
            if (slider != nullptr)
                fadeComponent (*slider, true, true);
            showPairState (midSideLamps, isOn ("MidSideOn"), true);
        }
    }
}

juce::String MainPanel::readoutFor (const juce::String& id) const
{
    const auto* knob = knobFor (id);
    if (knob == nullptr)
        return {};
    const auto text = knob->currentText();

    // These two sliders blend between two sides, so one number gives both shares. The leading
    // integer of the text is the right-hand share: 53 on "MSMatrix" reads as MID 47 and SIDE 53.
    // Padding to a fixed width keeps the text's length the same from 0 to 100.
    if (id == "TapeTube" || id == "MSMatrix")
    {
        const auto n = text.getIntValue();
        const auto width = id == "TapeTube" ? 3 : 4;
        const auto left = juce::String (100 - n).paddedRight (' ', width);
        const auto right = juce::String (n).paddedRight (' ', width);
        return id == "TapeTube" ? "TAPE: " + left + "<> TUBE: " + right : "MID: " + left + "<> SIDE: " + right;
    }
    // Here the id itself serves as the label.
    if (id == "SCF")
        return id + ": " + text;

    static const std::pair<const char*, const char*> labels[]{
        {"Input", "INPUT: "},     {"Output", "OUTPUT: "}, {"Attack", "ATTACK: "},
        {"Release", "RELEASE: "}, {"Ratio", "RATIO: "},   {"Thresh", "THRESH: "}};
    for (const auto& [parameterId, label] : labels)
        if (id == parameterId)
            return label + text;
    // Reached by a knob that has no label above; a new knob needs an entry there to show a
    // read-out.
    return {};
}

// Runs when the active control's id changes. An id that belongs to no knob in the list, such as an
// empty one, clears the read-out.
void MainPanel::valueChanged (juce::Value&)
{
    readoutText = readoutFor (activeControl.toString());
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour), layout::designWidth, layout::designHeight)
{
}

int AudioPluginAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    return orvane::parameterIndexOfComponent (valueTreeState, component);
}
} // namespace drovil
