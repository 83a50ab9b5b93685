/*
 * Gives the deck's controls their pictures, places and value texts on top of the framework's
 * parameter-bound widgets. Positions are fixed pixels of the design-size panel, since the window
 * scales the panel as a whole. The fader shares its height between a track, a moving head and a
 * value box, so its layout, drawing and placing have to be changed together.
 */
#include "MirretWidgets.h"

#include "framework/core/ResourceIndex.h"
#include "framework/core/TextHelpers.h"

namespace mirret
{
juce::String sliderDecibelText (float value)
{
    return orvane::gainDbText (value);
}

juce::String knobPercentText (float value)
{
    return orvane::percentText (value);
}

//==============================================================================
MirretLed::MirretLed (juce::AudioProcessorValueTreeState& valueTree, const juce::String& parameterId)
    : OrvaneImageToggleButton (valueTree, parameterId)
{
    // The editor finds the host parameter of a component by this ID.
    setComponentID (parameterId);

    const auto picture = orvane::getImageNamed ("mirret_led");
    // Both pictures are cut before installImages is called, so that they are in place by then.
    normalImage = picture.getClippedImage (offImageArea());
    onImage = picture.getClippedImage (onImageArea());
    installImages (true);
    hitArea = clickArea();
}

//==============================================================================
void MirretBigKnob::resized()
{
    knob->setBounds (11, 0, 80, 80);
    textBox.setBounds (22, 85, 60, 30);
    // Taken after setBounds; earlier it would keep the previous rectangle.
    hitArea = knob->getBounds();
}

// Here the value box is above the knob: it spans y 12 to 42 and so overlaps the knob's top 4
// pixels.
void MirretSmallKnob::resized()
{
    knob->setBounds (11, 38, 57, 57);
    textBox.setBounds (10, 12, 60, 30);
    hitArea = knob->getBounds();
}

//==============================================================================
MirretVerticalSlider::MirretSliderLookAndFeel::MirretSliderLookAndFeel()
    : headImage (orvane::getImageNamed ("mirret_slider_head"))
{
}

MirretVerticalSlider::MirretSliderLookAndFeel::~MirretSliderLookAndFeel() = default;

// The head is placed by sliderPos alone: at 100 it covers y 80 to 122.5. Nothing else is drawn,
// and without the picture the fader shows no head.
void MirretVerticalSlider::MirretSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int, int,
                                                                      float sliderPos, float, float,
                                                                      juce::Slider::SliderStyle, juce::Slider&)
{
    if (headImage.isValid())
        g.drawImage (headImage, juce::Rectangle<float> (0.0f, sliderPos - 20.0f, 44.5f, 42.5f),
                     juce::RectanglePlacement::stretchToFit);
}

// A height of 300 gives a track from y 8 to 260, leaving room at the foot for the head, which
// reaches 22.5 below its position. The jmin calls keep small sizes from going negative: at height
// 30 the track is empty.
juce::Slider::SliderLayout MirretVerticalSlider::MirretSliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    const auto r = h - juce::jmin (h, 40);
    const auto top = juce::jmin (r, 8);

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = {0, top, w, r - top};
    layout.textBoxBounds = {};
    return layout;
}

MirretVerticalSlider::MirretVerticalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                            float minValue, float maxValue)
    : OrvaneVerticalSliderWithTextBox (tree, parameterId, minValue, maxValue)
{
    setComponentID (parameterId);
    // The inner slider takes the mouse, so it needs the ID as well as its parent.
    knob->setComponentID (parameterId);
    setLookAndFeel (&sliderLookAndFeel);

    textBox.textFromValue = sliderDecibelText;
    // Needed after the formatter changes, so the box shows decibels from the start.
    textBox.refreshText();
}

MirretVerticalSlider::~MirretVerticalSlider()
{
    // Members are destroyed before the base component, so the look-and-feel has to be detached
    // while it still exists.
    setLookAndFeel (nullptr);
}

void MirretVerticalSlider::resized()
{
    const auto w = getWidth(), h = getHeight();
    // At height 300 the box starts at y 270; below 30 it fills the whole height instead of
    // starting above the top.
    const auto t = juce::jmin (h, 30);
    knob->setBounds (13, 0, 45, h);
    textBox.setBounds (0, h - t, w, t);
    hitArea = knob->getBounds();
}
} // namespace mirret
