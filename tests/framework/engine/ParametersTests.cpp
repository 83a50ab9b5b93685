#include "framework/core/Parameters.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
struct StateFixture
{
    struct Processor final : public test::TestProcessor
    {
        Processor() : TestProcessor ("P") {}
    };

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout result;
        result.add (std::make_unique<Parameters::MetaAudioParameterFloat> (
            juce::ParameterID ("M0", 1), "M0", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        result.add (
            std::make_unique<Parameters::MetaAudioParameterBool> (juce::ParameterID ("Switch0", 1), "S0", false));
        result.add (std::make_unique<Parameters::NoAutomationAudioParameterBool> (juce::ParameterID ("Mode", 1), "Mode",
                                                                                  false));
        return result;
    }

    Processor processor;
    juce::AudioProcessorValueTreeState state{processor, nullptr, "Properties", layout()};
};
} // namespace

TEST (ParameterClasses, TellTheHostWhichParametersAreMacrosAndWhichSwitchesAreNotAutomated)
{
    StateFixture f;
    auto* macro = f.state.getParameter ("M0");
    auto* sw = f.state.getParameter ("Switch0");
    auto* mode = f.state.getParameter ("Mode");
    EXPECT_TRUE (macro->isAutomatable());
    EXPECT_TRUE (macro->isMetaParameter());
    EXPECT_FALSE (sw->isAutomatable());
    EXPECT_TRUE (sw->isMetaParameter());
    EXPECT_FALSE (mode->isAutomatable());
    EXPECT_FALSE (mode->isMetaParameter());

    Parameters::MetaAudioParameterFloat manual (juce::ParameterID ("InGain", 1), "In", 0.0f, 1.0f, 0.5f);
    manual.automatable = false;
    EXPECT_FALSE (manual.isAutomatable());
}

TEST (ParameterClasses, ValueToTextFormats)
{
    EXPECT_EQ (Parameters::percentText (0.175f), "17%");
    EXPECT_EQ (Parameters::percentText (1.0f), "100%");
    EXPECT_EQ (Parameters::percentText (0.0f), "0%");
    EXPECT_EQ (Parameters::lowFrequencyText (1.0f), "119 Hz");
    EXPECT_EQ (Parameters::lowFrequencyText (0.0f), "33 Hz");
    EXPECT_EQ (Parameters::lowFrequencyText (0.5f), "76 Hz");
    EXPECT_EQ (Parameters::levelText (0.5f), "0.0 dB");
    EXPECT_EQ (Parameters::levelText (0.0f), "-12.0 dB");
    EXPECT_EQ (Parameters::levelText (1.0f), "12.0 dB");
    EXPECT_EQ (Parameters::levelText (0.6f), "2.4 dB");
}

TEST (PropertyClient, CreatesAMissingPropertyAndKeepsAnExistingOne)
{
    StateFixture f;
    f.state.state.setProperty ("Preset", "Warm", nullptr);
    Parameters::PropertyClient existing (f.state, "Preset");
    EXPECT_EQ (existing.value.toString(), "Warm");

    Parameters::PropertyClient created (f.state, juce::Identifier ("LayerChainOrder_1"));
    EXPECT_TRUE (f.state.state.hasProperty ("LayerChainOrder_1"));
    EXPECT_EQ (f.state.state.getProperty ("LayerChainOrder_1").toString(), "");

    Parameters::PropertyClient unbound (f.state, juce::String());
    EXPECT_TRUE (unbound.value.getValue().isVoid());
}

TEST (PropertyClient, FollowsTheStateWhenItIsReplaced)
{
    StateFixture f;
    juce::StringArray seen;
    Parameters::PropertyClient client (f.state, "Preset", [&seen] (juce::Value& v) { seen.add (v.toString()); });

    f.state.state.setProperty ("Preset", "First", nullptr);
    test::pumpUntil ([&] { return seen.contains ("First"); });
    EXPECT_TRUE (seen.contains ("First"));

    juce::ValueTree restored ("Properties");
    restored.setProperty ("Preset", "Restored", nullptr);
    f.state.replaceState (restored);
    EXPECT_EQ (client.value.toString(), "Restored");
    EXPECT_TRUE (seen.contains ("Restored")) << "rebinding tells the owner at once";

    f.state.state.setProperty ("Preset", "Later", nullptr);
    EXPECT_TRUE (test::pumpUntil ([&] { return seen.contains ("Later"); }));
}
