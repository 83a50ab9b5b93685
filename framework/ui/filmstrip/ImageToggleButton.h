#pragma once

#include "framework/ui/filmstrip/HitArea.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{
/** An on/off lamp bound to one bool parameter: the off picture while off, the on picture while on.
    A click toggles it. With an empty id it is a free toggle whose state the owner reads; an id
    the tree lacks gives the same.

    `Look` gathers how the products' lamps differ: the pictures (two files, or two parts of one),
    the button style, the edge indent, the area that takes the mouse and whether a press made with
    Ctrl held is ignored.
    Message thread. */
class ImageToggleButton : public juce::DrawableButton
{
public:
    struct Look
    {
        /** Resource names of the pictures without ".png"; the same name twice with two areas cuts
            both states from one picture. */
        juce::String offImageName{"Off"};
        juce::String onImageName{"On"};
        /** The parts of the pictures shown (clipped to the picture); empty = the whole picture. */
        juce::Rectangle<int> offArea, onArea;
        juce::DrawableButton::ButtonStyle style = juce::DrawableButton::ImageOnButtonBackground;
        /** Pixels between the button's edge and the picture. */
        int edgeIndent = 3;
        HitArea hitArea;
        /** Records every press in CtrlClickFlag and ignores one made with Ctrl held, as the kit's
            other buttons do. */
        bool ignoresCtrlPress = false;
    };

    ImageToggleButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    ImageToggleButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, Look look);
    ~ImageToggleButton() override;

    bool hitTest (int x, int y) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** True when the button is attached to a parameter. */
    bool isBound() const noexcept { return bound; }
    const Look& getLook() const noexcept { return look; }
    /** The area that takes the mouse, as computed at the last resize. */
    juce::Rectangle<int> getHitArea() const noexcept { return hitRectangle; }

    /** The picture of a resource cut to an area (clipped to the picture; empty area = whole). */
    static juce::Image cutImage (const juce::String& name, juce::Rectangle<int> area);

private:
    juce::AudioProcessorValueTreeState& tree;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    Look look;
    juce::Rectangle<int> hitRectangle;
    bool bound = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageToggleButton)
};
} // namespace orvane
