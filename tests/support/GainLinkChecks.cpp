#include "tests/support/GainLinkChecks.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/LockWatch.h"
#include "tests/support/MessagePump.h"

#include "framework/core/AutoGain.h"
#include "framework/core/Parameters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::test
{
namespace
{
enum class Target
{
    input,
    output,
    toggle
};

struct Write
{
    Target target;
    float value; // normalised; a switch's 1 is the position given, flipped for the other way round
};

struct Sequence
{
    const char* name;
    bool startOn; // the switch's position at the start
    std::initializer_list<Write> writes;
};

constexpr auto in = Target::input;
constexpr auto out = Target::output;
constexpr auto toggle = Target::toggle;

const Sequence sequences[]{
    {"input then output", true, {{in, 0.2371f}, {out, 0.6543f}}},
    {"output then input", true, {{out, 0.6543f}, {in, 0.2371f}}},
    {"switch on then output", false, {{toggle, 1.0f}, {out, 0.6543f}}},
    {"input twice", true, {{in, 0.3f}, {in, 0.2371f}}},
    {"input twice, the last near the top", true, {{in, 0.3f}, {in, 0.97f}}},
    {"input, switch off, input", true, {{in, 0.2371f}, {toggle, 0.0f}, {in, 0.6f}}},
    {"switch off, input, switch on", true, {{toggle, 0.0f}, {in, 0.2371f}, {toggle, 1.0f}}},
    {"output, switch off and on, input near the top",
     true,
     {{out, 0.6543f}, {toggle, 0.0f}, {toggle, 1.0f}, {in, 0.97f}}},
    {"output, input, switch off, output", true, {{out, 0.6543f}, {in, 0.2371f}, {toggle, 0.0f}, {out, 0.8f}}},
};

/** How the writes reach the plug-in. */
enum class Delivery
{
    atOnce,        // on the message thread, each linked as it is made
    noPollBetween, // from another thread, all of them before the message thread polls
    pollAfterEach  // from another thread, the message thread polling after each
};

const char* nameOf (Delivery delivery)
{
    return delivery == Delivery::atOnce          ? "on the message thread"
           : delivery == Delivery::noPollBetween ? "from another thread with no poll between"
                                                 : "from another thread with a poll after each";
}

struct Values
{
    float input, output, toggle;
};

void pumpUntilTheLinkHasPolled()
{
    ASSERT_TRUE (pumpUntilUpdatersHavePolled()) << "no timer ran";
}

class LinkedInstance
{
public:
    LinkedInstance (const ProcessorFactory& create, const GainLinkIds& ids) : processor (create())
    {
        parameters[0] = find (ids.input);
        parameters[1] = find (ids.output);
        parameters[2] = find (ids.toggle);
        // Added after the value tree's adapters, so told of a change before them.
        for (auto* gain : {parameters[0], parameters[1]})
            if (gain != nullptr)
                gain->addListener (&notice);
    }
    ~LinkedInstance()
    {
        for (auto* gain : {parameters[0], parameters[1]})
            if (gain != nullptr)
                gain->removeListener (&notice);
    }

    /** Runs the action once, when the message thread next tells the listeners of the target's
        change, before the value tree's adapter reads the value. */
    void onTheNextNoticeOf (Target target, std::function<void()> action)
    {
        notice.index = parameters[static_cast<int> (target)]->getParameterIndex();
        notice.action = std::move (action);
    }
    /** Whether an action given onTheNextNoticeOf is still waiting; drops it. */
    bool dropTheWaitingNotice() { return std::exchange (notice.action, nullptr) != nullptr; }

    bool isComplete() const { return parameters[0] != nullptr && parameters[1] != nullptr && parameters[2] != nullptr; }

    void write (Target target, float value) { parameters[static_cast<int> (target)]->setValueNotifyingHost (value); }
    /** The two halves of a host's write, as a host may make them apart: the value set, then the
        listeners told. */
    void setOnly (Target target, float value) { parameters[static_cast<int> (target)]->setValue (value); }
    void tell (Target target, float value)
    {
        parameters[static_cast<int> (target)]->sendValueChangedMessageToListeners (value);
    }
    /** Whether the gains are floats whose writes can be a compare and set. */
    bool gainsAreContinuous() const
    {
        return dynamic_cast<Parameters::ContinuousAudioParameterFloat*> (parameters[0]) != nullptr &&
               dynamic_cast<Parameters::ContinuousAudioParameterFloat*> (parameters[1]) != nullptr;
    }

    Values values() const { return {parameters[0]->getValue(), parameters[1]->getValue(), parameters[2]->getValue()}; }

    juce::AudioProcessor& plugin() const { return *processor; }

private:
    juce::RangedAudioParameter* find (const char* id) const
    {
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->paramID == id)
                return ranged;
        return nullptr;
    }

    struct Notice final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int parameterIndex, float) override
        {
            if (action != nullptr && parameterIndex == index && juce::MessageManager::existsAndIsCurrentThread())
                std::exchange (action, nullptr)();
        }
        void parameterGestureChanged (int, bool) override {}
        int index = -1;
        std::function<void()> action;
    };

    std::unique_ptr<juce::AudioProcessor> processor;
    juce::RangedAudioParameter* parameters[3]{};
    Notice notice;
};

