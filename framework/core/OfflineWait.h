#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace orvane
{
/** The longest a block rendered offline, or a prepare, waits for what is still loading (a response,
    a recording, a switch the message thread runs) before it goes on without it: 5000 ms unless
    set otherwise. Any thread. */
inline std::atomic<juce::uint32>& longestWaitMilliseconds() noexcept
{
    static std::atomic<juce::uint32> milliseconds { 5000 };
    return milliseconds;
}

/** What the waits of prepares and offline blocks have done since the process started, counted for
    a check that reads them: each wait that slept for what it waited for (once per wait, however
    long), and each wait that gave up (one that finds its round's deadline passed gives up without
    sleeping). Any thread; a wait pays an atomic increment or two, a block that waits for nothing
    nothing. */
struct WaitTally
{
    std::atomic<juce::uint32> waits { 0 }, givenUp { 0 };
};

inline WaitTally& waitTally() noexcept
{
    static WaitTally tally;
    return tally;
}

/** One deadline for everything a block (or a prepare) waits for.

    The first wait after startRound sets the deadline, the longest wait from then; every later wait
    of the round shares it, so a block that waits for several things (four responses, a switch and
    a recording) waits the longest wait at most in all. A budget whose owner never starts rounds
    gives each wait a deadline of its own. Not thread-safe: the thread that runs the blocks (or the
    prepare) owns it. */
class WaitBudget
{
public:
    /** A started budget for one prepare (one longest wait for all it waits for), marked as
        belonging to an offline render or not (setForOfflineRender): a product's prepareToPlay
        passes its processor's isNonRealtime(), so that its offline blocks don't wait again for
        what the prepare gave up on. */
    static WaitBudget forPrepare (bool offlineRender) noexcept
    {
        WaitBudget budget;
        budget.startRound();
        budget.setForOfflineRender (offlineRender);
        return budget;
    }

    /** A new block or prepare: the next wait sets a new deadline. */
    void startRound() noexcept
    {
        inRounds = true;
        deadlineSet = false;
    }

    /** While `pending()` holds, runs `step()` (wake the loaders, take what is ready) every
        millisecond until the deadline. True once nothing is pending, false when the wait gave up.
        Counted in waitTally(): a wait that sleeps, and one that gives up. Blocks: for offline
        blocks and prepares only, never in real time. */
    template <typename Pending, typename Step> bool waitWhile (Pending&& pending, Step&& step)
    {
        if (! pending())
            return true;

        const auto now = juce::Time::getMillisecondCounter();
        if (! inRounds || ! deadlineSet)
        {
            deadline = now + longestWaitMilliseconds().load();
            deadlineSet = true;
        }

        for (auto slept = false; pending(); slept = true)
        {
            if (static_cast<juce::int32> (juce::Time::getMillisecondCounter() - deadline) >= 0)
            {
                ++waitTally().givenUp;
                return false;
            }
            if (! slept)
                ++waitTally().waits;
            juce::Thread::sleep (1);
            step();
        }
        return true;
    }

    /** Whether the prepares that wait with this budget belong to an offline render (the host
        renders offline as it prepares), as its owner says; false until then. */
    void setForOfflineRender (bool offline) noexcept { forOfflineRender = offline; }
    bool isForOfflineRender() const noexcept { return forOfflineRender; }

private:
    juce::uint32 deadline = 0;
    bool inRounds = false, deadlineSet = false, forOfflineRender = false;
};

/** Writes to JUCE's logger that a block or a prepare went on without something it waited for:
    "Went on without <what> "<name>"<where> after waiting <n> ms", the name (anything with
    toString, converted here) in quotes. A failure to write is dropped. Allocates: for offline
    blocks (not real time) and prepares only. */
template <typename Name>
void logGaveUpWaiting (const char* what, const Name& name, const char* where) noexcept
{
    try
    {
        juce::String text ("Went on without ");
        text << what << " \"" << name.toString() << "\"" << where << " after waiting "
             << juce::String (longestWaitMilliseconds().load()) << " ms";
        juce::Logger::writeToLog (text);
    }
    catch (...)
    {
    }
}

/** As above, for something unnamed: "Went on without <what> after waiting <n> ms". */
inline void logGaveUpWaiting (const char* what) noexcept
{
    try
    {
        juce::Logger::writeToLog ("Went on without " + juce::String (what) + " after waiting "
                                  + juce::String (longestWaitMilliseconds().load()) + " ms");
    }
    catch (...)
    {
    }
}
} // namespace orvane
