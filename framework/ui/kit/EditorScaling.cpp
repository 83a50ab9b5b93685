#include "framework/ui/kit/EditorScaling.h"

namespace orvane
{
void setHalfToTwiceLimits (juce::ComponentBoundsConstrainer& constrainer, int width, int height)
{
    const auto minWidth = juce::jmax (0, static_cast<int> (0.5 * width));
    const auto minHeight = juce::jmax (0, static_cast<int> (0.5 * height));
    constrainer.setSizeLimits (minWidth, minHeight, juce::jmax (minWidth, static_cast<int> (2.0 * width)),
                               juce::jmax (minHeight, static_cast<int> (2.0 * height)));
    constrainer.setFixedAspectRatio (height > 0 ? juce::jmax (0.0, static_cast<double> (width) / height) : 0.0);
}

void scalePanelToWidth (juce::Component& panel, int designWidth, int designHeight, int editorWidth)
{
    panel.setBounds (0, 0, designWidth, designHeight);
    const auto scale = designWidth > 0 ? static_cast<float> (editorWidth) / static_cast<float> (designWidth) : 1.0f;
    panel.setTransform (juce::AffineTransform::scale (scale));
}

void openResizableAtSize (juce::AudioProcessorEditor& editor, juce::ComponentBoundsConstrainer& constrainer, int width,
                          int height)
{
    setHalfToTwiceLimits (constrainer, width, height);
    editor.setConstrainer (&constrainer);
    editor.setSize (width, height);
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
