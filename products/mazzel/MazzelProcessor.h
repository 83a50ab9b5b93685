#pragma once

#include "MazzelPlugin.h"

namespace mazzel
{
/** The processor the plug-in format layer creates: the product frame over MazzelPlugin, with the
    host's bypass on "Bypass". */
class MazzelAudioProcessor final : public orvane::FrameProductProcessor<MazzelPlugin>
{
public:
    MazzelAudioProcessor() : FrameProductProcessor ("Mazzel") {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace mazzel
