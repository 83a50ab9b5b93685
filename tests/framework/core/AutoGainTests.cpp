#include "CoreTestSupport.h"

#include "framework/core/AutoGain.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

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
/** The link that acts while the switch is off, with limits on both sides, linking automation on
    the message thread. */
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
        o.linkOnMessageThread = true;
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

    // From another thread only a message is posted; the link follows on the message thread.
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
