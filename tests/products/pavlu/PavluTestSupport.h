#pragma once

#include "PavluProcessor.h"

#include "tests/support/ProductInstance.h"

namespace pavlu::test
{
using Instance = orvane::test::ProductInstance<AudioPluginAudioProcessor>;

/** Sets "GainType" to a choice index, as automation does. */
inline void setGainType (Instance& pavlu, int index)
{
    pavlu.set ("GainType", pavlu.parameter ("GainType").convertTo0to1 (static_cast<float> (index)));
}
} // namespace pavlu::test
