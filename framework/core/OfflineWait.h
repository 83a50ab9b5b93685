#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{
/** The longest an offline block waits for something still loading (a response, a recording, a
    switch the message thread runs) before it plays on without it. */
constexpr juce::uint32 maximumOfflineWaitMilliseconds = 5000;

/** For a block rendered offline only (a host's bounce or export, where blocking is allowed): while
    `pending()` holds, runs `step()` (wake the loaders, take what is ready) every millisecond, for at
    most maximumOfflineWaitMilliseconds. Returns true once nothing is pending, false when the wait
    gave up. Never called in real time. */
template <typename Pending, typename Step> bool waitWhileOffline (Pending&& pending, Step&& step)
{
    const auto started = juce::Time::getMillisecondCounter();
    while (pending())
    {
        if (juce::Time::getMillisecondCounter() - started >= maximumOfflineWaitMilliseconds)
            return false;
        juce::Thread::sleep (1);
        step();
    }
    return true;
}
} // namespace orvane
