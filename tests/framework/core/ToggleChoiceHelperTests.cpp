/*
 * Drives a helper that keeps two switches and a two-entry choice in step, in both of its modes.
 * The fixture builds the parameters, hands them to the helper and registers it as a listener on
 * the choice, and on the second switch too when the test parameter is true. The tests write one
 * parameter and read the others back. A write on the message thread is followed at once, one from
 * another thread only when the message thread gets to run. The first switch has no listener, so
 * the helper moves it but never reacts to it.
 */
#include "CoreTestSupport.h"

#include "framework/core/ToggleChoiceHelper.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

using namespace orvane;

namespace
{
// The defaults already agree with each other: First on, Second off and entry 0 chosen, so each
// test starts from a settled pair.
juce::AudioProcessorValueTreeState::ParameterLayout makeToggleLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "First", 1 }, "First", true));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "Second", 1 }, "Second", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "Kind", 1 }, "Kind",
                                                              juce::StringArray { "A", "B" }, 0));
    return layout;
}

/** A helper registered as each mode's owner registers it: the choice alone, or `second` then the choice. */
class ToggleChoiceTest : public ::testing::TestWithParam<bool>
{
protected:
    ToggleChoiceTest()
    {
        for (const auto& id : registered())
            processor.state.addParameterListener (id, &helper);
        // Called once the listeners are in place, so that a move of the choice made here would
        // reach the helper like any other.
        helper.selectChoiceFromSecond();
    }
    // The tree keeps plain pointers to its listeners, so the helper is taken off before the
    // members are destroyed.
    ~ToggleChoiceTest() override
    {
        for (const auto& id : registered())
            processor.state.removeParameterListener (id, &helper);
    }

    juce::StringArray registered() const
    {
        return GetParam() ? juce::StringArray { "Second", "Kind" } : juce::StringArray { "Kind" };
    }
    // Values are normalised to 0..1. For the choice with its two entries 0 is the first and 1 the
    // second, so set ("Kind", 1.0f) selects entry 1.
    float value (const char* id) { return processor.state.getParameter (id)->getValue(); }
    void set (const char* id, float v) { processor.state.getParameter (id)->setValueNotifyingHost (v); }
    int kind() { return dynamic_cast<juce::AudioParameterChoice*> (processor.state.getParameter ("Kind"))->getIndex(); }

    // Declared before the helper, which takes its parameter pointers from this object: built first
    // and destroyed last.
    test::TreeProcessor processor { makeToggleLayout };
    ToggleChoiceHelper helper { dynamic_cast<juce::AudioParameterBool*> (processor.state.getParameter ("First")),
                                dynamic_cast<juce::AudioParameterBool*> (processor.state.getParameter ("Second")),
                                dynamic_cast<juce::AudioParameterChoice*> (processor.state.getParameter ("Kind")),
                                ToggleChoiceHelper::Options { GetParam() } };
};
} // namespace

TEST_P (ToggleChoiceTest, ChoosingAnEntryTurnsItsSwitchOnAndTheOtherOff)
{
    EXPECT_EQ (kind(), 0);
    set ("Kind", 1.0f);
    EXPECT_EQ (value ("Second"), 1.0f);
    EXPECT_EQ (value ("First"), 0.0f);
    EXPECT_EQ (kind(), 1) << "the switch the helper wrote does not write the choice back";

    set ("Kind", 0.0f);
    EXPECT_EQ (value ("Second"), 0.0f);
    EXPECT_EQ (value ("First"), 1.0f);
    EXPECT_EQ (kind(), 0);
}

TEST_P (ToggleChoiceTest, TheSwitchesAloneMoveTheChoiceOnlyWhenSecondSelectsIt)
{
    const bool secondSelects = GetParam();

    set ("Second", 1.0f);
    EXPECT_EQ (kind(), secondSelects ? 1 : 0);
    // In the mode where Second selects, the choice has just moved to entry 1, yet First stays on.
    // Only a choice made from outside turns the other switch off.
    EXPECT_EQ (value ("First"), 1.0f) << "a change of the second switch never moves the first";

    set ("Second", 0.0f);
    EXPECT_EQ (kind(), 0);
    EXPECT_EQ (value ("First"), 1.0f);

    set ("First", 0.0f);
    EXPECT_EQ (kind(), 0) << "a change of the first switch alone is never observed";
    EXPECT_EQ (value ("Second"), 0.0f) << "both switches may be off while the choice reads entry 0";
}

