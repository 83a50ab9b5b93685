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

/** What runProgram returns when the program couldn't be started, or didn't finish in time (it is
    then killed). */
constexpr int programNotStarted = -1;
constexpr int programTimedOut = -2;
/** A program that a signal ended gives this plus the signal's number (never an exit code). */
constexpr int programKilledBySignal = 1000;

/** Runs any program with arguments; returns its exit code and fills its standard output and error
    (one stream, in the order written). A program that a signal ended (a crash, an abort, a sanitizer
    report) returns programKilledBySignal + the signal's number, and the output ends with a line
    naming the signal; one that doesn't finish in time is killed and returns programTimedOut. */
int runProgram (const juce::File& program, const juce::StringArray& arguments, juce::String& output,
                int timeoutMilliseconds = 120000);
} // namespace orvane::test