/** Makes the writes from a thread other than the message thread, which waits meanwhile (so no poll
    falls among them), and expects them to allocate nothing and post no message. */
void writeOffTheMessageThread (LinkedInstance& instance, const Write* first, const Write* last)
{
    LockWatch watch;
    std::size_t allocations = 0, posts = 0;
    std::thread host (
        [&instance, first, last, &allocations, &posts]
        {
            const auto postsBefore = LockWatch::postedMessagesOnThisThread();
            AllocationGuard guard;
            for (auto* w = first; w != last; ++w)
                instance.write (w->target, w->value);
            allocations = guard.allocations();
            posts = LockWatch::postedMessagesOnThisThread() - postsBefore;
        });
    host.join();
    EXPECT_EQ (allocations, 0u) << "the host's writes allocated";
    EXPECT_EQ (posts, 0u) << "the host's writes posted a message";
}

/** The values after the sequence's start (on the message thread) and its writes, delivered so. */
Values run (const ProcessorFactory& create, const GainLinkIds& ids, const Sequence& sequence, bool flipped,
            Delivery delivery)
{
    LinkedInstance instance (create, ids);
    if (!instance.isComplete())
    {
        ADD_FAILURE() << "the product has no parameter " << ids.input << ", " << ids.output << " or " << ids.toggle;
        return {};
    }
    const auto position = [flipped] (float value) { return flipped ? 1.0f - value : value; };

    instance.write (toggle, position (sequence.startOn ? 1.0f : 0.0f));
    instance.write (in, 0.4f);
    instance.write (out, 0.55f);

    const auto offTheMessageThread = [&instance] (const Write* first, const Write* last)
    { writeOffTheMessageThread (instance, first, last); };

    std::vector<Write> writes;
    for (const auto& w : sequence.writes)
        writes.push_back ({w.target, w.target == toggle ? position (w.value) : w.value});

    switch (delivery)
    {
    case Delivery::atOnce:
        for (const auto& w : writes)
            instance.write (w.target, w.value);
        break;
    case Delivery::noPollBetween:
        offTheMessageThread (writes.data(), writes.data() + writes.size());
        pumpUntilTheLinkHasPolled();
        break;
    case Delivery::pollAfterEach:
        for (const auto& w : writes)
        {
            offTheMessageThread (&w, &w + 1);
            pumpUntilTheLinkHasPolled();
        }
        break;
    }
    return instance.values();
}

std::string describe (const GainLinkIds& ids, const Values& values)
{
    std::ostringstream text;
    text.precision (9);
    text << ids.input << " " << values.input << ", " << ids.output << " " << values.output << ", " << ids.toggle << " "
         << values.toggle;
    return text.str();
}

/** Every parameter's normalised value, in the processor's order. */
std::vector<float> everyValue (const juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

/** The first parameter whose value differs between the two lists, as "<name> <got> instead of <expected>". */
std::string firstDifference (const juce::AudioProcessor& processor, const std::vector<float>& got,
                             const std::vector<float>& expected)
{
    const auto& parameters = processor.getParameters();
    for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i)
        if (got[i] != expected[i])
        {
            std::ostringstream text;
            text.precision (9);
            text << parameters[static_cast<int> (i)]->getName (64) << " " << got[i] << " instead of " << expected[i];
            return text.str();
        }
    return got.size() == expected.size() ? std::string() : "another number of parameters";
}

/** A host's write the message thread makes from another thread when its payment of owed writes
    reaches a step (the poll watcher of AutoGain); once. Its value is set at `step` and its
    listeners told at `heardAt` (each at the first step reached from there), the same step for a
    whole write. */
struct WriteAtStep
{
    AutoGain::PollStep step, heardAt;
    LinkedInstance* instance;
    Write write;
    /** The value set not at `step` but from there in the notice of the poll's next write of the
        gain, between that write and the value tree's adapter's read of the gain. */
    bool inTheWritesNotice = false;
    bool made = false, heard = false;
};

