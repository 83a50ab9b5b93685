#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** Registers a file with the resource index as a product's binary data would. The bytes live as
    long as the process; the resource name is the file name with spaces, dots and dashes as "_". */
void addTestResource (const juce::String& fileName, juce::MemoryBlock bytes);

/** Registers an image encoded as PNG under the given file name (e.g. "Knob.png"). */
void addTestImage (const juce::String& fileName, const juce::Image& image);

/** Registers a system font (DejaVu Sans) under the given file name, when the system has it. */
void addTestFont (const juce::String& fileName);

/** The four-character ids of a RIFF file's chunks (a WAV file's "fmt ", "data" and any others),
    in file order. */
juce::StringArray riffChunkIds (const void* data, int size);

/** Writes an image as PNG into a folder beside the test executable, replacing an older file of
    that name; returns the file. */
juce::File writeTestSnapshot (const juce::Image& image, const juce::String& folderName, const juce::String& name);
} // namespace orvane::test
