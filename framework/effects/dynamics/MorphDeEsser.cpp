/*
 * Supplies the base class with two band edges taken straight from their parameters, and switches
 * its gain reduction measurement on.
 */
#include "framework/effects/dynamics/MorphDeEsser.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphDeEsser::MorphDeEsser (MacroChainEssentials& essentials, juce::ValueTree& element)
    : DeEsserBase (essentials, element)
{
    measuresGainReduction = true;
}

void MorphDeEsser::applyEdgeParameters()
{
    setEdges (readFloat (ChainIds::lowCutoff), readFloat (ChainIds::highCutoff));
}
} // namespace orvane
