#include "tests/support/MessagePump.h"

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
} // namespace orvane::test
