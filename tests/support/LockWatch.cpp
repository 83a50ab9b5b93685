#include "tests/support/LockWatch.h"

#include "framework/core/EngineLock.h"

namespace orvane::test
{
namespace
{
thread_local std::size_t waiting = 0;
thread_local std::size_t contended = 0;

void count (bool wasContended) noexcept
{
    ++waiting;
    if (wasContended)
        ++contended;
}
} // namespace

LockWatch::LockWatch() noexcept
{
    EngineLock::setWatcher (&count);
}

LockWatch::~LockWatch()
{
    EngineLock::setWatcher (nullptr);
}

std::size_t LockWatch::waitingAcquisitionsOnThisThread() noexcept
{
    return waiting;
}

std::size_t LockWatch::contendedAcquisitionsOnThisThread() noexcept
{
    return contended;
}
} // namespace orvane::test