TEST_P (ToggleChoiceTest, TheChoiceStartsFromTheSecondSwitch)
{
    // Without listeners the helper cannot react to the next two writes, so they leave Second on
    // while the choice reads entry 0.
    for (const auto& id : registered())
        processor.state.removeParameterListener (id, &helper);
    set ("Second", 1.0f);
    set ("Kind", 0.0f);
    for (const auto& id : registered())
        processor.state.addParameterListener (id, &helper);

    helper.selectChoiceFromSecond();
    EXPECT_EQ (kind(), 1);
    EXPECT_EQ (value ("Second"), 1.0f);
    EXPECT_EQ (value ("First"), 0.0f);
}

TEST_P (ToggleChoiceTest, AChangeOnAnotherThreadIsFollowedByTheMessageThreadAlone)
{
    const bool secondSelects = GetParam();
    struct Case { const char* moved; float to; int expectKind; float expectSecond; };
    // The cases build on each other: entry 1 turns Second on, entry 0 turns it off again, and the
    // last case starts from there.
    const Case cases[] = {
        { "Kind", 1.0f, 1, 1.0f },
        { "Kind", 0.0f, 0, 0.0f },
        { "Second", 1.0f, secondSelects ? 1 : 0, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto kindBefore = kind();
        const auto secondBefore = value ("Second");
        std::thread automation ([&] { set (c.moved, c.to); });
        // After the join the write is done but the message thread has not run its loop yet, so a
        // follow-up seen now could only have come from the other thread.
        automation.join();
        if (juce::String (c.moved) == "Kind")
            EXPECT_EQ (value ("Second"), secondBefore) << c.moved << ": no write on the other thread";
        else
            EXPECT_EQ (kind(), kindBefore) << c.moved << ": no write on the other thread";
        // For the last case in the choice-only mode this holds at once, since nothing is to
        // follow: the choice stays at 0 with Second on.
        EXPECT_TRUE (test::pumpUntil ([&] { return kind() == c.expectKind && value ("Second") == c.expectSecond; }))
            << c.moved << " " << c.to;
    }
}

TEST_P (ToggleChoiceTest, ARestoreKeepsThePairAsItHasItAndDropsAChangeMadeBeforeIt)
{
    std::atomic<bool> restoring { false };
    std::atomic<std::uint64_t> restores { 0 };
    helper.followRestoresOf (restoring, restores);
    // The count goes up before the flag comes down, so there is no moment in which the flag is
    // clear and a finished restore is not yet counted.
    const auto restore = [&] (const std::function<void()>& apply)
    {
        restoring.store (true);
        apply();
        ++restores;
        restoring.store (false);
    };
    const auto expectPair = [&] (float first, float second, int expectedKind, const char* when)
    {
        // Waits for a poll first, so that a write the helper makes late would be caught by the
        // checks.
        test::pumpUntilUpdatersHavePolled();
        EXPECT_EQ (value ("First"), first) << when;
        EXPECT_EQ (value ("Second"), second) << when;
        EXPECT_EQ (kind(), expectedKind) << when;
    };

    // A pair that disagrees with the choice, both switches off among them.
    restore ([&] { set ("Second", 0.0f); set ("First", 0.0f); set ("Kind", 1.0f); });
    expectPair (0.0f, 0.0f, 1, "restored on the message thread");

    // The join is inside the restore, so the flag is up for both writes of the other thread.
    restore ([&] { std::thread ([&] { set ("Kind", 0.0f); set ("Second", 1.0f); }).join(); });
    expectPair (0.0f, 1.0f, 0, "restored on another thread");

    // A host's change made before the restore, followed only at the poll after it.
    std::thread ([&] { set ("Kind", 1.0f); }).join();
    // The choice is left out on purpose: it keeps the 1 written just before. Had that earlier
    // change still been followed, the pair would read First off and Second on.
    restore ([&] { set ("Second", 0.0f); set ("First", 1.0f); });
    expectPair (1.0f, 0.0f, 1, "a change made before the restore");

    // After the restore the pair follows again.
    set ("Kind", 0.0f);
    set ("Kind", 1.0f);
    expectPair (0.0f, 1.0f, 1, "a change after the restores");
}

INSTANTIATE_TEST_SUITE_P (BothModes, ToggleChoiceTest, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& mode) { return mode.param ? std::string ("SecondSelectsChoice") : std::string ("ChoiceOnly"); });
