#pragma once

#include "framework/effects/circuit/DrumResonatorEffect.h"

namespace orvane
{
/** Type "SnareResonator": the snare form of the drum resonator. "frequency" (Hz, limited to 1 Hz ..
    0.45 of the sample rate) and "resonance" (0..1; higher is wider and lower) set the
    components once per block and channel; "mix" is the wet proportion. */
struct MorphSnareResonator final : public MorphDrumResonator<SnareResonatorWDF, &resonator::snareComponents>
{
    MorphSnareResonator (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
