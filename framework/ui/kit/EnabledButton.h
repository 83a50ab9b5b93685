#pragma once

#include "framework/ui/kit/ImageButtons.h"

namespace orvane
{
/** An on/off image button cut from the picture "EnabledButton": on image (0, 0, 180, 77),
    off image (0, 79, 180, 77); the whole button takes the mouse. It carries the parameter's id as
    component ID, so that an editor can tell the host which parameter lies under the mouse.
    Message thread. */
class EnabledButton final : public OrvaneImageToggleButton
{
public:
    EnabledButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void resized() override;

    static juce::Rectangle<int> offImageArea() { return {0, 79, 180, 77}; }
    static juce::Rectangle<int> onImageArea() { return {0, 0, 180, 77}; }
};
} // namespace orvane
