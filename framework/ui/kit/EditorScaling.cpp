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
    panel.setBounds (0, 0, designWidth, designHeight);
    const auto scale = designWidth > 0 ? static_cast<float> (editorWidth) / static_cast<float> (designWidth) : 1.0f;
    panel.setTransform (juce::AffineTransform::scale (scale));
}

void openResizableAtSize (juce::AudioProcessorEditor& editor, juce::ComponentBoundsConstrainer& constrainer,
                          int designWidth, int designHeight, EditorSize storedSize)
{
    setHalfToTwiceLimits (constrainer, designWidth, designHeight);
    const auto size = EditorSizeLimits::halfToTwice (designWidth, designHeight)
                          .constrain (static_cast<double> (storedSize.width), static_cast<double> (storedSize.height))
                          .value_or (EditorSize{designWidth, designHeight});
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
