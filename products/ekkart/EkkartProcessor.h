#pragma once

#include "EkkartPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace ekkart
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. Mono in and out
    or stereo in and out. */
class EkkartReverbAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 735, defaultHeight = 435;

    EkkartReverbAudioProcessor() : ChainProductProcessor ("Ekkart", defaultWidth, defaultHeight) {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace ekkart
