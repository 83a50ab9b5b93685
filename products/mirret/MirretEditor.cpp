#include "MirretEditor.h"

namespace mirret
{
MainPanel::MainPanel (OrvanePlugin& owner) : plugin (owner)
{
}

MainPanel::~MainPanel() = default;

void MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF737373));
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : AudioProcessorEditor (owner), processor (owner), parameters (*owner.getPlugin().state), mainPanel (owner.getPlugin())
{
    addAndMakeVisible (mainPanel);

    const auto size = processor.getEditorSize();
    const auto minWidth = juce::jmax (0, static_cast<int> (size.width * 0.5));
    const auto minHeight = juce::jmax (0, static_cast<int> (size.height * 0.5));
    constrainer.setSizeLimits (minWidth, minHeight, juce::jmax (minWidth, static_cast<int> (size.width * 2.0)),
                               juce::jmax (minHeight, static_cast<int> (size.height * 2.0)));
    constrainer.setFixedAspectRatio (static_cast<double> (size.width) / static_cast<double> (juce::jmax (1, size.height)));
    setConstrainer (&constrainer);

    setSize (size.width, size.height);
    setResizable (true, true);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor() = default;

void AudioPluginAudioProcessorEditor::resized()
{
    processor.setEditorSize (getWidth(), getHeight());

    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (MainPanel::designWidth);
    mainPanel.setBounds (0, 0, MainPanel::designWidth, MainPanel::designHeight);
    mainPanel.setTransform (juce::AffineTransform::scale (scale, scale));
}

int AudioPluginAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    const auto id = component.getComponentID();
    if (id.isEmpty())
        return -1;
    if (auto* parameter = parameters.getParameter (id))
        return parameter->getParameterIndex();
    return -1;
}
} // namespace mirret
