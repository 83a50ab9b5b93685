#pragma once

#include "framework/effects/circuit/DrumResonatorEffect.h"

namespace orvane
{
/** Type "HatResonator": the hat form of the drum resonator. "frequency" (Hz, limited to 1 Hz ..
    0.45 of the sample rate) and "resonance" (0..1; higher is narrower and louder) set the
    components once per block and channel; "mix" is the wet proportion. */
struct MorphHatResonator final : public MorphDrumResonator<HatResonatorWDF, &resonator::hatComponents>
{
    MorphHatResonator (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
