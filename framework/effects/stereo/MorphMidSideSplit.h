#pragma once

#include "framework/effects/stereo/MidSideEncoderBase.h"

namespace orvane
{
/** Type "MSEncoderSplit": a mid/side encoder passing on "mid" times the mid and "side" times the side; the
    rest is withheld for a decoder as the "MSEncoder" does. */
struct MorphMidSideSplit final : public MidSideEncoderBase
{
    MorphMidSideSplit (MacroChainEssentials& essentials, juce::ValueTree& element);

    void updateParameters() override;

    const int mode = 0;
    float mid = 1.0f, side = 1.0f;

protected:
    void scaleEncoded (juce::dsp::AudioBlock<float>& encoded) noexcept override;
};
} // namespace orvane
