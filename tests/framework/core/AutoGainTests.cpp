#include "CoreTestSupport.h"

#include "framework/core/AutoGain.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <thread>

using namespace orvane;

namespace
{
/** Counts the writes each parameter receives (from any source). */
struct WriteCounter final : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String& id, float) override { ++writes[id]; }
    std::map<juce::String, int> writes;
};

class AutoGainTest : public ::testing::Test
{
protected:
    AutoGainTest()
    {
        for (const auto* id : { "Input", "Output", "AutoGain" })
        {
            processor.state.addParameterListener (id, &link);
            processor.state.addParameterListener (id, &counter);
        }
    }
    ~AutoGainTest() override
    {
        for (const auto* id : { "Input", "Output", "AutoGain" })
        {
            processor.state.removeParameterListener (id, &link);
            processor.state.removeParameterListener (id, &counter);
        }
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.state.getParameter (id); }
    float value (const char* id) { return parameter (id).getValue(); }
    void set (const char* id, float v) { parameter (id).setValueNotifyingHost (v); }

    test::TreeProcessor processor { test::makeGainLayout };
    std::atomic<bool> loading { false };
    AutoGain link { dynamic_cast<juce::AudioParameterFloat*> (processor.state.getParameter ("Input")),
                    dynamic_cast<juce::AudioParameterFloat*> (processor.state.getParameter ("Output")),
                    dynamic_cast<juce::AudioParameterBool*> (processor.state.getParameter ("AutoGain")), &loading };
    WriteCounter counter;
};
} // namespace

TEST_F (AutoGainTest, OffLinksNothing)
{
    set ("Input", 0.6f);
    set ("Output", 0.3f);
    EXPECT_FLOAT_EQ (value ("Input"), 0.6f);
    EXPECT_FLOAT_EQ (value ("Output"), 0.3f);
}

TEST_F (AutoGainTest, MirrorPairsWithOneWritePerUserChange)
{
    set ("AutoGain", 1.0f);
    counter.writes.clear();

    struct Case { const char* moved; float to; float expectInput; float expectOutput; };
    const Case cases[] = {
        { "Input", 0.6f, 0.6f, 0.4f },
        { "Output", 0.3f, 0.7f, 0.3f },
        { "Input", 0.95f, 0.95f, 0.3f }, // at 0.91 or above Output keeps its value
        { "Input", 0.9f, 0.9f, 0.1f },
        { "Output", 0.05f, 0.95f, 0.05f }, // Output moves Input over its whole range
    };

    for (const auto& c : cases)
    {
        counter.writes.clear();
        set (c.moved, c.to);
        EXPECT_NEAR (value ("Input"), c.expectInput, 1.0e-6f) << c.moved << " " << c.to;
        EXPECT_NEAR (value ("Output"), c.expectOutput, 1.0e-6f) << c.moved << " " << c.to;
        EXPECT_EQ (counter.writes[c.moved], 1);
        const auto* other = juce::String (c.moved) == "Input" ? "Output" : "Input";
        const bool linked = ! (juce::String (c.moved) == "Input" && c.to >= 0.91f);
        EXPECT_EQ (counter.writes[other], linked ? 1 : 0) << "no ping-pong";
    }
}

TEST_F (AutoGainTest, SwitchingOnMirrorsInputAtOnceAndOffChangesNothing)
{
    set ("Input", 0.25f);
    set ("Output", 0.5f);
    set ("AutoGain", 1.0f);
    EXPECT_FLOAT_EQ (value ("Output"), 0.75f);

    set ("AutoGain", 0.0f);
    EXPECT_FLOAT_EQ (value ("Input"), 0.25f);
    EXPECT_FLOAT_EQ (value ("Output"), 0.75f);
}

TEST_F (AutoGainTest, NothingLinksWhileAPresetLoads)
{
    set ("AutoGain", 1.0f);
    loading = true;
    set ("Input", 0.2f);
    set ("Output", 0.9f);
    set ("AutoGain", 0.0f);
    set ("AutoGain", 1.0f);
    EXPECT_FLOAT_EQ (value ("Input"), 0.2f);
    EXPECT_FLOAT_EQ (value ("Output"), 0.9f);
}

