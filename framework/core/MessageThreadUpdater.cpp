/*
 * Brings update requests from any thread to one callback on the message thread. A request made
 * there posts a message; one from another thread raises a flag, which the timer's next tick takes
 * and delivers.
 */
#include "framework/core/MessageThreadUpdater.h"

namespace orvane
{
MessageThreadUpdater::MessageThreadUpdater (int pollMilliseconds)
{
    // A period of 0 or less becomes 1 ms.
    poll.startTimer (juce::jmax (1, pollMilliseconds));
}

MessageThreadUpdater::~MessageThreadUpdater()
{
    poll.stopTimer();
    requested.store (false);
    juce::AsyncUpdater::cancelPendingUpdate();
}

void MessageThreadUpdater::post()
{
    if (auto* watch = postWatcher.load (std::memory_order_relaxed))
        watch();
    juce::AsyncUpdater::triggerAsyncUpdate();
}

void MessageThreadUpdater::triggerAsyncUpdate()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        post();
    else
        requested.store (true); // the poll posts nothing: it delivers on the message thread
}

void MessageThreadUpdater::cancelPendingUpdate() noexcept
{
    requested.store (false);
    juce::AsyncUpdater::cancelPendingUpdate();
}

void MessageThreadUpdater::handleUpdateNowIfNeeded()
{
    // Clearing the flag before the callback keeps a request raised while it runs, for the next
    // tick.
    if (requested.exchange (false))
    {
        juce::AsyncUpdater::cancelPendingUpdate();
        handleAsyncUpdate();
        return;
    }
    juce::AsyncUpdater::handleUpdateNowIfNeeded();
}

bool MessageThreadUpdater::isUpdatePending() const noexcept
{
    return requested.load() || juce::AsyncUpdater::isUpdatePending();
}

void MessageThreadUpdater::Poll::timerCallback()
{
    if (updater.requested.exchange (false))
    {
        // The base class's version drops only a posted message; the updater's own would also clear
        // a request raised since the exchange.
        updater.juce::AsyncUpdater::cancelPendingUpdate();
        updater.handleAsyncUpdate();
    }
}
} // namespace orvane
