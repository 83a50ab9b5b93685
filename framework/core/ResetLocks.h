#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace orvane
{
/** A processor whose reset() tries locks that other threads take (the chain's lock during a
    build, a DSP thread's lock) names them here. Its reset never waits for them and never skips
    what it cannot reach: what finds its lock taken is left as a request that the audio thread
    carries out at the start of its next block. A host check holds these locks from another
    thread while it resets, to see that. */
class ResetLocks
{
public:
    virtual ~ResetLocks() = default;
    /** The locks reset() tries (none null). Message thread. */
    virtual std::vector<juce::CriticalSection*> getResetLocks() = 0;
};
} // namespace orvane
