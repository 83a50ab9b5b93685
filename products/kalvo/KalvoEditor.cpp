#include "KalvoEditor.h"

#include "framework/core/ResourceIndex.h"

namespace kalvo
{
MainPanel::MainPanel (OrvanePlugin&)
{
    background = orvane::getImageNamed ("background");
}

MainPanel::~MainPanel() = default;

void MainPanel::paint (juce::Graphics& g)
{
    g.drawImage (background, getLocalBounds().toFloat());
}

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : AudioProcessorEditor (owner),
      processorRef (owner),
      valueTreeState (*owner.getPlugin().state),
      mainPanel (owner.getPlugin())
{
    addAndMakeVisible (mainPanel);

    const auto size = processorRef.getEditorSize();
    const auto width = size.width, height = size.height;
    const auto minWidth = juce::jmax (0, static_cast<int> (0.5 * width));
    const auto minHeight = juce::jmax (0, static_cast<int> (0.5 * height));
    boundsConstrainer.setSizeLimits (minWidth, minHeight, juce::jmax (minWidth, static_cast<int> (2.0 * width)),
                                     juce::jmax (minHeight, static_cast<int> (2.0 * height)));
    boundsConstrainer.setFixedAspectRatio (height > 0 ? juce::jmax (0.0, static_cast<double> (width) / height) : 0.0);
    setConstrainer (&boundsConstrainer);
    setSize (width, height);
    setResizable (true, true);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

void AudioPluginAudioProcessorEditor::resized()
{
    processorRef.setEditorSize (getWidth(), getHeight());
    mainPanel.setBounds (0, 0, AudioPluginAudioProcessor::defaultWidth, AudioPluginAudioProcessor::defaultHeight);
    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (AudioPluginAudioProcessor::defaultWidth);
    mainPanel.setTransform (juce::AffineTransform::scale (scale));
}

int AudioPluginAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    const auto id = component.getComponentID();
    if (id.isEmpty())
        return -1;
    if (auto* parameter = valueTreeState.getParameter (id))
        return parameter->getParameterIndex();
    return -1;
}
} // namespace kalvo
