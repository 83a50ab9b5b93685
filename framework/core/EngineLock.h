#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace orvane
{
/** The re-entrant lock of the chain engine wherever a writer thread and the audio thread share
    data (an effect's element, the modulation manager's routes, an oscillator's table): a
    juce::CriticalSection the audio thread only ever tries (tryEnter), while other threads may wait
    for it (enter). Selections that the audio thread itself may make (effect switches, branch
    selectors) need no lock at all: they are single atomics.

    A watcher (set by the tests; none in a plug-in) is told of every acquisition that may wait,
    on the thread that makes it, with whether another thread held the lock at that moment: so a
    test can prove that its audio thread never waits on an effect. */
class EngineLock
{
public:
    /** Told of each enter() on the calling thread; contended is true when the lock was held by
        another thread (the caller then waits). Must be lock- and allocation-free. */
    using Watcher = void (*) (bool contended) noexcept;

    /** Takes the lock, waiting while another thread holds it. Never on the audio thread. */
    void enter() const noexcept
    {
        if (auto* watch = watcher.load (std::memory_order_relaxed))
        {
            const auto free = lock.tryEnter();
            watch (!free);
            if (free)
                return;
        }
        lock.enter();
    }

    /** Takes the lock when no other thread holds it; never waits. Any thread. */
    bool tryEnter() const noexcept { return lock.tryEnter(); }
    void exit() const noexcept { lock.exit(); }

    /** Installs the watcher of every engine lock (null for none). Any thread. */
    static void setWatcher (Watcher newWatcher) noexcept { watcher.store (newWatcher); }

    using ScopedLockType = juce::GenericScopedLock<EngineLock>;
    using ScopedTryLockType = juce::GenericScopedTryLock<EngineLock>;

private:
    juce::CriticalSection lock;
    static inline std::atomic<Watcher> watcher{nullptr};
};
} // namespace orvane
