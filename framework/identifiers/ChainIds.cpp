/*
 * Looks up a knob strip's frame count by exact name; a miss gives nullopt, not zero.
 */
#include "framework/identifiers/ChainIds.h"

namespace ChainIds
{
std::optional<int> findKnobFrameCount (const juce::String& resourceName)
{
    const auto row = KnobFrameCountTable.find (resourceName);
    if (row == KnobFrameCountTable.end())
        return std::nullopt;
    return row->second;
}
} // namespace ChainIds
