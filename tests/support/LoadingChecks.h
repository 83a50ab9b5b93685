#pragma once

#include "framework/core/OfflineWait.h"
#include "framework/effects/convolution/BackgroundAudioLoader.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test
{
/** Sets the longest wait of offline blocks and prepares for a test (short, so that a wait that
    gives up costs little), and puts the old one back. */
class ScopedLongestWait
{
public:
    explicit ScopedLongestWait (juce::uint32 milliseconds) : before (longestWaitMilliseconds().load())
    {
        longestWaitMilliseconds() = milliseconds;
    }
    ~ScopedLongestWait() { longestWaitMilliseconds() = before; }

    ScopedLongestWait (const ScopedLongestWait&) = delete;
    ScopedLongestWait& operator= (const ScopedLongestWait&) = delete;

private:
    juce::uint32 before;
};

/** A file that never finishes opening, as one on a mount that doesn't answer: a named pipe that
    nobody opens for writing, so opening it for reading blocks. Released (opened for writing and
    closed, so a reader stuck in its opening goes on and reads nothing) on destruction, or at the
    latest after safetyMilliseconds, so that a fault can't hang the tests for ever. */
class NeverOpeningFile
{
public:
    NeverOpeningFile (const juce::File& folder, const juce::String& name, int safetyMilliseconds)
        : file (folder.getChildFile (name)), safety ([this] { release(); })
    {
        file.deleteFile();
        created = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
        safety.startTimer (safetyMilliseconds);
    }

    ~NeverOpeningFile()
    {
        safety.stopTimer();
        release();
        file.deleteFile();
    }

    bool isValid() const noexcept { return created; }
    juce::String getPath() const { return file.getFullPathName(); }

    /** Lets the readers stuck in the opening go on, one after the other: opens the pipe for
        writing (which succeeds only while a reader waits in its opening) and closes it, until no
        reader has come for 200 ms. */
    void release()
    {
        const std::lock_guard<std::mutex> lock (releaseLock);
        for (int idle = 0; idle < 200;)
        {
            const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (descriptor >= 0)
            {
                ::close (descriptor);
                idle = 0;
            }
            else
            {
                ++idle;
            }
            juce::Thread::sleep (1);
        }
    }

private:
    struct Timer : juce::Thread
    {
        explicit Timer (std::function<void()> fire)
            : juce::Thread ("never-opening file safety"), onFire (std::move (fire))
        {
        }
        ~Timer() override { stopTimer(); }
        void startTimer (int ms)
        {
            milliseconds = ms;
            startThread();
        }
        void stopTimer()
        {
            signalThreadShouldExit();
            notify();
            stopThread (5000);
        }
        void run() override
        {
            if (! wait (milliseconds) && ! threadShouldExit())
                onFire();
        }
        std::function<void()> onFire;
        int milliseconds = 0;
    };

    juce::File file;
    bool created = false;
    std::mutex releaseLock;
    Timer safety;
};

/** The windows in which a decode can land between a consumer's take of what is there and its
    check of what is still on its way: in prepare, and in the offline block that names the file.
    With replacesAFailure, the file is named while the loader holds the finished decode of a name
    that yields nothing (a missing file, named just before): that request is replaced, so its
    failure must not be reported while the file loads or once it has. */
struct HandOverWindow
{
    const char* what;
    int namingBlock; // -1: named before prepare
    bool replacesAFailure = false;
};

inline constexpr HandOverWindow handOverWindows[] = {
    { "between prepare's take and its check", -1 },
    { "between an offline block's take and its check", 2 },
    { "after a missing file's decode, replaced while it was held", 2, true },
};

/** Makes one step of the hand-over between a BackgroundAudioLoader and its consumer happen in a
    chosen order, whatever the threads' timing: once armed, the loader's thread holds its next
    decode before storing it, until the consumer next reaches HandOverStep::taken (after a take,
    before asking whether more is on its way); there the decode is let go and the consumer is held
    until the loader has published it. So the decode lands exactly between the consumer's take and
    its check: a consumer that misses it there renders without it. */
class HandOverLatch
{
public:
    explicit HandOverLatch (BackgroundAudioLoader& loaderIn) : loader (loaderIn)
    {
        loader.setHandOverPause ([this] (BackgroundAudioLoader::HandOverStep step, int slot) { pause (step, slot); });
    }
    ~HandOverLatch()
    {
        decodeReleased.signal();
        loader.setHandOverPause (nullptr);
    }

    HandOverLatch (const HandOverLatch&) = delete;
    HandOverLatch& operator= (const HandOverLatch&) = delete;

    /** The next request's decode lands in the next take's window. */
    void arm() noexcept { armed = true; }

    /** How many times a decode was landed in a consumer's window. */
    int getTimesLanded() const noexcept { return landed.load(); }

    /** Waits until the loader's thread holds an armed decode (finished, not yet stored); false when
        none came within the latch's hold limit. */
    bool waitUntilHolding() const
    {
        for (int ms = 0; ms < holdLimitMilliseconds && ! holding.load(); ++ms)
            juce::Thread::sleep (1);
        return holding.load();
    }

private:
    void pause (BackgroundAudioLoader::HandOverStep step, int slot)
    {
        if (! armed.load())
            return;

        if (step == BackgroundAudioLoader::HandOverStep::decoded)
        {
            holding = true;
            decodeReleased.wait (holdLimitMilliseconds);
            holding = false;
            return;
        }

        // The consumer has taken what was there (nothing yet); the decode lands now.
        armed = false;
        decodeReleased.signal();
        const auto decoding = [this, slot] { return loader.getState (slot) == BackgroundAudioLoader::State::loading; };
        for (int ms = 0; ms < holdLimitMilliseconds && decoding(); ++ms)
            juce::Thread::sleep (1);
        ++landed;
    }

    static constexpr int holdLimitMilliseconds = 10000; // only a fault of the check itself gets here

    BackgroundAudioLoader& loader;
    std::atomic<bool> armed { false }, holding { false };
    std::atomic<int> landed { 0 };
    juce::WaitableEvent decodeReleased { true };
};

/** Collects what is written to JUCE's logger while it lives. */
class CapturedLog : private juce::Logger
{
public:
    CapturedLog() : before (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (before); }

    /** The lines that contain the text. */
    int count (const juce::String& text) const
    {
        const std::lock_guard<std::mutex> lock (linesLock);
        int n = 0;
        for (const auto& line : lines)
            n += line.contains (text) ? 1 : 0;
        return n;
    }

private:
    void logMessage (const juce::String& message) override
    {
        const std::lock_guard<std::mutex> lock (linesLock);
        lines.add (message);
    }

    juce::Logger* before;
    mutable std::mutex linesLock;
    juce::StringArray lines;
};

/** Watches one loader's fault reports while it lives: the loader's fault callback and the log's
    lines (those containing logPrefix, as "Impulse response:"). The loader must outlive it. */
class LoaderFaultWatch
{
public:
    LoaderFaultWatch (BackgroundAudioLoader& loaderToWatch, const char* logPrefixToCount)
        : loader (loaderToWatch), logPrefix (logPrefixToCount)
    {
        loader.setFaultCallback ([this] (int, const juce::String&) { ++calledBack; });
    }
    ~LoaderFaultWatch() { loader.setFaultCallback (nullptr); }

    LoaderFaultWatch (const LoaderFaultWatch&) = delete;
    LoaderFaultWatch& operator= (const LoaderFaultWatch&) = delete;

    /** Expects slot 0 loaded and no fault shown for it: none kept, called back or logged. */
    void expectLoadedWithoutAFault (const char* what) const
    {
        EXPECT_EQ (loader.getState (0), BackgroundAudioLoader::State::loaded) << what;
        EXPECT_EQ (loader.getLastFault (0), juce::String()) << what;
        EXPECT_EQ (calledBack.load(), 0) << what << ": a fault was called back";
        EXPECT_EQ (log.count (logPrefix), 0) << what << ": a fault was logged";
    }

private:
    BackgroundAudioLoader& loader;
    const char* const logPrefix;
    std::atomic<int> calledBack { 0 };
    CapturedLog log;
};

/** The waits of prepares and offline blocks (waitTally) since construction: those that slept for
    what they waited for, and those that gave up. */
class WaitCount
{
public:
    juce::uint32 waits() const noexcept { return waitTally().waits.load() - waitsBefore; }
    juce::uint32 givenUp() const noexcept { return waitTally().givenUp.load() - givenUpBefore; }

private:
    juce::uint32 waitsBefore = waitTally().waits.load(), givenUpBefore = waitTally().givenUp.load();
};

/** How many times the calling thread has given up the processor of its own accord (slept, waited
    for a lock, blocked in a read: its voluntary context switches); a busy machine that takes the
    processor away from it adds none. */
inline long timesTheThreadBlocked()
{
    rusage usage {};
    return ::getrusage (RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : 0;
}

/** Milliseconds since construction. */
struct Stopwatch
{
    double elapsed() const { return juce::Time::getMillisecondCounterHiRes() - start; }
    double start = juce::Time::getMillisecondCounterHiRes();
};

} // namespace orvane::test