TEST_F (AutoGainTest, AChangeFromAnotherThreadBeforeAPresetLoadsLeavesTheLoadedValues)
{
    std::atomic<std::uint64_t> applied { 0 };
    link.followLoadsCountedBy (applied);
    set ("AutoGain", 1.0f);

    // Host automation raises the flag, then a preset loads before the message thread's poll.
    std::thread automation ([this] { set ("Input", 0.3f); });
    automation.join();
    loading = true;
    set ("Input", 0.6f);
    set ("Output", 0.2f);
    ++applied;
    loading = false;
    test::pumpMessages (50);
    EXPECT_FLOAT_EQ (value ("Input"), 0.6f);
    EXPECT_FLOAT_EQ (value ("Output"), 0.2f) << "the loaded Output stands";

    // A change after the load is linked.
    std::thread later ([this] { set ("Input", 0.5f); });
    later.join();
    EXPECT_TRUE (test::pumpUntil ([this] { return std::abs (value ("Output") - 0.5f) < 1.0e-6f; }));
}

TEST_F (AutoGainTest, AChangeBeforeALoadIsDroppedWhileOneAfterItIsLinkedAtTheSamePoll)
{
    std::atomic<std::uint64_t> applied { 5 };
    link.followLoadsCountedBy (applied);
    set ("AutoGain", 1.0f);
    const auto offTheMessageThread = [] (auto change) { std::thread (change).join(); };

    // Between two polls: automation moves Input, a preset loads, automation moves Output.
    offTheMessageThread ([this] { set ("Input", 0.3f); });
    loading = true;
    set ("Input", 0.6f);
    set ("Output", 0.2f);
    ++applied;
    loading = false;
    offTheMessageThread ([this] { set ("Output", 0.25f); });

    EXPECT_TRUE (test::pumpUntil ([this] { return std::abs (value ("Input") - 0.75f) < 1.0e-6f; }))
        << "the Output move after the load is linked; Input is " << value ("Input");
    test::pumpMessages (50);
    EXPECT_FLOAT_EQ (value ("Output"), 0.25f) << "the Input move before the load is not linked over it";
    EXPECT_FLOAT_EQ (value ("Input"), 0.75f);
}

TEST_F (AutoGainTest, AChangeOnTheMessageThreadIsLinkedAfterTheChangesMadeBeforeItOffIt)
{
    // Automation makes one change, then the editor another before the message thread's poll: both
    // end as when each was linked at once, in that order, before and after the poll.
    struct Case { const char* automated; float automatedTo; const char* edited; float editedTo; float input, output; };
    const Case cases[] = {
        { "Output", 0.3f, "Input", 0.95f, 0.95f, 0.3f }, // Input at the limit: the editor's value stands
        { "Input", 0.3f, "Output", 0.2f, 0.8f, 0.2f },
        { "Input", 0.3f, "AutoGain", 0.0f, 0.3f, 0.7f }, // switched off after Input was linked
    };
    for (const auto& c : cases)
    {
        set ("AutoGain", 1.0f);
        set ("Input", 0.4f);
        std::thread ([this, &c] { set (c.automated, c.automatedTo); }).join();
        set (c.edited, c.editedTo);
        EXPECT_FLOAT_EQ (value ("Input"), c.input) << c.automated << " then " << c.edited << ", at once";
        EXPECT_FLOAT_EQ (value ("Output"), c.output) << c.automated << " then " << c.edited << ", at once";
        ASSERT_TRUE (test::pumpUntilUpdatersHavePolled());
        EXPECT_FLOAT_EQ (value ("Input"), c.input) << c.automated << " then " << c.edited << ", after the poll";
        EXPECT_FLOAT_EQ (value ("Output"), c.output) << c.automated << " then " << c.edited << ", after the poll";
    }
}

