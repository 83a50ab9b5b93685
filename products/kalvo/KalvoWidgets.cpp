/*
 * Draws and lays out the product's own controls: preset bar, mode selector, needle meter and
 * knobs. The meter reads a level published by the audio side, maps it to a position through
 * needlePositionFor() and draws the matching frame of a film strip. The knob classes share one
 * pattern: the constructor sets the look and the value text, and resized() places the parts at
 * fixed pixel positions that ignore the component's own size.
 */
#include "KalvoWidgets.h"

#include "framework/core/ResourceIndex.h"
#include "framework/core/TextHelpers.h"

#include <cmath>

namespace kalvo
{
PngPresetBox::PngPresetBox (juce::AudioProcessorValueTreeState& parameterTree, orvane::PresetManager& manager,
                            juce::StringArray presetParameterIds)
    : PresetBox (parameterTree, manager, std::move (presetParameterIds))
{
    headerText = "PRESETS";
    createPictureButtons();

    presetComboBox.setWantsKeyboardFocus (false);
    for (auto* button : {nextButton.get(), previousButton.get(), saveButton.get(), deleteButton.get()})
        button->setWantsKeyboardFocus (false);

    setUpButtons();
    backgroundImage = orvane::getImageNamed ("PRESETS");
}

ModeSelector::ModeSelector (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& imageName,
                            const juce::String& parameterId)
    : orvane::ModeSelector (parameterTree, imageName, parameterId, kalvoOptions())
{
}

//==============================================================================
float needlePositionFor (float v) noexcept
{
    // Written as a negated comparison because every comparison with NaN is false, so NaN ends here
    // too.
    if (!(v >= -20.0f)) // below the scale, or not a number
        return 0.0f;
    if (v >= 3.0f)
        return 119.0f;
    // The tests run downwards, so each needs only its lower bound. Neighbouring segments meet at
    // the marks: at 2 dB this one starts at 107, where the one below ends with 93 + 14.
    if (v >= 2.0f)
        return (v - 2.0f) * 12.0f + 107.0f;
    if (v >= 1.0f)
        return (v - 1.0f) * 14.0f + 93.0f;
    if (v >= 0.0f)
        return v * 9.0f + 84.0f;
    if (v >= -1.0f)
        return (v + 1.0f) * 8.0f + 76.0f;
    if (v >= -2.0f)
        return (v + 2.0f) * 11.0f + 65.0f;
    if (v >= -3.0f)
        return (v + 3.0f) * 10.0f + 55.0f;
    // From here down the marks lie further apart, so the frame distance is divided by the span in
    // dB. A level of -4 dB gives 1 x 11 x 0.5 + 44 = 49.5.
    if (v >= -5.0f)
        return (v + 5.0f) * 11.0f * 0.5f + 44.0f;
    if (v >= -7.0f)
        return (v + 7.0f) * 14.0f * 0.5f + 30.0f;
    if (v >= -10.0f)
        return (v + 10.0f) * 11.0f / 3.0f + 19.0f;
    return (v + 20.0f) * 19.0f / 10.0f;
}

// Both levels are kept as references, so the atomics must outlive this component.
KalvoNeedleComponent2::KalvoNeedleComponent2 (const std::atomic<float>& inputLevelDb,
                                              const std::atomic<float>& outputLevelDb,
                                              juce::AudioParameterChoice* vuType)
    : inputLevel (inputLevelDb), outputLevel (outputLevelDb), vuTypeParameter (vuType)
{
    meterStrip = orvane::getImageNamed ("meter1");
    // Kept as a fraction, because the strip's height need not be a multiple of the frame count.
    frameHeight = static_cast<float> (meterStrip.getHeight()) / static_cast<float> (frameCount);
    stripWidth = static_cast<float> (meterStrip.getWidth());
    setInterceptsMouseClicks (false, false);
}

KalvoNeedleComponent2::~KalvoNeedleComponent2() = default;

int KalvoNeedleComponent2::currentFrame() const noexcept
{
    // Without a parameter the meter shows the input level.
    const auto showOutput = vuTypeParameter != nullptr && vuTypeParameter->getIndex() != 0;
    // Relaxed order is enough, as the level is a single value that no other data depends on.
    const auto level = (showOutput ? outputLevel : inputLevel).load (std::memory_order_relaxed);
    // The cast drops the fraction, so position 49.5 shows frame 49. The limit keeps the frame
    // inside the strip if the scale and the frame count ever differ.
    return juce::jlimit (0, frameCount - 1, static_cast<int> (needlePositionFor (level)));
}

void KalvoNeedleComponent2::paint (juce::Graphics& g)
{
    if (!meterStrip.isValid())
        return;
    const auto frame = currentFrame();
    // The offset is multiplied out before it is truncated, so rounding does not build up along the
    // strip. With frames 100.5 pixels high, frame 2 starts at 201, not 200.
    g.drawImage (meterStrip, 0, 0, getWidth(), getHeight(), 0,
                 static_cast<int> (static_cast<float> (frame) * frameHeight), static_cast<int> (stripWidth),
                 static_cast<int> (frameHeight));
}

//==============================================================================
namespace classics::YUVIK
{
BigDB::BigDB (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& parameterId, float minimum,
              float maximum)
    : OrvaneRotaryKnobWithTextBox (parameterTree, parameterId, minimum, maximum)
{
    setKnobImage ("yuvik_knob");
    textBox.textFromValue = [] (float v) { return orvane::gainDbText (v); };
    // Refreshes the text once the formatter is replaced, so the box need not wait for a value
    // change to use it.
    textBox.refreshText();
}

void BigDB::resized()
{
    // The negative x puts the picture's first three columns outside the component, where JUCE
    // clips them by default.
    knob->setBounds (-3, 20, 122, 122);
    textBox.setBounds (34, 5, 61, 30);
    hitArea = {20, 11, 88, 88};
}

SmallPercentage::SmallPercentage (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& parameterId)
    : OrvaneRotaryKnobWithTextBox (parameterTree, parameterId, 0.0f, 100.0f)
{
    setKnobImage ("yuvik_knob");
    textBox.textFromValue = [] (float v) { return orvane::percentText (v); };
    textBox.refreshText();
}

void SmallPercentage::resized()
{
    knob->setBounds (2, 0, 76, 76);
    textBox.setBounds (20, 62, 46, 30);
    // The mouse area ends at y = 61, just above the value box at 62, although the knob's picture
    // reaches down to 76.
    hitArea = {11, 6, 58, 55};
}
} // namespace classics::YUVIK

namespace classics::Plain
{
PercentageOnRight::PercentageOnRight (juce::AudioProcessorValueTreeState& parameterTree,
                                      const juce::String& parameterId)
    : OrvaneRotaryKnobWithTextBox (parameterTree, parameterId, 0.0f, 100.0f)
{
    knob->plainLookAndFeel.arcColour = juce::Colour (0xFF1C7882);
    // JUCE does not take ownership of a look-and-feel; this one is a member of the knob that uses
    // it.
    knob->setLookAndFeel (&knob->plainLookAndFeel);
    textBox.textFromValue = [] (float v) { return orvane::percentText (v); };
    textBox.refreshText();
}

void PercentageOnRight::resized()
{
    knob->setBounds (0, 16, 43, 43);
    textBox.setBounds (50, 22, 50, 30);
    // Read after the knob is placed, otherwise the mouse area would keep the previous bounds.
    hitArea = knob->getBounds();
}
} // namespace classics::Plain
} // namespace kalvo
