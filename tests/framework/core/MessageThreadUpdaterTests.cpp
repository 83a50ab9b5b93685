/*
 * Checks how requests made to a MessageThreadUpdater are merged, delivered and dropped, depending
 * on the thread that makes them. Worker threads are joined before anything is pumped, so the state
 * between request and delivery can be examined. The counts build on each other through the test,
 * so its steps depend on their order.
 */
#include "framework/core/MessageThreadUpdater.h"
#include "tests/support/LockWatch.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvane;

namespace
{
struct CountingUpdater final : public MessageThreadUpdater
{
    void handleAsyncUpdate() override
    {
        // Once false it stays false, so a single delivery on the wrong thread is remembered.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        ++updates;
    }
    std::atomic<int> updates{0};
    bool onMessageThread = true;
};
} // namespace

TEST (MessageThreadUpdater, ARequestFromAnotherThreadPostsNothingThereAndIsDeliveredOnTheMessageThreadOnce)
{
    CountingUpdater updater;
    test::LockWatch watch;
    std::size_t postedThere = 0;
    std::thread audio (
        [&]
        {
            for (int i = 0; i < 3; ++i)
                updater.triggerAsyncUpdate();
            // Read on the worker itself, because the count belongs to the calling thread.
            postedThere = test::LockWatch::postedMessagesOnThisThread();
        });
    audio.join();
    EXPECT_EQ (postedThere, 0u);
    EXPECT_TRUE (updater.isUpdatePending());
    // Nothing has pumped messages yet, so the request can only be pending.
    EXPECT_EQ (updater.updates.load(), 0);

    EXPECT_TRUE (test::pumpUntil ([&] { return updater.updates.load() > 0; }));
    // Pumps on after the first delivery, so that a second one would have time to appear.
    test::pumpMessages (30);
    EXPECT_EQ (updater.updates.load(), 1) << "requests made before the delivery count once";
    EXPECT_TRUE (updater.onMessageThread);
    EXPECT_FALSE (updater.isUpdatePending());

    // On the message thread a request is posted, and can be delivered at once or dropped.
    const auto postedBefore = test::LockWatch::postedMessagesOnThisThread();
    updater.triggerAsyncUpdate();
    EXPECT_EQ (test::LockWatch::postedMessagesOnThisThread(), postedBefore + 1);
    // Delivers the pending request inside this call, without pumping.
    updater.handleUpdateNowIfNeeded();
    EXPECT_EQ (updater.updates.load(), 2);

    std::thread other ([&] { updater.triggerAsyncUpdate(); });
    other.join();
    updater.cancelPendingUpdate();
    test::pumpMessages (30);
    EXPECT_EQ (updater.updates.load(), 2) << "a dropped request is never delivered";
}
