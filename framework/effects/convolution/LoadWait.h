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
    and remembered for the name it waited for: no later prepare waits for that name again after a
    prepare gave up on it, and no later offline block after an offline block, or a prepare of an
    offline render (its budget isForOfflineRender), did; a new name is waited for once more by
    each. So a file that never opens costs at most one longest wait in prepares and one in offline
    rendering, however many follow: an export from scratch (its prepare and its blocks offline)
    waits for it once, while a prepare in real time that gave up (a loaded machine, a slow disk)
    leaves a later export's blocks their wait, so the export has the file if it comes. That holds
    for every consumer and product because no prepare waits without a budget its owner made: each
    consumer's one prepare form takes the budget (null waits for nothing), and every budget a
    prepare waits with is made by WaitBudget::forPrepare from the processor's isNonRealtime() (a
    product's prepareToPlay, MacroChainEssentials::ScopedChainPrepare). Every wait and give-up is
    counted (waitTally), so a check can tell one wait from two without a clock.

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
        ready). Without a budget, or when a wait in the same place gave up on the current name (for
        an offline block, also a prepare of an offline render), that is all: allocation-free and
        lock-free, for real-time blocks. Otherwise, while pending() holds and until the budget's
        deadline, wakes the loader and wakeMore() (what else must run before pending() can turn
        false), then collect() again, every millisecond. A wait that gave up is logged: "Went on
        without <what> "<name>" in prepare" (or "in an offline block"). Blocks: prepares and offline
        blocks only. */
    template <typename Collect, typename Pending, typename WakeMore>
    void run (Where where, WaitBudget* budget, Collect&& collect, Pending&& pending, WakeMore&& wakeMore) noexcept
    {
        collect();
        const auto inPrepare = where == Where::prepare;
        if (budget == nullptr || (inPrepare ? givenUpInPrepare : givenUpOffline) == nameCount)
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

        if (inPrepare)
            givenUpInPrepare = nameCount;
        if (! inPrepare || budget->isForOfflineRender())
            givenUpOffline = nameCount;
        logGaveUpWaiting (what, name, where == Where::prepare ? " in prepare" : " in an offline block");
    }

private:
    BackgroundAudioLoader& loader;
    const int slot;
    const char* const what;
    const FixedName& name;
    // Names set so far, the last one a prepare gave up on, and the last one offline rendering (an
    // offline block, a prepare of an offline render) gave up on.
    std::uint32_t nameCount = 0, givenUpInPrepare = 0, givenUpOffline = 0;
};
} // namespace orvane
