#pragma once

#include "MirretPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace mirret
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 500, defaultHeight = 650;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Mirret", defaultWidth, defaultHeight) {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace mirret
