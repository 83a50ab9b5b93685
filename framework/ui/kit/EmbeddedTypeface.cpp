/*
 * Finds a font in the embedded resources and builds a typeface from its bytes; callers must handle
 * a null result, which a missing index or resource gives.
 */
#include "framework/ui/kit/EmbeddedTypeface.h"

#include "framework/core/ResourceIndex.h"

namespace orvane
{
juce::Typeface::Ptr loadEmbeddedTypeface (const juce::String& fileName)
{
    auto* index = BinaryDataWrapper::getInstance();
    if (index == nullptr)
        return {};

    const auto resource = index->find (fileName);
    if (!resource.isValid() || resource.size <= 0)
        return {};

    return juce::Typeface::createSystemTypefaceFor (resource.data, static_cast<size_t> (resource.size));
}
} // namespace orvane
