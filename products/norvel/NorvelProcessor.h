#pragma once

#include "NorvelPlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace norvel
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's OrvanePlugin, with the product's name, design size and editor. Mono in and out,
    stereo in and out, or mono in with stereo out (a mono guitar: the input then feeds both sides). */
class AudioPluginAudioProcessor final : public orvane::ChainProductProcessor<OrvanePlugin>
{
public:
    static constexpr int defaultWidth = 739, defaultHeight = 616;

    /** The longest the chain rings on after its input stops: a cabinet response (9601 samples at
        48 kHz), the spring response (114238 samples at 44.1 kHz), then the slap echo's repeats
        (-14.9 dB each, 93.75 ms apart) falling by 60 dB. */
    static constexpr double tailSeconds = 9601.0 / 48000.0 + 114238.0 / 44100.0 + 60.0 / 14.9 * 0.09375;

    AudioPluginAudioProcessor() : ChainProductProcessor ("Norvel", defaultWidth, defaultHeight)
    {
        monoIntoStereoAllowed = true;
    }

    double getTailLengthSeconds() const override { return tailSeconds; }
    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace norvel
