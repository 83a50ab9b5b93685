#pragma once

#include <functional>

namespace orvane::test
{
/** Runs the JUCE message loop on the calling (message) thread for about the given time, so that
    timers, AsyncUpdaters and posted callbacks fire inside a test. */
void pumpMessages (int milliseconds);

/** Pumps messages until the condition holds or the time runs out; returns the condition's last value. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);
} // namespace orvane::test