WriteAtStep* writeAtStep = nullptr;

/** Runs one half (or both) of the planned write on a thread other than the message thread. */
void onTheHostsThread (const std::function<void()>& half)
{
    std::thread (half).join();
}

void makeTheWriteAtItsStep (AutoGain::PollStep step)
{
    auto* plan = writeAtStep;
    if (plan == nullptr)
        return;
    // A write the poll does not make (the gain holds the owed value already) skips its step: the
    // plan's half is made at the next one, and the whole write there when that step is also the
    // one its listeners are told at, or past it.
    if (!plan->made && step >= plan->step)
    {
        plan->made = true;
        if (plan->heardAt == plan->step || step >= plan->heardAt)
        {
            plan->heard = true;
            writeOffTheMessageThread (*plan->instance, &plan->write, &plan->write + 1);
            return;
        }
        const auto set = [plan]
        { onTheHostsThread ([plan] { plan->instance->setOnly (plan->write.target, plan->write.value); }); };
        if (plan->inTheWritesNotice)
            plan->instance->onTheNextNoticeOf (plan->write.target, set);
        else
            set();
    }
    else if (plan->made && !plan->heard && step >= plan->heardAt)
    {
        plan->heard = true;
        if (plan->instance->dropTheWaitingNotice()) // the poll wrote no more: the value is set now
            onTheHostsThread ([plan] { plan->instance->setOnly (plan->write.target, plan->write.value); });
        onTheHostsThread ([plan] { plan->instance->tell (plan->write.target, plan->write.value); });
    }
}

const char* nameOf (AutoGain::PollStep step)
{
    switch (step)
    {
    case AutoGain::PollStep::taking:
        return "before the poll takes the owed writes";
    case AutoGain::PollStep::taken:
        return "after the poll took them, before it writes either gain";
    case AutoGain::PollStep::inputWriting:
        return "after the poll's last look at the input, before its write";
    case AutoGain::PollStep::inputPaid:
        return "after the poll's write of the input, before that of the output";
    case AutoGain::PollStep::outputWriting:
        return "after the poll's last look at the output, before its write";
    case AutoGain::PollStep::outputPaid:
        return "after the poll's writes";
    }
    return "";
}
} // namespace

void expectARestoredStateKeepsItsValues (const ProcessorFactory& create, const GainLinkIds& ids)
{
    for (const auto flipped : {false, true})
        for (const auto restoreOnTheHostsThread : {false, true})
        {
            LinkedInstance instance (create, ids);
            if (!instance.isComplete())
            {
                ADD_FAILURE() << "the product has no parameter " << ids.input << ", " << ids.output << " or "
                              << ids.toggle;
                return;
            }
            const auto position = [flipped] (float value) { return flipped ? 1.0f - value : value; };
            instance.write (toggle, position (0.0f));
            instance.write (in, 0.4f);
            instance.write (out, 0.55f);
            auto& processor = instance.plugin();
            const auto saved = everyValue (processor);
            juce::MemoryBlock state;
            processor.getStateInformation (state);

            // The host links the gains and moves the output (the link owes the input a write),
            // then restores the state, before the message thread polls.
            const Write writes[]{{toggle, position (1.0f)}, {out, 0.8f}};
            writeOffTheMessageThread (instance, std::begin (writes), std::end (writes));
            const auto restore = [&]
            { processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); };
            if (restoreOnTheHostsThread)
                std::thread (restore).join();
            else
                restore();
            pumpUntilTheLinkHasPolled();
            pumpUntilTheLinkHasPolled();

            const auto where = std::string (restoreOnTheHostsThread ? "restored on the host's thread"
                                                                    : "restored on the message thread") +
                               (flipped ? " (switch positions the other way round)" : "");
            const auto difference = firstDifference (processor, everyValue (processor), saved);
            EXPECT_TRUE (difference.empty()) << where << ": " << difference;
            juce::MemoryBlock again;
            processor.getStateInformation (again);
            EXPECT_TRUE (again == state) << where << ": the state saved again differs from the one restored";
        }
}

