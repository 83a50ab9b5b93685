#pragma once

#include "TirvanPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace tirvan
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin. Mono in and out or stereo in and out (the input's channel set must
    be the output's). The editor's design size is 500 x 625; it first opens at 650 x 812 (500 x
    625 when an AAX wrapper creates the processor). */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 500, defaultHeight = 625;
    static constexpr int openingWidth = 650, openingHeight = 812;

    AudioPluginAudioProcessor();

    juce::AudioProcessorEditor* createEditor() override;

    using ChainProductProcessor::processBlockBypassed;
    /** The host's own bypass: latency 0 and the audio unchanged (channels beyond the input's
        cleared). Audio thread. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;
};
} // namespace tirvan
