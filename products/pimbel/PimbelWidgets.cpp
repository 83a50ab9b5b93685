/*
 * Paints two controls from prepared images: a mode knob and a level line. Each turns its current
 * number into a frame index through a static function and draws that whole frame. The level line
 * reads its level only while painting, so a new level shows at the next repaint.
 */
#include "PimbelWidgets.h"

#include "framework/core/Parameters.h"
#include "framework/core/ResourceIndex.h"

#include <cmath>

namespace pimbel
{
EchoKonb::EchoKonb (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    lookAndFeel.strip = orvane::getImageNamed ("PimbelKnob");
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setComponentID (parameterId);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, *this);
    orvane::Parameters::stepSliderDrag (*this, state.getParameter (parameterId));
    setLookAndFeel (&lookAndFeel);
}

EchoKonb::~EchoKonb()
{
    // The look-and-feel is a member, destroyed before the Slider base, so the slider must let go
    // of it here.
    setLookAndFeel (nullptr);
}

int EchoKonb::frameForMode (double value) noexcept
{
    // The finite test precedes the cast because converting NaN or infinity to int is undefined;
    // 3.9 truncates to 3 and gives frame 61.
    switch (std::isfinite (value) ? (int)value : 1)
    {
    case 2: return 45;
    case 3: return 61;
    case 4: return 77;
    case 5: return 92;
    case 6: return 107;
    default: return 30;
    }
}

void EchoKonb::EchoKonbLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float,
                                                      float, float, juce::Slider& slider)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (!strip.isValid())
        return;
    const auto w = strip.getWidth();
    const auto frame = frameForMode (slider.getValue());
    // Frames are squares stacked downwards: in a strip 100 pixels wide, frame 45 starts at row
    // 4500.
    g.drawImage (strip, x, y, width, height, 0, frame * w, w, w);
}

//==============================================================================
LedLine::LedLine (const std::atomic<float>* levelToShow) : level (levelToShow)
{
    setInterceptsMouseClicks (false, false);
    for (int n = 0; n < numFrames; ++n)
    {
        const auto name = "led" + juce::String (n).paddedLeft ('0', 2) + ".png";
        const auto resource = orvane::BinaryDataWrapper::getInstance()->findIgnoringCase (name);
        if (resource.isValid())
            frames[(size_t)n] = juce::ImageCache::getFromMemory (resource.data, resource.size);
    }
}

int LedLine::frameForLevel (float value) noexcept
{
    // A level of 0.5 is about -6.02 dB and gives frame 6; a level above 1 gives a negative index,
    // which the limit raises to 0.
    const auto db = value > 0.0f && std::isfinite (value) ? juce::jmax (-96.0f, 20.0f * std::log10 (value)) : -96.0f;
    return juce::jlimit (0, numFrames - 1, (int)-db);
}

void LedLine::paint (juce::Graphics& g)
{
    lastFrame = frameForLevel (level != nullptr ? level->load() : 0.0f);
    const auto& frame = frames[(size_t)lastFrame];
    if (frame.isValid())
        g.drawImage (frame, getLocalBounds().toFloat());
}
} // namespace pimbel