namespace
{
/** A page of memory whose first read, from whichever thread, is held up while an action runs:
    it stands for another thread's work landing just before that read. The page is unreadable
    while armed; the SIGSEGV its read raises runs the action (atomics only: it runs in the signal
    handler), makes the page readable and lets the read go on. A fault anywhere else goes to the
    handler that was there before. One trap at a time. */
class ReadTrap
{
public:
    ReadTrap (void (*actionToRun) (void*), void* actionContext)
        : size (static_cast<std::size_t> (sysconf (_SC_PAGESIZE))),
          page (mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)),
          action (actionToRun), context (actionContext)
    {
        struct sigaction trap {};
        trap.sa_sigaction = handle;
        trap.sa_flags = SA_SIGINFO;
        sigemptyset (&trap.sa_mask);
        current = this;
        sigaction (SIGSEGV, &trap, &previous);
    }
    ~ReadTrap()
    {
        sigaction (SIGSEGV, &previous, nullptr);
        current = nullptr;
        if (isValid())
            munmap (page, size);
    }

    bool isValid() const noexcept { return page != MAP_FAILED; }
    /** The memory to place the value whose read is trapped in. */
    void* memory() const noexcept { return page; }
    void arm() { mprotect (page, size, PROT_NONE); }
    bool hasSprung() const noexcept { return sprung.load(); }

private:
    bool holds (const void* address) const noexcept
    {
        const auto* start = static_cast<const char*> (page);
        return isValid() && address >= start && address < start + size;
    }

    static void handle (int, siginfo_t* info, void*)
    {
        auto* trap = current;
        if (trap == nullptr || ! trap->holds (info->si_addr))
        {
            // Not ours: the faulting instruction runs again, into the handler that was there before.
            sigaction (SIGSEGV, &previous, nullptr);
            return;
        }
        trap->action (trap->context);
        trap->sprung.store (true);
        mprotect (trap->page, trap->size, PROT_READ | PROT_WRITE);
    }

    static inline ReadTrap* current = nullptr;
    static inline struct sigaction previous {};
    const std::size_t size;
    void* const page;
    void (*const action) (void*);
    void* const context;
    std::atomic<bool> sprung { false };
};
} // namespace

TEST (AutoGainOrder, AChangeOffTheMessageThreadIsNotLinkedWhenAWholeLoadRunsBetweenItsTwoReads)
{
    // Automation's change reads the load count and the loading flag. A whole preset load (flag
    // raised, values in, count raised, flag lowered) lands just before the flag's read; the trap
    // stands for it by raising the count, all of that load the change can see. The flag reads
    // lowered, yet the change belongs to the values the load replaced: the poll must not link it.
    std::atomic<std::uint64_t> applied { 3 };
    ReadTrap trap ([] (void* count) { ++*static_cast<std::atomic<std::uint64_t>*> (count); }, &applied);
    ASSERT_TRUE (trap.isValid());
    const auto* loading = new (trap.memory()) std::atomic<bool> { false };

    test::TreeProcessor processor { test::makeGainLayout };
    auto& state = processor.state;
    const auto set = [&state] (const char* id, float v) { state.getParameter (id)->setValueNotifyingHost (v); };
    const auto value = [&state] (const char* id) { return state.getParameter (id)->getValue(); };
    AutoGain link { dynamic_cast<juce::AudioParameterFloat*> (state.getParameter ("Input")),
                    dynamic_cast<juce::AudioParameterFloat*> (state.getParameter ("Output")),
                    dynamic_cast<juce::AudioParameterBool*> (state.getParameter ("AutoGain")), loading };
    link.followLoadsCountedBy (applied);
    for (const auto* id : { "Input", "Output", "AutoGain" })
        state.addParameterListener (id, &link);

    set ("AutoGain", 1.0f);
    const auto outputBefore = value ("Output");
    trap.arm();
    std::thread ([&set] { set ("Input", 0.3f); }).join();
    ASSERT_TRUE (trap.hasSprung());
    test::pumpMessages (50);
    EXPECT_FLOAT_EQ (value ("Output"), outputBefore) << "the change the load replaced was linked over its Output";

    // A change after that load is linked at the poll as usual.
    std::thread ([&set] { set ("Input", 0.4f); }).join();
    EXPECT_TRUE (test::pumpUntil ([&value] { return std::abs (value ("Output") - 0.6f) < 1.0e-6f; }));

    for (const auto* id : { "Input", "Output", "AutoGain" })
        state.removeParameterListener (id, &link);
}

