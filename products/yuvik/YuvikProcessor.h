#pragma once

#include "YuvikPlugin.h"

namespace yuvik
{
/** The processor the plug-in format layer creates: the product frame over Yuvik's plug-in object. */
class YuvikAudioProcessor final : public orvane::FrameProductProcessor<YuvikPlugin>
{
public:
    YuvikAudioProcessor() : FrameProductProcessor ("Yuvik") {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace yuvik
