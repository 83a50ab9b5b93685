#pragma once

#include "BreloFxPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace brelofx
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. Mono in and out,
    stereo in and out, or mono in with stereo out (a mono guitar: the input then feeds both sides). */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 630, defaultHeight = 450;

    /** The longest the chain rings on after its input stops: the reverb response (189541 samples
        at 44.1 kHz). */
    static constexpr double tailSeconds = 189541.0 / 44100.0;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Brelo FX", defaultWidth, defaultHeight)
    {
        monoIntoStereoAllowed = true;
    }

    double getTailLengthSeconds() const override { return tailSeconds; }
    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace brelofx
