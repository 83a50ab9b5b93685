#include "framework/effects/convolution/EmbeddedResources.h"

namespace orvane
{
EmbeddedResourceLookup productResourceLookup()
{
    return [] (const juce::String&, bool) { return EmbeddedResource {}; };
}
} // namespace orvane
