#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/convolution/ConvolutionProcessor.h"

namespace orvane
{
/** Type "Convolution": one impulse response ("ConvoFile") inside a dry/wet mix ("mix", 0..1), by
    zero-latency partitioned convolution (ConvolutionProcessor).

    "ConvoFile" names an absolute file path, or, with loadFromBinaryData set, the original file name of
    an embedded resource (the product's resource index). The name standing when the effect is
    prepared is waited for and built by prepare (at most the longest wait, shared by the chain's
    prepare; MacroChainEssentials::prepareWait), so the first block is convolved. A later change is
    acted on at the effect's next parameter update: an empty name clears the convolution's history
    and passes the input through; any other is decoded off the audio thread and prepared on the
    effect's own "Convolution background loader" thread, then cross-faded in; while the chain's
    product renders offline (MacroChainEssentials::offlineWait) the block waits for it instead, within
    the block's one deadline and once per name.
    A name that yields no response is reported (see getLoadFault) and leaves the response the effect
    had; until the effect has one, its wet signal is silence.

    Options a product sets right after the chain is built, before audio runs:
    - loadFromBinaryData: names are embedded resources;
    - matchFileNameIgnoringCase: with loadFromBinaryData, only the last component of "ConvoFile" is
      matched, ignoring case;
    - processingEnabled: a switch of the product's own on top of the effect's switch (the effect
      convolves only while both are on); written by the audio thread afterwards. */
struct MorphConvolution final : public MorphableEffect
{
    MorphConvolution (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the convolution's history and the mixer. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** Hands finished loads to the convolution, waiting for a pending one while the product renders
        offline; process runs it, and a product runs it for an effect it keeps off. Audio thread. */
    void serviceLoads() noexcept;

    /** Clears the convolution's history only. Audio thread. */
    void resetConvolution() noexcept { processor.resetConvolution(); }

    /** Why the last name yielded no response (empty when it did). Message thread. */
    juce::String getLoadFault() const { return processor.getLoader().getLastFault (0); }

    /** The length of the impulse response in use, in seconds (0 while none is loaded). Any thread. */
    double getResponseLengthSeconds() const noexcept { return processor.getResponseLengthSeconds(); }

    std::atomic<bool> loadFromBinaryData { false };
    std::atomic<bool> matchFileNameIgnoringCase { false };
    std::atomic<bool> processingEnabled { true };

    ConvolutionProcessor processor;

private:
    const MacroChainEssentials& chainRecord;
    ImpulseResponseNaming naming() const noexcept { return { loadFromBinaryData.load(), matchFileNameIgnoringCase.load() }; }
};
} // namespace orvane
