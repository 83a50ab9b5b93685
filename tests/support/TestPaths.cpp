/*
 * Finds the programs and the bundle that tests need, and runs programs while capturing their
 * output. The locations come from a text file beside the test executable, and an absent entry
 * becomes an empty File. runHost goes through runProgram, which spawns the child, drains its pipe
 * against a deadline and turns the wait status into one int.
 */
#include "tests/support/TestPaths.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvane::test
{
namespace
{
juce::String pathEntry (const juce::String& key)
{
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::StringArray lines;
    lines.addLines (exe.getSiblingFile (exe.getFileName() + ".paths").loadFileAsString());

    // The first matching line wins. The "=" belongs to the match, so "host" does not pick up
    // "hostile=/x", and only the first "=" is cut, so "host=/a=b" gives "/a=b".
    for (const auto& line : lines)
        if (line.startsWith (key + "="))
            return line.fromFirstOccurrenceOf ("=", false, false).trim();
    return {};
}

juce::File fileEntry (const juce::String& key)
{
    const auto path = pathEntry (key);
    // juce::File expects an absolute path, so an empty or relative entry gives an empty File.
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
    output.clear();

    // juce::ChildProcess::getExitCode gives 0 for a child that a signal ended, so the child is
    // started and reaped here, where its wait status can be read.
    int pipeEnds[2];
    // Close-on-exec keeps both original pipe ends out of the child. The copies made by dup2 below
    // lack the flag and stay open as its stdout and stderr.
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return programNotStarted;

    std::vector<std::string> words { program.getFullPathName().toStdString() };
    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());
    // argv points into the strings of words, so words must be complete first: a later push_back
    // could move them.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
    pid_t child = -1;
    // Returns an error number instead of setting errno, and does not search PATH.
    const auto spawned = ::posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end must close as well, or read could never report the end of the output.
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    if (spawned != 0)
    {
        ::close (pipeEnds[0]);
        return programNotStarted;
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    juce::MemoryOutputStream bytes;
    int status = 0;
    bool reaped = false, statusKnown = false, pipeOpen = true, timedOut = false;

    // Reads until the child has ended and its output is drained (a grandchild that keeps the pipe
    // open doesn't hold this up) or the time is up.
    while (! reaped || pipeOpen)
    {
        if (! reaped)
        {
            // With WNOHANG, 0 means still running. An error other than EINTR also counts as
            // reaped, but with the status unknown, so the loop does not wait for a child it cannot
            // collect.
            const auto waited = ::waitpid (child, &status, WNOHANG);
            statusKnown = waited == child;
            reaped = statusKnown || (waited < 0 && errno != EINTR);
        }

        const auto remaining = deadline - juce::Time::getMillisecondCounterHiRes();
        if (remaining <= 0)
        {
            // A child already reaped at the deadline keeps its own exit status, even if a
            // grandchild still holds the pipe.
            timedOut = ! reaped;
            break;
        }
        // The child can close its output and run on; polling a finished pipe would return at once
        // and spin.
        if (! pipeOpen)
        {
            juce::Thread::sleep (5);
            continue;
        }

        pollfd readable { pipeEnds[0], POLLIN, 0 };
        // The wait is capped at 20 ms so that waitpid is tried again soon: 500 ms left waits 20, 7
        // left waits 7. Once the child is reaped, it only takes what is already there.
        const auto ready = ::poll (&readable, 1, reaped ? 0 : juce::jlimit (1, 20, static_cast<int> (remaining)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
        {
            pipeOpen = pipeOpen && ! reaped; // ended and nothing more waiting
            continue;
        }

        char buffer[4096];
        const auto count = ::read (pipeEnds[0], buffer, sizeof (buffer));
        // A count of 0 is the end of the output; an interrupted read is simply tried again.
        if (count > 0)
            bytes.write (buffer, static_cast<size_t> (count));
        else if (count == 0 || errno != EINTR)
            pipeOpen = false;
    }
    ::close (pipeEnds[0]);

    if (timedOut)
    {
        ::kill (child, SIGKILL);
        // The child has not been reaped here, so its pid is still its own. The blocking wait
        // collects it and leaves no zombie.
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
    }

    output = bytes.toString();

    if (timedOut)
    {
        output << "\n[" << program.getFileName() << " did not finish within " << timeoutMilliseconds << " ms and was killed]\n";
        return programTimedOut;
    }
    if (statusKnown && WIFSIGNALED (status))
    {
        const auto signal = WTERMSIG (status);
        const auto* abbreviation = ::sigabbrev_np (signal);
        output << "\n[" << program.getFileName() << " was killed by signal " << signal << " (SIG"
               << (abbreviation != nullptr ? abbreviation : "?") << ", " << ::strsignal (signal) << ")]\n";
        // The signal number is added to the base, so a caller can get it back by subtraction.
        return programKilledBySignal + signal;
    }
    if (! statusKnown || ! WIFEXITED (status))
    {
        output << "\n[" << program.getFileName() << " ended, but its exit status could not be read]\n";
        return programNotStarted;
    }
    return WEXITSTATUS (status);
}
} // namespace orvane::test
