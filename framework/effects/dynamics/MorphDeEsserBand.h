#pragma once

#include "framework/effects/dynamics/DeEsserBase.h"

#include <atomic>

namespace orvane
{
/** Type "DeEsserBand": the three-band de-esser around a centre "freqBand" (Hz) with a width "octaveSpacing"
    (octaves): low edge f 2^(-s/2), high edge min(f 2^(s/2), 19000 Hz). While listening the output is fully
    wet (and stays so until the next parameter update). Publishes the band it applied for a display. */
struct MorphDeEsserBand final : public DeEsserBase
{
    MorphDeEsserBand (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** The band last applied (Hz), after the edges were made sound for the sample rate. Any thread. */
    std::atomic<float> lowEdge{0.0f}, highEdge{0.0f}, centreFrequency{0.0f};
    /** Set at every parameter update; a display clears it when it has shown the band. */
    std::atomic<bool> edgesChanged{false};

    static constexpr float highestEdgeHz = 19000.0f;

protected:
    void applyEdgeParameters() override;
};
} // namespace orvane