namespace
{
/** The link with no input limit and Output held at 0.1 or above. */
class FlooredAutoGainTest : public ::testing::Test
{
protected:
    FlooredAutoGainTest()
    {
        for (const auto* id : { "AutoGain", "Input", "Output" })
            processor.state.addParameterListener (id, &link);
    }
    ~FlooredAutoGainTest() override
    {
        for (const auto* id : { "AutoGain", "Input", "Output" })
            processor.state.removeParameterListener (id, &link);
    }

    float value (const char* id) { return processor.state.getParameter (id)->getValue(); }
    void set (const char* id, float v) { processor.state.getParameter (id)->setValueNotifyingHost (v); }

    test::TreeProcessor processor { test::makeGainLayout };
    std::atomic<bool> loading { false };
    AutoGain link { dynamic_cast<juce::AudioParameterFloat*> (processor.state.getParameter ("Input")),
                    dynamic_cast<juce::AudioParameterFloat*> (processor.state.getParameter ("Output")),
                    dynamic_cast<juce::AudioParameterBool*> (processor.state.getParameter ("AutoGain")), &loading,
                    AutoGain::Options::withOutputFloor() };
};
} // namespace

TEST_F (FlooredAutoGainTest, OutputNeverMirrorsBelowTheFloorWhileInputMirrorsOverItsWholeRange)
{
    set ("AutoGain", 1.0f);

    struct Case { const char* moved; float to; float expectInput; float expectOutput; };
    const Case cases[] = {
        { "Input", 0.3f, 0.3f, 0.7f },
        { "Input", 0.95f, 0.95f, 0.1f }, // no input limit, and the floor holds Output at 0.1
        { "Output", 0.8f, 0.2f, 0.8f },
        { "Output", 0.05f, 0.95f, 0.05f }, // a user may move Output below the floor; Input has none
    };
    for (const auto& c : cases)
    {
        set (c.moved, c.to);
        EXPECT_NEAR (value ("Input"), c.expectInput, 1.0e-6f) << c.moved << " " << c.to;
        EXPECT_NEAR (value ("Output"), c.expectOutput, 1.0e-6f) << c.moved << " " << c.to;
    }
}

TEST_F (FlooredAutoGainTest, OffMovesGainsApartAndSwitchingOnMirrorsInputWithTheFloor)
{
    set ("Input", 0.4f);
    set ("Output", 0.2f);
    EXPECT_FLOAT_EQ (value ("Input"), 0.4f);
    EXPECT_FLOAT_EQ (value ("Output"), 0.2f);

    set ("AutoGain", 1.0f);
    EXPECT_NEAR (value ("Output"), 0.6f, 1.0e-6f);

    set ("AutoGain", 0.0f);
    set ("Input", 0.97f);
    set ("AutoGain", 1.0f);
    EXPECT_NEAR (value ("Output"), 0.1f, 1.0e-6f);
}

namespace
{
/** The link that acts while the switch is off, with limits on both sides. */
class OffSwitchAutoGainTest : public ::testing::Test
{
protected:
    OffSwitchAutoGainTest()
    {
        for (const auto* id : { "AutoGain", "Input", "Output" })
            processor.state.addParameterListener (id, &link);
    }
    ~OffSwitchAutoGainTest() override
    {
        for (const auto* id : { "AutoGain", "Input", "Output" })
            processor.state.removeParameterListener (id, &link);
    }

    static AutoGain::Options offSwitchOptions()
    {
        AutoGain::Options o;
        o.linkWhileSwitchOn = false;
        o.inputLimit = 0.8f;
        o.outputLimit = 0.2f;
        return o;
    }

    float value (const char* id) { return processor.state.getParameter (id)->getValue(); }
    void set (const char* id, float v) { processor.state.getParameter (id)->setValueNotifyingHost (v); }

    test::TreeProcessor processor { test::makeGainLayout };
    std::atomic<bool> loading { false };
    AutoGain link { dynamic_cast<juce::AudioParameterFloat*> (processor.state.getParameter ("Input")),
                    dynamic_cast<juce::AudioParameterFloat*> (processor.state.getParameter ("Output")),
                    dynamic_cast<juce::AudioParameterBool*> (processor.state.getParameter ("AutoGain")), &loading,
                    offSwitchOptions() };
};
} // namespace

