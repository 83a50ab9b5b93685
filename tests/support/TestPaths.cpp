#include "tests/support/TestPaths.h"

namespace orvane::test
{
namespace
{
juce::String pathEntry (const juce::String& key)
{
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::StringArray lines;
    lines.addLines (exe.getSiblingFile (exe.getFileName() + ".paths").loadFileAsString());

    for (const auto& line : lines)
        if (line.startsWith (key + "="))
            return line.fromFirstOccurrenceOf ("=", false, false).trim();
    return {};
}

juce::File fileEntry (const juce::String& key)
{
    const auto path = pathEntry (key);
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

juce::File hostExecutable() { return fileEntry ("host"); }

juce::File assetGeneratorExecutable() { return fileEntry ("assetgen"); }

juce::File productBundle()
{
    // juce::File resolves "<bundle>/Contents/x86_64-linux/../.." to the bundle folder itself.
    return fileEntry ("bundle");
}

int runHost (const juce::StringArray& arguments, juce::String& output, int timeoutMilliseconds)
{
    return runProgram (hostExecutable(), arguments, output, timeoutMilliseconds);
}

int runProgram (const juce::File& program, const juce::StringArray& arguments, juce::String& output, int timeoutMilliseconds)
{
    juce::ChildProcess process;
    juce::StringArray command;
    command.add (program.getFullPathName());
    command.addArray (arguments);

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;

    output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (timeoutMilliseconds))
    {
        process.kill();
        return -2;
    }
    return static_cast<int> (process.getExitCode());
}
} // namespace orvane::test
