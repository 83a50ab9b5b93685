#pragma once

#include "framework/core/ResourceIndex.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <utility>

namespace orvane::test
{
/** The embedded files of a product's binary data, by their original file names, in its order
    (pass its originalFilenames and namedResourceListSize). */
inline juce::StringArray embeddedFileNamesOf (const char* const* originalFilenames, int count)
{
    juce::StringArray files;
    for (int i = 0; i < count; ++i)
        files.add (originalFilenames[i]);
    return files;
}

/** An embedded preset document, found by its title ("<title>.preset") in the product's resource
    index; an invalid tree when there is no such resource or it is no XML. */
inline juce::ValueTree embeddedPresetDocument (const juce::String& title)
{
    const auto resource = BinaryDataWrapper::getInstance()->find (title + ".preset");
    auto xml = resource.isValid() ? juce::parseXML (resource.asText()) : nullptr;
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** Expects each of the files to stand in the list after the one before it. */
inline void expectInThisOrder (const juce::StringArray& files, const juce::StringArray& ordered)
{
    int previous = -1;
    for (const auto& file : ordered)
    {
        const auto position = files.indexOf (file);
        EXPECT_GT (position, previous) << file;
        previous = position;
    }
}

/** A resource name of a product's binary data and the original file name it stands for. */
using ResourceName = std::pair<const char*, const char*>;

/** Expects each resource name to give its original file name and non-empty data, through the
    product's binary data functions (its getNamedResourceOriginalFilename and getNamedResource). */
template <typename Names>
void expectNamedResources (const char* (*originalFilenameOf) (const char*),
                           const char* (*namedResource) (const char*, int&), const Names& names)
{
    for (const auto& [resource, file] : names)
    {
        EXPECT_STREQ (originalFilenameOf (resource), file);
        int size = 0;
        EXPECT_NE (namedResource (resource, size), nullptr) << resource;
        EXPECT_GT (size, 0) << resource;
    }
}
} // namespace orvane::test