TEST_F (OffSwitchAutoGainTest, LinksWhileOffWithinBothLimitsAndAutomationOnTheMessageThread)
{
    set ("AutoGain", 1.0f);
    set ("Input", 0.3f);
    set ("Output", 0.4f);
    EXPECT_FLOAT_EQ (value ("Output"), 0.4f) << "switched on: no link";

    set ("AutoGain", 0.0f);
    EXPECT_NEAR (value ("Output"), 0.7f, 1.0e-6f) << "switching off mirrors Input";

    struct Case { const char* moved; float to; float expectInput; float expectOutput; };
    const Case cases[] = {
        { "Input", 0.6f, 0.6f, 0.4f },
        { "Input", 0.85f, 0.85f, 0.4f },  // at or above the input limit
        { "Output", 0.1f, 0.85f, 0.1f },  // at or below the output limit
        { "Output", 0.75f, 0.25f, 0.75f },
    };
    for (const auto& c : cases)
    {
        set (c.moved, c.to);
        EXPECT_NEAR (value ("Input"), c.expectInput, 1.0e-6f) << c.moved << " " << c.to;
        EXPECT_NEAR (value ("Output"), c.expectOutput, 1.0e-6f) << c.moved << " " << c.to;
    }

    // From another thread only a flag is raised; the link follows on the message thread.
    std::thread automation ([this] { set ("Input", 0.5f); });
    automation.join();
    EXPECT_NEAR (value ("Output"), 0.75f, 1.0e-6f);
    EXPECT_TRUE (test::pumpUntil ([this] { return std::abs (value ("Output") - 0.5f) < 1.0e-6f; }));
}

TEST (AutoGainLimits, AnOutputLimitLeavesInputAloneAndSwitchingOffCanMirrorToo)
{
    test::TreeProcessor processor { test::makeGainLayout };
    auto& state = processor.state;
    AutoGain::Options options;
    options.inputLimit = 0.8f;
    options.outputLimit = 0.2f;
    options.mirrorWhenSwitchedOff = true;
    AutoGain link { dynamic_cast<juce::AudioParameterFloat*> (state.getParameter ("Input")),
                    dynamic_cast<juce::AudioParameterFloat*> (state.getParameter ("Output")),
                    dynamic_cast<juce::AudioParameterBool*> (state.getParameter ("AutoGain")), nullptr, options };
    for (const auto* id : { "AutoGain", "Input", "Output" })
        state.addParameterListener (id, &link);
    const auto value = [&state] (const char* id) { return state.getParameter (id)->getValue(); };
    const auto set = [&state] (const char* id, float v) { state.getParameter (id)->setValueNotifyingHost (v); };

    set ("AutoGain", 1.0f);
    struct Case { const char* moved; float to; float expectInput; float expectOutput; };
    const Case cases[] = {
        { "Output", 0.3f, 0.7f, 0.3f },
        { "Output", 0.2f, 0.7f, 0.2f }, // at the output limit or below Input stays
        { "Input", 0.8f, 0.8f, 0.2f },  // at the input limit or above Output stays
        { "Input", 0.6f, 0.6f, 0.4f },
    };
    for (const auto& c : cases)
    {
        set (c.moved, c.to);
        EXPECT_NEAR (value ("Input"), c.expectInput, 1.0e-6f) << c.moved << " " << c.to;
        EXPECT_NEAR (value ("Output"), c.expectOutput, 1.0e-6f) << c.moved << " " << c.to;
    }

    set ("AutoGain", 0.0f);
    set ("Input", 0.9f);
    set ("Output", 0.5f);
    EXPECT_NEAR (value ("Output"), 0.5f, 1.0e-6f) << "off: nothing links";
    set ("AutoGain", 1.0f);
    set ("Input", 0.85f); // above the limit: Output stays 0.1 from the switch
    set ("AutoGain", 0.0f);
    EXPECT_NEAR (value ("Output"), 0.15f, 1.0e-6f) << "switching off mirrors Input as switching on does";

    for (const auto* id : { "AutoGain", "Input", "Output" })
        state.removeParameterListener (id, &link);
}

