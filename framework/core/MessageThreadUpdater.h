#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace orvane
{
/** An asynchronous update that may be asked for from any thread, the audio thread included (a
    parameter listener that host automation calls there), and is always delivered on the message
    thread, through handleAsyncUpdate.

    On the message thread triggerAsyncUpdate posts a message as juce::AsyncUpdater does. On any
    other thread it only raises an atomic flag: posting takes the message queue's lock and may
    allocate. A timer on the message thread polls the flag (every pollMilliseconds) and delivers
    the update. Requests made before the delivery count once.

    A watcher (set by the tests; none in a plug-in) is told of every message the class posts, on
    the thread that posts it, so a test can prove that its audio thread posts nothing. */
class MessageThreadUpdater : private juce::AsyncUpdater
{
public:
    /** The poll's period unless one is given. */
    static constexpr int defaultPollMilliseconds = 10;

    /** Starts the poll. Message thread. */
    explicit MessageThreadUpdater (int pollMilliseconds = defaultPollMilliseconds);
    /** Stops the poll and drops a pending update. Message thread. */
    ~MessageThreadUpdater() override;

    /** Asks for handleAsyncUpdate on the message thread. Any thread; off the message thread lock-
        and allocation-free. */
    void triggerAsyncUpdate();
    /** Asks for handleAsyncUpdate at the poll's next tick, on any thread, the message thread too,
        posting nothing: lock- and allocation-free, for a request made where nothing may allocate
        (inside a parameter's listener lock). */
    void triggerUpdateAtNextPoll() noexcept { requested.store (true); }
    /** Drops a pending update. Message thread. */
    void cancelPendingUpdate() noexcept;
    /** Delivers a pending update now. Message thread. */
    void handleUpdateNowIfNeeded();
    /** True while an update is waiting to be delivered. Any thread. */
    bool isUpdatePending() const noexcept;

    /** The update. Message thread. */
    void handleAsyncUpdate() override = 0;

    /** Told of each message posted, on the posting thread. Must be lock- and allocation-free. */
    using PostWatcher = void (*)() noexcept;
    /** Installs the watcher of every updater (null for none). Any thread. */
    static void setPostWatcher (PostWatcher newWatcher) noexcept { postWatcher.store (newWatcher); }

private:
    struct Poll final : public juce::Timer
    {
        explicit Poll (MessageThreadUpdater& owner) : updater (owner) {}
        void timerCallback() override;
        MessageThreadUpdater& updater;
    };

    void post();

    std::atomic<bool> requested{false};
    Poll poll{*this};
    static inline std::atomic<PostWatcher> postWatcher{nullptr};

    JUCE_DECLARE_NON_COPYABLE (MessageThreadUpdater)
};
} // namespace orvane