void expectAHostsWriteStandsWhereverThePollFalls (const ProcessorFactory& create, const GainLinkIds& ids)
{
    // Output moved, the switch off and on again: the link owes both gains a write.
    const Write owingBoth[]{{out, 0.6543f}, {toggle, 0.0f}, {toggle, 1.0f}};
    using Step = AutoGain::PollStep;
    // The host's write whole at each step, then its value set at a step and its listeners told at
    // the next (the adapter of the value tree reads the value then).
    // And its value set in the notice of the poll's write of that gain, before the value tree's
    // adapter reads the gain, and its listeners told after that write.
    struct When
    {
        Step step, heardAt;
        bool inTheWritesNotice;
    };
    const When when[]{
        {Step::taking, Step::taking, false},
        {Step::taken, Step::taken, false},
        {Step::inputWriting, Step::inputWriting, false},
        {Step::inputPaid, Step::inputPaid, false},
        {Step::outputWriting, Step::outputWriting, false},
        {Step::outputPaid, Step::outputPaid, false},
        {Step::taking, Step::taken, false},
        {Step::taken, Step::inputWriting, false},
        {Step::inputWriting, Step::inputPaid, false},
        {Step::inputPaid, Step::outputWriting, false},
        {Step::outputWriting, Step::outputPaid, false},
        {Step::inputWriting, Step::inputPaid, true},
        {Step::outputWriting, Step::outputPaid, true},
    };
    for (const auto flipped : {false, true})
        for (const auto target : {in, out})
            for (const auto& [step, heardAt, inTheWritesNotice] : when)
            {
                if (inTheWritesNotice && (step == Step::inputWriting) != (target == in))
                    continue;
                const auto position = [flipped] (float value) { return flipped ? 1.0f - value : value; };
                std::vector<Write> writes;
                for (const auto& w : owingBoth)
                    writes.push_back ({w.target, w.target == toggle ? position (w.value) : w.value});
                const Write last{target, 0.9f};

                const auto start = [&] (LinkedInstance& instance)
                {
                    instance.write (toggle, position (1.0f));
                    instance.write (in, 0.4f);
                    instance.write (out, 0.55f);
                };

                Values expected{};
                {
                    LinkedInstance atOnce (create, ids);
                    if (!atOnce.isComplete())
                    {
                        ADD_FAILURE() << "the product has no parameter " << ids.input << ", " << ids.output << " or "
                                      << ids.toggle;
                        return;
                    }
                    start (atOnce);
                    for (const auto& w : writes)
                        atOnce.write (w.target, w.value);
                    atOnce.write (last.target, last.value);
                    expected = atOnce.values();
                }

                LinkedInstance instance (create, ids);
                if (!instance.gainsAreContinuous())
                {
                    ADD_FAILURE() << "the gains " << ids.input << " and " << ids.output
                                  << " are not ContinuousAudioParameterFloat: the poll's write of them is no compare "
                                     "and set";
                    return;
                }
                start (instance);
                writeOffTheMessageThread (instance, writes.data(), writes.data() + writes.size());
                WriteAtStep plan{step, heardAt, &instance, last, inTheWritesNotice};
                writeAtStep = &plan;
                AutoGain::setPollWatcher (makeTheWriteAtItsStep);
                pumpUntilTheLinkHasPolled();
                pumpUntilTheLinkHasPolled();
                AutoGain::setPollWatcher (nullptr);
                writeAtStep = nullptr;

                const auto got = instance.values();
                auto where = std::string ("the host's write of ") + (target == in ? ids.input : ids.output) + " " +
                             (heardAt == step ? "" : "set ") + nameOf (step);
                if (inTheWritesNotice)
                    where += ", in the notice of that write";
                if (heardAt != step)
                    where += ", heard " + std::string (nameOf (heardAt));
                if (flipped)
                    where += " (switch positions the other way round)";
                EXPECT_TRUE (plan.made && plan.heard) << where << ": the poll never got there";
                EXPECT_TRUE (got.input == expected.input && got.output == expected.output &&
                             got.toggle == expected.toggle)
                    << where << ": " << describe (ids, got) << " instead of " << describe (ids, expected)
                    << " (each write linked at once on the message thread)";
            }
}

void expectTheGainLinkFollowsTheOrderOfWrites (const ProcessorFactory& create, const GainLinkIds& ids)
{
    for (const auto& sequence : sequences)
        for (const auto flipped : {false, true})
        {
            const auto expected = run (create, ids, sequence, flipped, Delivery::atOnce);
            for (const auto delivery : {Delivery::noPollBetween, Delivery::pollAfterEach})
            {
                const auto got = run (create, ids, sequence, flipped, delivery);
                const auto same =
                    got.input == expected.input && got.output == expected.output && got.toggle == expected.toggle;
                EXPECT_TRUE (same) << sequence.name << (flipped ? " (switch positions the other way round)" : "")
                                   << ", " << nameOf (delivery) << ": " << describe (ids, got) << " instead of "
                                   << describe (ids, expected) << " (" << nameOf (Delivery::atOnce) << ")";
            }
        }
}
} // namespace orvane::test
