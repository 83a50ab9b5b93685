#include "tests/support/MessagePump.h"

#include "framework/core/MessageThreadUpdater.h"

#include <juce_events/juce_events.h>

#include <thread>

namespace juce
{
// JUCE's own single-step dispatcher of the platform message queue (defined in juce_events).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orvane::test
{
void pumpMessages (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    for (;;)
    {
        if (condition())
            return true;

        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return condition();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

bool pumpUntilUpdatersHavePolled()
{
    // A timer of the poll's period started now falls due no sooner than any poll already running,
    // and JUCE calls due timers in the order they fall due: once it has fired, every poll has.
    struct Witness final : juce::Timer
    {
        void timerCallback() override
        {
            fired = true;
            stopTimer();
        }
        bool fired = false;
    } witness;
    witness.startTimer (MessageThreadUpdater::defaultPollMilliseconds);
    return pumpUntil ([&witness] { return witness.fired; }, 10000);
}
} // namespace orvane::test
