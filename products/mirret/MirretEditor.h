#pragma once

#include "MirretProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace mirret
{
/** The product's panel at its design size of 500 x 650. */
class MainPanel final : public juce::Component
{
public:
    static constexpr int designWidth = 500, designHeight = 650;

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;

private:
    OrvanePlugin& plugin;
};

/** The window the host opens: the panel scaled uniformly by window width / 500, resizable between
    half and twice the stored size at the stored aspect ratio. Every resize records the size in the
    processor and in the state ("Width", "Height"). */
class AudioPluginAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);
    ~AudioPluginAudioProcessorEditor() override;

    void resized() override;
    /** The index of the parameter named by the component's ID, or -1. */
    int getControlParameterIndex (juce::Component& component) override;

    MainPanel& getMainPanel() noexcept { return mainPanel; }

private:
    AudioPluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    MainPanel mainPanel;
    juce::ComponentBoundsConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessorEditor)
};
} // namespace mirret
