#pragma once

#include <cstddef>

namespace orvane::test
{
/** Watches every chain-engine lock (EngineLock: effect elements, modulation routes, oscillator
    tables) while it lives: counts, on each thread, the acquisitions that may wait (enter) and, of
    those, the ones that found the lock held by another thread. It also counts, on each thread, the
    messages the framework's updaters post (MessageThreadUpdater). Wrap an audio thread's work in
    one to prove that it never waits on the engine and posts nothing:

        LockWatch watch;   // before the threads start
        ...                // on the audio thread: run blocks
        EXPECT_EQ (LockWatch::waitingAcquisitionsOnThisThread(), 0u);
        EXPECT_EQ (LockWatch::postedMessagesOnThisThread(), 0u);

    One watch at a time; the counts of a thread keep growing while watches come and go. */
class LockWatch
{
public:
    LockWatch() noexcept;
    ~LockWatch();

    LockWatch (const LockWatch&) = delete;
    LockWatch& operator= (const LockWatch&) = delete;

    /** Acquisitions on the calling thread that may wait (each EngineLock::enter while a watch lived). */
    static std::size_t waitingAcquisitionsOnThisThread() noexcept;
    /** Of those, the acquisitions that found the lock held by another thread and waited. */
    static std::size_t contendedAcquisitionsOnThisThread() noexcept;
    /** Messages posted on the calling thread (each MessageThreadUpdater post while a watch lived). */
    static std::size_t postedMessagesOnThisThread() noexcept;
};
} // namespace orvane::test
