/*
 * Turns a centre and a width in octaves into the two edges the base class works with, and
 * publishes the resulting band for a display.
 */
#include "framework/effects/dynamics/MorphDeEsserBand.h"

#include "framework/effects/filters/Biquad.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphDeEsserBand::MorphDeEsserBand (MacroChainEssentials& essentials, juce::ValueTree& element)
    : DeEsserBase (essentials, element)
{
    measuresGainReduction = false;
    listeningForcesWet = true;
}

void MorphDeEsserBand::applyEdgeParameters()
{
    const auto centre = readFloat (ChainIds::freqBand);
    const auto spacing = readFloat (ChainIds::octaveSpacing);
    // Half the width goes to each side: 6000 Hz and 1 octave give about 4243 and 8485 Hz, while a
    // 16000 Hz centre would reach 22627 Hz and is held at 19000.
    const auto low = centre * std::pow (2.0f, -spacing / 2.0f);
    const auto high = juce::jmin (centre * std::pow (2.0f, spacing / 2.0f), highestEdgeHz);

    setEdges (low, high);

    const auto rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    const auto appliedHigh = filters::design::soundFrequency (high, rate);
    highEdge.exchange (appliedHigh);
    // Held at the upper edge so that the published band cannot turn inside out.
    lowEdge.exchange (juce::jmin (filters::design::soundFrequency (low, rate), appliedHigh));
    centreFrequency.exchange (centre);
    // Raised last, so a display that sees the flag finds the new band already stored.
    edgesChanged.exchange (true);
}
} // namespace orvane
