/*
 * Keeps one set of totals per thread: a living watch installs two plain function hooks, and each
 * hook adds to the totals of whichever thread runs it. The counters therefore need no atomics, and
 * a reader sees its own thread's work alone.
 */
#include "tests/support/LockWatch.h"

#include "framework/core/EngineLock.h"
#include "framework/core/MessageThreadUpdater.h"

namespace orvane::test
{
namespace
{
thread_local std::size_t waiting = 0;
thread_local std::size_t contended = 0;
thread_local std::size_t posted = 0;

void count (bool wasContended) noexcept
{
    ++waiting;
    if (wasContended)
        ++contended;
}

void countPost() noexcept
{
    ++posted;
}
} // namespace

LockWatch::LockWatch() noexcept
{
    EngineLock::setWatcher (&count);
    MessageThreadUpdater::setPostWatcher (&countPost);
}

LockWatch::~LockWatch()
{
    // Null goes back in, not an earlier hook, which is why two watches must not overlap.
    EngineLock::setWatcher (nullptr);
    MessageThreadUpdater::setPostWatcher (nullptr);
}

std::size_t LockWatch::waitingAcquisitionsOnThisThread() noexcept
{
    return waiting;
}

std::size_t LockWatch::contendedAcquisitionsOnThisThread() noexcept
{
    return contended;
}

std::size_t LockWatch::postedMessagesOnThisThread() noexcept
{
    return posted;
}
} // namespace orvane::test
