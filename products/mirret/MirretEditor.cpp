/*
 * Builds the panel's controls on the plug-in's parameters, places them and animates two tape
 * reels. The constructor creates the controls and starts the timer; resized() then places them
 * from a parsed layout table and works out the reel frame heights that painting depends on. Each
 * timer tick refreshes the meters and read-outs and, while the transport plays, moves the shared
 * reel position on by one frame and asks for a repaint of the reel window. paint() draws the
 * background first, then both reels at that position.
 */
#include "MirretEditor.h"

#include "MirretPanelTable.h"
#include "MirretParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

namespace mirret
{
namespace
{
constexpr juce::uint32 meterColour = 0xFFFEE8B8;
constexpr juce::uint32 blendArcColour = 0xFF6B6B6B;
constexpr int readoutFontHeight = 15;
} // namespace

MainPanel::MainPanel (OrvanePlugin& plugin)
    : OrvaneMainPanel (plugin), presetBox (*plugin.state, *plugin.presetManager, presetParameterIds()),
      transportPlaying (plugin.transportPlaying)
{
    readoutsInTopBand = true;
    auto& parameters = *plugin.state;
    const auto& ids = parameterIds();

    background = orvane::getImageNamed ("background");
    blackReelStrip = orvane::getImageNamed ("black_animation");
    whiteReelStrip = orvane::getImageNamed ("white_animation");

    // Top and bottom share one colour, so the bars have no gradient.
    for (auto* meter : {&inputMeter, &outputMeter})
    {
        meter->cornerSize = 0.0f;
        meter->secondBarFactor = 0.73f;
        meter->barWidthFactor = 0.27f;
        meter->bottomColour = juce::Colour (meterColour);
        meter->topColour = juce::Colour (meterColour);
        addAndMakeVisible (*meter);
    }
    addAndMakeVisible (presetBox);

    bypassButton = std::make_unique<orvane::modern::OnOffButton> (parameters, ids.bypass.toString());
    oversamplingButton = std::make_unique<orvane::modern::OversamplingButton> (parameters, ids.oversampling.toString());
    // The list type is spelled out because the two buttons have different classes, and a plain
    // braced list of them would not deduce a common pointer type.
    for (auto* button :
         std::initializer_list<orvane::BuilderPluginCommonButton*>{bypassButton.get(), oversamplingButton.get()})
    {
        addAndMakeVisible (*button);
        button->setupButtonImages();
        button->setWantsKeyboardFocus (false);
    }

    driveLed = std::make_unique<MirretLed> (parameters, ids.driveOn.toString());
    compressorLed = std::make_unique<MirretLed> (parameters, ids.compressorOn.toString());
    wobbleLed = std::make_unique<MirretLed> (parameters, ids.wobbleOn.toString());
    autoGainLed = std::make_unique<MirretLed> (parameters, ids.autoGain.toString());
    for (auto* led : {driveLed.get(), compressorLed.get(), wobbleLed.get(), autoGainLed.get()})
        addAndMakeVisible (*led);

    inputSlider = std::make_unique<MirretVerticalSlider> (parameters, ids.input.toString(), -12.0f, 12.0f);
    outputSlider = std::make_unique<MirretVerticalSlider> (parameters, ids.output.toString(), -12.0f, 12.0f);
    addAndMakeVisible (*inputSlider);
    addAndMakeVisible (*outputSlider);

    driveKnob = std::make_unique<MirretBigKnob> (parameters, ids.drive.toString(), 0.0f, 100.0f);
    compressKnob = std::make_unique<MirretSmallKnob> (parameters, ids.compress.toString(), 0.0f, 100.0f);
    wobbleKnob = std::make_unique<MirretSmallKnob> (parameters, ids.wobble.toString(), 0.0f, 100.0f);
    for (auto* knob : std::initializer_list<orvane::OrvaneRotaryKnobWithTextBox*>{driveKnob.get(), compressKnob.get(),
                                                                                  wobbleKnob.get()})
    {
        addAndMakeVisible (*knob);
        knob->setKnobImage ("vombel_knob");
        // The formatter is set after the text box was built, so refreshText() has to follow for
        // the first value to show in this format.
        knob->textBox.textFromValue = knobPercentText;
        knob->textBox.refreshText();
    }

    blendKnob =
        std::make_unique<orvane::classics::Plain::PercentageOnBottom> (parameters, ids.blend.toString(), 0.0f, 100.0f);
    addAndMakeVisible (*blendKnob);
    if (auto* knob = blendKnob->getKnob())
    {
        knob->plainLookAndFeel.arcColour = juce::Colour (blendArcColour);
        // setLookAndFeel() takes no ownership; the look-and-feel is a member of the knob it is set
        // on.
        knob->setLookAndFeel (&knob->plainLookAndFeel);
        knob->setComponentID (ids.blend.toString());
    }
    blendKnob->textBox.textFromValue = knobPercentText;
    blendKnob->textBox.refreshText();
    blendKnob->setComponentID (ids.blend.toString());

    styleSelector = std::make_unique<orvane::ModeSelector> (parameters, "mirret_mode", ids.mirretType.toString());
    addAndMakeVisible (*styleSelector);

    presetBox.setWantsKeyboardFocus (false);
    // The flag doesn't pass down to child components. This loop dereferences every pointer, so it
    // must stay after the last make_unique.
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             bypassButton.get(), oversamplingButton.get(), driveLed.get(), compressorLed.get(), wobbleLed.get(),
             autoGainLed.get(), inputSlider.get(), outputSlider.get(), driveKnob.get(), compressKnob.get(),
             wobbleKnob.get(), blendKnob.get(), styleSelector.get()})
        control->setWantsKeyboardFocus (false);

    styleSelector->triggerAsyncUpdate();
    startTimer (timerIntervalMs);
}

