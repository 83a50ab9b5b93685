/*
 * Adapts the product's resource index to the lookup function the audio loader calls, passing on
 * just a data pointer and size.
 */
#include "framework/effects/convolution/EmbeddedResources.h"

#include "framework/core/ResourceIndex.h"

namespace orvane
{
EmbeddedResourceLookup productResourceLookup()
{
    return [] (const juce::String& originalFileName, bool ignoreCase)
    {
        auto* index = BinaryDataWrapper::getInstance();
        // Without an index, any name gives null data and size 0, the form of a missing resource.
        if (index == nullptr)
            return EmbeddedResource {};

        const auto found = ignoreCase ? index->findIgnoringCase (originalFileName) : index->find (originalFileName);
        return EmbeddedResource { found.data, found.size };
    };
}
} // namespace orvane
