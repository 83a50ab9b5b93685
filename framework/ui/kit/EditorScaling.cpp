/*
 * Keeps an editor's window within limits taken from its design size and fits the panel to it with
 * one transform. The limits and the opening size both come from EditorSizeLimits::halfToTwice, so
 * they agree.
 */
#include "framework/ui/kit/EditorScaling.h"

namespace orvane
{
void setHalfToTwiceLimits (juce::ComponentBoundsConstrainer& constrainer, int designWidth, int designHeight)
{
    const auto limits = EditorSizeLimits::halfToTwice (designWidth, designHeight);
    constrainer.setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    constrainer.setFixedAspectRatio (limits.aspectRatio);
}

void scalePanelToWidth (juce::Component& panel, int designWidth, int designHeight, int editorWidth)
{
    // The panel keeps design coordinates for its layout and only the transform changes: a design
    // width of 800 in an editor 1200 wide gives a scale of 1.5. A design width of 0 falls back to
    // 1.
    panel.setBounds (0, 0, designWidth, designHeight);
    const auto scale = designWidth > 0 ? static_cast<float> (editorWidth) / static_cast<float> (designWidth) : 1.0f;
    panel.setTransform (juce::AffineTransform::scale (scale));
}

void openResizableAtSize (juce::AudioProcessorEditor& editor, juce::ComponentBoundsConstrainer& constrainer,
                          EditorSize designSize, EditorSize storedSize)
{
    setHalfToTwiceLimits (constrainer, designSize.width, designSize.height);
    const auto size = EditorSizeLimits::halfToTwice (designSize.width, designSize.height)
                          .constrain (static_cast<double> (storedSize.width), static_cast<double> (storedSize.height))
                          .value_or (designSize);
    // The editor keeps a pointer to the constrainer and doesn't own it, so the constrainer must
    // outlive that use.
    editor.setConstrainer (&constrainer);
    editor.setSize (size.width, size.height);
    editor.setResizable (true, true);
}

int parameterIndexOfComponent (juce::AudioProcessorValueTreeState& state, const juce::Component& component)
{
    const auto id = component.getComponentID();
    if (id.isEmpty())
        return -1;
    if (auto* parameter = state.getParameter (id))
        return parameter->getParameterIndex();
    return -1;
}
} // namespace orvane
