#pragma once

#include "framework/effects/dynamics/DeEsserBase.h"

namespace orvane
{
/** Type "DeEsser": the three-band de-esser with its edges at "lowCutoff" and "highCutoff" (Hz). Publishes the
    middle band's gain reduction (channels 0 and 1) in gainReductionDb. No latency. */
struct MorphDeEsser final : public DeEsserBase
{
    MorphDeEsser (MacroChainEssentials& essentials, juce::ValueTree& element);

protected:
    void applyEdgeParameters() override;
};
} // namespace orvane
