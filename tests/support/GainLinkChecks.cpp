#include "tests/support/GainLinkChecks.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/LockWatch.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <thread>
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
    }

    bool isComplete() const { return parameters[0] != nullptr && parameters[1] != nullptr && parameters[2] != nullptr; }

    void write (Target target, float value) { parameters[static_cast<int> (target)]->setValueNotifyingHost (value); }

    Values values() const { return {parameters[0]->getValue(), parameters[1]->getValue(), parameters[2]->getValue()}; }

private:
    juce::RangedAudioParameter* find (const char* id) const
    {
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->paramID == id)
                return ranged;
        return nullptr;
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    juce::RangedAudioParameter* parameters[3]{};
};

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
        host.join(); // the message thread waits here, so no poll falls among these writes
        EXPECT_EQ (allocations, 0u) << "the host's writes allocated";
        EXPECT_EQ (posts, 0u) << "the host's writes posted a message";
    };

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
} // namespace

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
