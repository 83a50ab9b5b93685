#pragma once

#include <juce_core/juce_core.h>

namespace orvane::test
{
/** The built command-line host (tools/host) of this build tree. */
juce::File hostExecutable();

/** The built asset generator (tools/assetgen) of this build tree. */
juce::File assetGeneratorExecutable();

/** The VST3 bundle of the product this test executable belongs to (a non-existent file when the
    executable belongs to no product). */
juce::File productBundle();

/** Runs the host with the given arguments; returns its exit code and fills its standard output. */
int runHost (const juce::StringArray& arguments, juce::String& output, int timeoutMilliseconds = 120000);

/** Runs any program with arguments; returns its exit code and fills its standard output and error. */
int runProgram (const juce::File& program, const juce::StringArray& arguments, juce::String& output,
                int timeoutMilliseconds = 120000);
} // namespace orvane::test
