#pragma once

#include "KalvoProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kalvo
{
/** The panel at its design size of 500 x 625 pixels. */
class MainPanel final : public juce::Component
{
public:
    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;

    juce::Image background;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable by the host
    between half and twice the stored size at the stored aspect ratio. Message thread. */
class AudioPluginAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);
    ~AudioPluginAudioProcessorEditor() override;

    void resized() override;
    /** The index of the host parameter whose id is the component's ID, or -1. */
    int getControlParameterIndex (juce::Component& component) override;

    AudioPluginAudioProcessor& processorRef;
    juce::AudioProcessorValueTreeState& valueTreeState;
    MainPanel mainPanel;
    juce::ComponentBoundsConstrainer boundsConstrainer;
};
} // namespace kalvo
