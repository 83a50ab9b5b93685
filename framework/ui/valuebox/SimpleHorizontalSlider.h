#pragma once

#include "framework/ui/kit/KnobLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{
/** The horizontal fader: a linear slider bound to one parameter that draws only a small thumb
    picture at a share of its size (48 % by default; the track belongs to the panel's background)
    and shows its value in the kit's popup bubble. Without a picture it draws nothing but still drags. An id the tree
    does not know gives a slider that changes no parameter. Message thread. */
class SimpleHorizontalSlider : public juce::Slider
{
public:
    static constexpr float thumbScale = 0.48f;
    static constexpr int popupHoverTimeoutMs = 2000;
    static constexpr const char* defaultThumbName = "slider_head";

    /** How the products' faders draw their thumbs. */
    struct Thumb
    {
        /** The thumb picture's resource name without ".png". */
        juce::String imageName{defaultThumbName};
        /** The drawn size as a share of the picture's (each side truncated to whole pixels). */
        float scale = thumbScale;
        /** The top edge of the drawn thumb in the slider. */
        int top = 1;
    };

    /** thumbImageName: the thumb picture's resource name without ".png". */
    SimpleHorizontalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                            const juce::String& thumbImageName = defaultThumbName);
    SimpleHorizontalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, Thumb thumb);
    /** Removes the look-and-feel first, then releases it (and the picture) and the attachment. */
    ~SimpleHorizontalSlider() override;

    bool isBound() const noexcept { return bound; }

    /** Only the thumb picture, and the kit's value bubble. */
    class SimpleHorizontalSliderLookAndFeel : public PlainKnobLookAndFeel
    {
    public:
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;

        /** Where the thumb is drawn: left edge trunc(sliderPos - x), top `thumbTop`, size
            trunc(w x scale) by trunc(h x scale) of the picture. Empty without a picture. */
        juce::Rectangle<int> thumbBoundsFor (float sliderPos, int x) const;

        juce::Image thumbImage;
        /** The share of the picture's size the thumb is drawn at, and the thumb's top. */
        float thumbShare = thumbScale;
        int thumbTop = 1;
        /** When not transparent, the track up to the thumb is filled in this colour first: the
            rectangle (x - 10, y + 10, sliderPos - x, height - 19). */
        juce::Colour trackFill{0x00000000};
    };

    SimpleHorizontalSliderLookAndFeel& getSliderLookAndFeel() noexcept { return lookAndFeel; }

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    SimpleHorizontalSliderLookAndFeel lookAndFeel;
    bool bound = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleHorizontalSlider)
};
} // namespace orvane
