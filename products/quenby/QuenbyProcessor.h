#pragma once

#include "QuenbyPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace quenby
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, window size and editor. The window opens
    at half the panel's design size. */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 442, defaultHeight = 563;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Quenby", defaultWidth, defaultHeight) {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace quenby
