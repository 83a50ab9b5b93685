#pragma once

#include "OsmikPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace osmik
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. Mono in and out,
    stereo in and out, or mono in with stereo out (the input then feeds both sides). */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 500, defaultHeight = 625;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Osmik", defaultWidth, defaultHeight)
    {
        monoIntoStereoAllowed = true;
    }

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace osmik
