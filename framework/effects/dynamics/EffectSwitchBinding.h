#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane::dynamics
{
/** The switch parameter that a 1-based switch attribute ("ScOn", "ScListen", "OnMacro") binds: entry k - 1
    of the list when 1 <= k <= its size, otherwise none (0, a missing attribute, a value past the end). */
inline juce::AudioParameterBool* bindSwitch (const juce::Array<juce::AudioParameterBool*>* switches,
                                             int oneBasedIndex) noexcept
{
    if (switches == nullptr || !juce::isPositiveAndBelow (oneBasedIndex - 1, switches->size()))
        return nullptr;
    return switches->getUnchecked (oneBasedIndex - 1);
}

/** True when a bound switch is on (its value is 0.5 or more). */
inline bool switchIsOn (const juce::AudioParameterBool& sw) noexcept
{
    return sw.get();
}
/** Re-binds a switch attribute (see bindSwitch) into `bound` and, when it binds a switch, reads that
    switch's state into `state`; an unbound attribute leaves `state` as it was. Audio thread; no allocation. */
inline void followSwitch (const juce::Array<juce::AudioParameterBool*>* switches, int oneBasedIndex,
                          juce::AudioParameterBool*& bound, bool& state) noexcept
{
    bound = bindSwitch (switches, oneBasedIndex);
    if (bound != nullptr)
        state = switchIsOn (*bound);
}
} // namespace orvane::dynamics
