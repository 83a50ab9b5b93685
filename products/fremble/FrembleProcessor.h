#pragma once

#include "FremblePlugin.h"

#include "framework/core/ChainProductProcessor.h"

namespace fremble
{
/** The processor the plug-in format layer creates: the framework's chain product processor over
    the product's ReverbCore, with the product's name, design size and editor. Mono to mono, mono
    to stereo (the input copied to both sides) and stereo to stereo. */
class FrembleReverbAudioProcessor final : public orvane::ChainProductProcessor<ReverbCore>
{
public:
    static constexpr int defaultWidth = 500, defaultHeight = 625;

    FrembleReverbAudioProcessor() : ChainProductProcessor ("Fremble", defaultWidth, defaultHeight)
    {
        monoIntoStereoAllowed = true;
    }

    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace fremble
