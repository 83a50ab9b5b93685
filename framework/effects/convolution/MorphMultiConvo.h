#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/convolution/MultiConvolutionProcessor.h"

namespace orvane
{
/** Type "MultiConvo": four impulse responses ("ConvoFile1" to "ConvoFile4") that "time" (nominally
    0..1, not clamped) morphs across two neighbours at a time, inside a dry/wet mix ("mix", 0..1)
    (MultiConvolutionProcessor). Names are read and loaded like those of "Convolution"
    (loadFromBinaryData; built by prepare, waited for offline, the four within one wait); the four engines share one
    "Convolution background loader" thread. Reports no latency. */
struct MorphMultiConvo final : public MorphableEffect
{
    MorphMultiConvo (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears every engine's history and the mixer. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** Why engine 0..3's last name yielded no response (empty when it did). Message thread. */
    juce::String getLoadFault (int engine) const { return processor.getLoader().getLastFault (engine); }

    std::atomic<bool> loadFromBinaryData { false };
    std::atomic<bool> matchFileNameIgnoringCase { false };

    MultiConvolutionProcessor processor;

private:
    const MacroChainEssentials& chainRecord;
};
} // namespace orvane
