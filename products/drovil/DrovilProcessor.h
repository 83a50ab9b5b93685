#pragma once

#include "DrovilLayout.h"
#include "DrovilPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace drovil
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = layout::designWidth, defaultHeight = layout::designHeight;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Drovil", defaultWidth, defaultHeight) {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace drovil
