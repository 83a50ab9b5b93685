#pragma once

#include "framework/core/OfflineWait.h"
#include "framework/effects/convolution/BackgroundAudioLoader.h"

#include <cstdint>

namespace orvane
{
/** How a consumer of one BackgroundAudioLoader slot (an impulse-response engine, a noise loop)
    takes what has loaded, and waits for what is still on its way, in its prepares and its blocks.

    Each call takes what is ready. With a budget (a prepare while audio is stopped, an offline
    block) it then waits while the load is on its way, waking the loader and taking again every
    millisecond, until the budget's deadline (WaitBudget::waitWhile). A wait that gives up is logged
    and remembered for the name it waited for: no later wait, in a prepare or in an offline block,
    waits for that name again, and a new name is waited for once more. So a file that never opens
    costs at most one longest wait in all, however many prepares and offline blocks follow: an
    offline render's prepare and its blocks together wait for it once.

    The consumer owns it and calls it from the thread that runs its prepares and blocks; not
    thread-safe. */
class LoadWait
{
public:
    enum class Where
    {
        prepare,
        offlineBlock
    };

    /** what: how the log's line calls what is loaded ("the impulse response"); name: the consumer's
        current name, read when a wait gives up. Both must outlive the LoadWait. */
    LoadWait (BackgroundAudioLoader& loaderIn, int slotIn, const char* whatIn, const FixedName& nameIn) noexcept
        : loader (loaderIn), slot (slotIn), what (whatIn), name (nameIn)
    {
    }

    /** The consumer's name has changed to a new, non-empty one: it is waited for once more.
        Allocation-free; the consumer's audio thread. */
    void nameChanged() noexcept { ++nameCount; }

    /** Runs collect() (post a request the loader was too busy to take, take and hand on what is
        ready). Without a budget, or when an earlier wait (a prepare's or an offline block's) gave
        up on the current name, that is all: allocation-free and lock-free, for real-time blocks.
        Otherwise, while pending() holds and until the budget's deadline, wakes the loader and
        wakeMore() (what else must run before pending() can turn false), then collect() again, every
        millisecond. A wait that gave up is logged: "Went on without <what> "<name>" in prepare"
        (or "in an offline block"). Blocks: prepares and offline blocks only. */
    template <typename Collect, typename Pending, typename WakeMore>
    void run (Where where, WaitBudget* budget, Collect&& collect, Pending&& pending, WakeMore&& wakeMore) noexcept
    {
        collect();
        if (budget == nullptr || givenUp == nameCount)
            return;

        // After each take: a check of the hand-over may land a decode here, before pending() asks.
        loader.pauseAfterTake (slot);
        const auto arrived = budget->waitWhile (pending,
                                                [&]
                                                {
                                                    loader.wake();
                                                    wakeMore();
                                                    collect();
                                                    loader.pauseAfterTake (slot);
                                                });
        if (arrived)
            return;

        givenUp = nameCount;
        logGaveUpWaiting (what, name, where == Where::prepare ? " in prepare" : " in an offline block");
    }

private:
    BackgroundAudioLoader& loader;
    const int slot;
    const char* const what;
    const FixedName& name;
    // Names set so far, and the last one a wait gave up on.
    std::uint32_t nameCount = 0, givenUp = 0;
};
} // namespace orvane
