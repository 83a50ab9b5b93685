#pragma once

#include "DunskPlugin.h"

namespace dunsk
{
/** The processor the host sees: Dunsk's plug-in object on the product frame. Mono in and mono
    out, mono in and stereo out, and stereo in and stereo out are accepted. */
class DunskDelayAudioProcessor final : public orvane::FrameProductProcessor<DunskPlugin>
{
public:
    /** The editor's accent colour. */
    static constexpr juce::uint32 accentColour = 0xFF9B1674;

    DunskDelayAudioProcessor() : orvane::FrameProductProcessor<DunskPlugin> ("Dunsk") { monoIntoStereoAllowed = true; }

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace dunsk
