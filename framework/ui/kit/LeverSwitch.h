#pragma once

#include "framework/ui/kit/ImageButtons.h"

namespace orvane
{
/** A lever switch: a two-state toggle on a bool parameter, or on a two-choice parameter (off =
    the first choice, on = the second). Its two images are cut from the picture "switch" (368 x 716, the lever drawn
   twice): the off image (86, 124, 170, 181) shows the lever up, the on image (86, 499, 170, 166) the lever down. Only
    the rectangle (13, 50, 25, 35) of its bounds takes the mouse. It carries the parameter's id as
    component ID. Message thread. */
class LeverSwitch final : public OrvaneImageToggleButton
{
public:
    LeverSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void resized() override;

    static juce::Rectangle<int> offImageArea() { return {86, 124, 170, 181}; }
    static juce::Rectangle<int> onImageArea() { return {86, 499, 170, 166}; }
    static juce::Rectangle<int> clickArea() { return {13, 50, 25, 35}; }
};
} // namespace orvane