namespace
{
/** Two gains of -24..24 dB whose ranges are skewed apart (mid-travel at +3 dB and -5 dB), linked
    by their plain values. */
juce::AudioProcessorValueTreeState::ParameterLayout makeSkewedGainLayout()
{
    juce::NormalisableRange<float> in (-24.0f, 24.0f, 0.1f), out (-24.0f, 24.0f, 0.1f);
    in.setSkewForCentre (3.0f);
    out.setSkewForCentre (-5.0f);
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Input", 1 }, "Input", in, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Output", 1 }, "Output", out, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "AutoGain", 1 }, "AutoGain", false));
    return layout;
}

class PlainAutoGainTest : public ::testing::Test
{
protected:
    PlainAutoGainTest()
    {
        for (const auto* id : { "AutoGain", "Input", "Output" })
            processor.state.addParameterListener (id, &link);
    }
    ~PlainAutoGainTest() override
    {
        for (const auto* id : { "AutoGain", "Input", "Output" })
            processor.state.removeParameterListener (id, &link);
    }

    juce::AudioParameterFloat& gain (const char* id)
    {
        return *dynamic_cast<juce::AudioParameterFloat*> (processor.state.getParameter (id));
    }
    void setDb (const char* id, float db) { gain (id).setValueNotifyingHost (gain (id).convertTo0to1 (db)); }

    test::TreeProcessor processor { makeSkewedGainLayout };
    std::atomic<bool> loading { false };
    AutoGain link { &gain ("Input"), &gain ("Output"),
                    dynamic_cast<juce::AudioParameterBool*> (processor.state.getParameter ("AutoGain")), &loading,
                    AutoGain::Options::mirroringPlainValues() };
};
} // namespace

TEST_F (PlainAutoGainTest, SkewedGainsMirrorInDecibelsEitherWayAndWhenSwitchedOn)
{
    setDb ("Input", 10.0f);
    EXPECT_FLOAT_EQ (gain ("Output").get(), 0.0f) << "off links nothing";

    processor.state.getParameter ("AutoGain")->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (gain ("Output").get(), -10.0f, 1.0e-4f);

    struct Case { const char* moved; float toDb; float expectInputDb; float expectOutputDb; };
    const Case cases[] = {
        { "Input", 6.0f, 6.0f, -6.0f },   { "Output", 3.0f, -3.0f, 3.0f },
        { "Input", 24.0f, 24.0f, -24.0f }, { "Output", -24.0f, 24.0f, -24.0f },
        { "Input", -13.7f, -13.7f, 13.7f },
    };
    for (const auto& c : cases)
    {
        setDb (c.moved, c.toDb);
        EXPECT_NEAR (gain ("Input").get(), c.expectInputDb, 1.0e-3f) << c.moved << " " << c.toDb;
        EXPECT_NEAR (gain ("Output").get(), c.expectOutputDb, 1.0e-3f) << c.moved << " " << c.toDb;
    }

    processor.state.getParameter ("AutoGain")->setValueNotifyingHost (0.0f);
    EXPECT_NEAR (gain ("Output").get(), 13.7f, 1.0e-3f) << "switching off keeps the pair";
}

TEST_F (PlainAutoGainTest, ChangesFromTwoThreadsAtOnceStayBoundedAndEndMirrored)
{
    processor.state.getParameter ("AutoGain")->setValueNotifyingHost (1.0f);

    std::atomic<bool> go { false };
    auto hammer = [&] (const char* id, float sign)
    {
        while (! go.load()) {}
        for (int i = 0; i < 2000; ++i)
            setDb (id, sign * static_cast<float> (i % 48 - 24));
    };
    std::thread editor (hammer, "Input", 1.0f), host (hammer, "Output", -1.0f);
    go.store (true);
    editor.join();
    host.join();

    // With both threads done, one more change is mirrored as usual (no guard was left taken).
    setDb ("Input", 5.0f);
    EXPECT_NEAR (gain ("Output").get(), -5.0f, 1.0e-3f);
    setDb ("Output", 2.0f);
    EXPECT_NEAR (gain ("Input").get(), -2.0f, 1.0e-3f);
}
