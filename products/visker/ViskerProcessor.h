#pragma once

#include "ViskerPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace visker
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. Mono in and out
    or stereo in and out; mono in with stereo out is refused. */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 500, defaultHeight = 625;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Visker", defaultWidth, defaultHeight) {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace visker
