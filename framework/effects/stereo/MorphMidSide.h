#pragma once

#include "framework/core/EffectFactory.h"
#include "framework/effects/stereo/MidSideEncoderBase.h"

#include <memory>

namespace orvane
{
/** Types "MSEncoder" and "MSDecoder".

    Encoder mode: mid/side encoding (see MidSideEncoderBase) that, with "amount" a below 0.5, passes only
    2a of the side on, above 0.5 only 2(1 - a) of the mid, and at 0.5 both whole.

    Decoder mode: linked to the nearest encoder before it in the chain; adds that encoder's withheld part
    back (through the encoder's mixer, so delayed as the encoder says) and turns mid/side into left = m + s,
    right = m - s. It reads no parameter. With nothing between the two the pair returns its input. */
struct MorphMidSide final : public MidSideEncoderBase
{
    enum Mode
    {
        encoder = 0,
        decoder = 1
    };

    /** An encoder. */
    MorphMidSide (MacroChainEssentials& essentials, juce::ValueTree& element);
    /** A decoder linked to an encoder's withheld buffer and mixer. */
    MorphMidSide (MacroChainEssentials& essentials, juce::ValueTree& element, juce::AudioBuffer<float>* withheld,
                  ChainDryWetMixer* encoderMixer);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** The factory's creator for "MSDecoder": links to the nearest mid/side encoder among the effects built
        before it ("MSEncoder" or "MSEncoderSplit"); null when there is none (the chain then stands a
        pass-through in its place). Message thread. */
    static std::unique_ptr<MorphableEffect> createMidSideDecoder (const EffectBuildContext& context);

    const int mode;
    juce::AudioBuffer<float>* linkedWithheld = nullptr;
    ChainDryWetMixer* linkedMixer = nullptr;
    float amount = 0.5f;

protected:
    void scaleEncoded (juce::dsp::AudioBlock<float>& encoded) noexcept override;
};
} // namespace orvane
