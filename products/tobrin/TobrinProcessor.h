#pragma once

#include "TobrinPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace tobrin
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 500, defaultHeight = 625;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Tobrin", defaultWidth, defaultHeight) {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace tobrin
