/*
 * Binds a horizontal slider to one parameter and paints it as a scaled thumb picture, with an
 * optional filled track beneath. The constructor passes the thumb settings to the look-and-feel,
 * which works out the thumb's rectangle from the slider position at each paint. The attachment
 * carries values between slider and parameter, so the drawing code never touches the parameter.
 */
#include "framework/ui/valuebox/SimpleHorizontalSlider.h"

#include "framework/core/Parameters.h"
#include "framework/core/ResourceIndex.h"

#include <cmath>

namespace orvane
{
SimpleHorizontalSlider::SimpleHorizontalSlider (juce::AudioProcessorValueTreeState& tree,
                                                const juce::String& parameterId, const juce::String& thumbImageName)
    : SimpleHorizontalSlider (tree, parameterId, Thumb{thumbImageName})
{
}

SimpleHorizontalSlider::SimpleHorizontalSlider (juce::AudioProcessorValueTreeState& tree,
                                                const juce::String& parameterId, Thumb thumb)
{
    // The picture and its placement are set before the look-and-feel is attached, so it is
    // complete from its first use.
    lookAndFeel.thumbImage = getImageNamed (thumb.imageName);
    lookAndFeel.thumbShare = thumb.scale;
    lookAndFeel.thumbTop = thumb.top;
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setLookAndFeel (&lookAndFeel);

    bound = tree.getParameter (parameterId) != nullptr;
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, *this);
    orvane::Parameters::stepSliderDrag (*this, tree.getParameter (parameterId));

    setPopupDisplayEnabled (true, true, nullptr, popupHoverTimeoutMs);
}

SimpleHorizontalSlider::~SimpleHorizontalSlider()
{
    // The look-and-feel member is destroyed before the Slider base, so the base must let go of it
    // here.
    setLookAndFeel (nullptr);
}

juce::Rectangle<int> SimpleHorizontalSlider::SimpleHorizontalSliderLookAndFeel::thumbBoundsFor (float sliderPos,
                                                                                                int x) const
{
    if (!thumbImage.isValid())
        return {};

    // Truncation means a 30 px wide picture at a share of 0.48 is drawn 14 px wide (14.4), and a
    // very small share can reach zero.
    const auto width = static_cast<int> (static_cast<float> (thumbImage.getWidth()) * thumbShare);
    const auto height = static_cast<int> (static_cast<float> (thumbImage.getHeight()) * thumbShare);
    // Converting a NaN or infinite float to int is undefined, so such a position puts the thumb at
    // 0. Otherwise a position of 60.7 with x at 10 gives 50.
    const auto left = std::isfinite (sliderPos) ? static_cast<int> (sliderPos - static_cast<float> (x)) : 0;
    return {left, thumbTop, width, height};
}

void SimpleHorizontalSlider::SimpleHorizontalSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int,
                                                                                  int height, float sliderPos, float,
                                                                                  float, juce::Slider::SliderStyle,
                                                                                  juce::Slider&)
{
    // The track is filled before the thumb so that the thumb lies on top. With x 10, y 0, height
    // 40 and a position of 60, the filled rectangle is (0, 10, 50, 21).
    if (!trackFill.isTransparent() && std::isfinite (sliderPos))
    {
        g.setColour (trackFill);
        g.fillRect ((float)x - 10.0f, (float)y + 10.0f, sliderPos - (float)x, (float)height - 19.0f);
    }

    // Empty without a picture, and also when scaling has truncated a side to zero.
    const auto thumb = thumbBoundsFor (sliderPos, x);
    if (thumb.isEmpty())
        return;

    // The source rectangle is the whole picture, so the thumb is scaled to fit its bounds and not
    // cropped.
    g.drawImage (thumbImage, thumb.getX(), thumb.getY(), thumb.getWidth(), thumb.getHeight(), 0, 0,
                 thumbImage.getWidth(), thumbImage.getHeight());
}
} // namespace orvane
