#pragma once

#include "PavluPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace pavlu
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. Mono in and out
    or stereo in and out. */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 1057, defaultHeight = 653;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Pavlu", defaultWidth, defaultHeight) {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace pavlu
