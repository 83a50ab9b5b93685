#pragma once

#include "GrelkPlugin.h"

namespace grelk
{
/** The processor the plug-in format layer creates: the product frame's processor over Grelk's
    plug-in object, named "Grelk", opening its editor at 500 x 625. */
class GrelkVerbAudioProcessor final : public orvane::FrameProductProcessor<GrelkPlugin>
{
public:
    /** The accent colour of the editor's look-and-feel and the value boxes. */
    static constexpr juce::uint32 accentColour = 0xFFE05F73;

    GrelkVerbAudioProcessor() : orvane::FrameProductProcessor<GrelkPlugin> ("Grelk") {}

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace grelk
