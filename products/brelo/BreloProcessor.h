#pragma once

#include "BreloPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace brelo
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. Mono in and out,
    stereo in and out, or mono in with stereo out (a mono guitar: the input then feeds both sides). */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 1110, defaultHeight = 569;

    /** The longest the chain rings on after its input stops: a cabinet response (21023 samples)
        followed by the reverb response (189541 samples), both at 44.1 kHz. */
    static constexpr double tailSeconds = (21023.0 + 189541.0) / 44100.0;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Brelo", defaultWidth, defaultHeight)
    {
        monoIntoStereoAllowed = true;
    }

    double getTailLengthSeconds() const override { return tailSeconds; }
    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace brelo
