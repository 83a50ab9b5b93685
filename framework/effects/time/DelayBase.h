#pragma once

#include <juce_dsp/juce_dsp.h>

namespace orvane
{
/** The interface of the delay engines of the products with their own signal paths: prepare for a
    rate, block size and channel count, recompute the delay's targets from its parameters, and process a block in place.
    prepare runs before processing (may allocate); update and process run on the audio thread. */
class DelayBase
{
public:
    virtual ~DelayBase() = default;

    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;
    /** Recomputes the delay's targets (times, feedback) from its parameters. Audio thread. */
    virtual void update() = 0;
    virtual void process (const juce::dsp::ProcessContextReplacing<float>& context) = 0;
};
} // namespace orvane