MainPanel::~MainPanel()
{
    // Ticks use the meters and the reel state, so they end before any member is destroyed.
    stopTimer();
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed on the first call only and then shared by every panel; the returned reference stays
    // valid after a panel closes.
    static const auto table = orvane::PanelLayout::parse (MirretBinaryData::panelTable);
    return table;
}

juce::URL MainPanel::manualAddress()
{
    return juce::URL ("https://www.orvanetulpex.com/manuals/Mirret.pdf");
}

// Sets every control's bounds in the panel's own design coordinates. The names looked up must
// match the entries of the layout table, while the reel, read-out and click areas are fixed
// numbers here and must be changed by hand if the artwork moves.
void MainPanel::resized()
{
    // Both reels reach beyond the window and are cut off by it: the black one starts at x 120,
    // left of the window's 158, and the white one ends at x 354, past its right edge at 330.
    reelWindowArea = {158, 174, 172, 79};
    whiteReelArea = {261, 158, 93, 93};
    blackReelArea = {120, 120, 170, 170};

    const auto& panel = layout();
    bypassButton->setBounds (panel.bounds ("Bypass"));
    oversamplingButton->setBounds (panel.bounds ("Oversampling"));
    presetBox.setBounds (panel.bounds ("Preset"));
    autoGainLed->setBounds (panel.bounds ("AutoGain"));
    driveLed->setBounds (panel.bounds ("DriveOn"));
    wobbleLed->setBounds (panel.bounds ("WobbleOn"));
    compressorLed->setBounds (panel.bounds ("CompressorOn"));
    inputSlider->setBounds (panel.bounds ("Input"));
    outputSlider->setBounds (panel.bounds ("Output"));
    wobbleKnob->setBounds (panel.bounds ("Wobble"));
    compressKnob->setBounds (panel.bounds ("Compress"));
    blendKnob->setBounds (panel.bounds ("Blend"));
    driveKnob->setBounds (panel.bounds ("Drive"));
    inputMeter.setBounds (panel.bounds ("InputMeter"));
    outputMeter.setBounds (panel.bounds ("OutputMeter"));
    inputReadoutArea = {3, 597, 62, 50};
    outputReadoutArea = {438, 597, 62, 80};
    styleSelector->setBounds (panel.bounds ("MirretType"));

    // A strip holds its frames stacked from top to bottom. An image that failed to load has height
    // 0, which gives a frame height of 0 and makes drawReelFrame() skip it.
    blackFrameHeight = blackReelStrip.getHeight() / reelFrameCount;
    whiteFrameHeight = whiteReelStrip.getHeight() / reelFrameCount;

    // The hand-set areas come after layoutRegions() so that they have the last word. The regions
    // cover x 34 to 99 and 101 to 166, and hitArea spans both.
    styleSelector->layoutRegions();
    styleSelector->clickRegions[0] = {34, 87, 66, 21};
    styleSelector->clickRegions[1] = {101, 87, 66, 21};
    styleSelector->hitArea = {34, 87, 134, 21};
}

void MainPanel::drawReelFrame (juce::Graphics& g, const juce::Image& strip, int frameHeight,
                               juce::Rectangle<int> area) const
{
    if (!strip.isValid() || frameHeight <= 0)
        return;

    // The position is cut to a whole frame and held inside the strip. With a frame height of 170,
    // frame 3 is read from row 510 and scaled to fill the area.
    const auto frame = juce::jlimit (0, reelFrameCount - 1, static_cast<int> (reelFrame));
    g.drawImage (strip, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, frame * frameHeight,
                 strip.getWidth(), frameHeight);
}

void MainPanel::paint (juce::Graphics& g)
{
    paintBackgroundAndReadouts (g, readoutFontHeight);

    // The clip to the reel window lasts until this object goes out of scope. The white reel is
    // drawn second and so covers the black one where they overlap, from x 261 to 290.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (reelWindowArea);
    drawReelFrame (g, blackReelStrip, blackFrameHeight, blackReelArea);
    drawReelFrame (g, whiteReelStrip, whiteFrameHeight, whiteReelArea);
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();

    if (transportPlaying.load())
    {
        // One frame per tick, so the timer interval sets the speed and a full cycle takes
        // reelFrameCount ticks. When the transport stops, the reels hold their frame and go on
        // from there later.
        reelFrame += 1.0f;
        if (reelFrame >= static_cast<float> (reelFrameCount))
            reelFrame = 0.0f;
        // Repainting the window alone is enough, because paint() clips the reels to it.
        repaint (reelWindowArea);
    }
}

void MainPanel::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    // The top left 150 by 50 pixels act as a link to the manual. Nothing happens while no
    // openManual callback is set.
    if (position.x >= 0 && position.x < 150 && position.y >= 0 && position.y < 50 && openManual != nullptr)
        openManual (manualAddress());
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour), MainPanel::designWidth, MainPanel::designHeight)
{
}

int AudioPluginAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    return orvane::parameterIndexOfComponent (valueTreeState, component);
}
} // namespace mirret
