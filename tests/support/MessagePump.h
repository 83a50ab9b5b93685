#pragma once

#include <functional>

namespace orvane::test
{
/** Runs the JUCE message loop on the calling (message) thread for about the given time, so that
    timers, AsyncUpdaters and posted callbacks fire inside a test. */
void pumpMessages (int milliseconds);

/** Pumps messages until the condition holds or the time runs out; returns the condition's last value. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

/** Pumps messages until every MessageThreadUpdater's poll of the default period has run at least
    once since the call (however late the machine runs its timers); false if no timer ran at all
    within 10 s. */
bool pumpUntilUpdatersHavePolled();
} // namespace orvane::test
