/*
 * Checks the parameter classes, their text formats and the binding of state properties against
 * real JUCE objects. Two fixtures each build a small AudioProcessorValueTreeState over a test
 * processor, and each test makes its own, so no value carries over between tests. Within a test
 * the steps do build on each other: a value is set through the host's path, then read back
 * normalised, in plain units and as text. The property tests write to the state's tree and depend
 * on the message loop being pumped wherever JUCE delivers the change later.
 */
#include "framework/core/Parameters.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane;

namespace
{
// Holds one parameter of each class under test. The members' order matters: the state is
// constructed from the processor and refers to it, so the processor has to be built first and
// destroyed last.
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
    // The two flags are independent, so each class is checked on both: the float is automatable
    // and meta, the first switch is meta only, and the second switch is neither.
    EXPECT_TRUE (macro->isAutomatable());
    EXPECT_TRUE (macro->isMetaParameter());
    EXPECT_FALSE (sw->isAutomatable());
    EXPECT_TRUE (sw->isMetaParameter());
    EXPECT_FALSE (mode->isAutomatable());
    EXPECT_FALSE (mode->isMetaParameter());

    Parameters::MetaAudioParameterFloat manual (juce::ParameterID ("InGain", 1), "In", 0.0f, 1.0f, 0.5f);
    // The flag is read when the host asks, so changing it after construction still takes effect.
    manual.automatable = false;
    EXPECT_FALSE (manual.isAutomatable());
}

TEST (ParameterClasses, ValueToTextFormats)
{
    // 0.175 is 17.5 percent and must show as 17, so a formatter that rounds up to 18 fails here.
    EXPECT_EQ (Parameters::percentText (0.175f), "17%");
    EXPECT_EQ (Parameters::percentText (1.0f), "100%");
    EXPECT_EQ (Parameters::percentText (0.0f), "0%");
    // The three points lie on a straight line from 33 to 119 Hz: the middle is (33 + 119) / 2 =
    // 76.
    EXPECT_EQ (Parameters::lowFrequencyText (1.0f), "119 Hz");
    EXPECT_EQ (Parameters::lowFrequencyText (0.0f), "33 Hz");
    EXPECT_EQ (Parameters::lowFrequencyText (0.5f), "76 Hz");
    // The level is linear in decibels, 24 x value - 12, so 0.5 gives 0 dB and 0.6 gives 14.4 - 12
    // = 2.4 dB.
    EXPECT_EQ (Parameters::levelText (0.5f), "0.0 dB");
    EXPECT_EQ (Parameters::levelText (0.0f), "-12.0 dB");
    EXPECT_EQ (Parameters::levelText (1.0f), "12.0 dB");
    EXPECT_EQ (Parameters::levelText (0.6f), "2.4 dB");
}

namespace
{
/** A gain in decibels as the products declare one: -24..24 dB in 0.1 dB steps, skewed. */
struct SteppedGainFixture
{
    static juce::NormalisableRange<float> range()
    {
        juce::NormalisableRange<float> gain (-24.0f, 24.0f, 0.1f);
        // The skew puts -5 dB at the normalised value 0.5, so equal steps in decibels are unequal
        // steps in the normalised value and the conversions are not simple scaling.
        gain.setSkewForCentre (-5.0f);
        return gain;
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout result;
        // The text has two decimals, finer than the 0.1 dB step, so a value that was not snapped
        // before formatting would show in it.
        result.add (std::make_unique<Parameters::MetaAudioParameterFloat> (
            juce::ParameterID ("Gain", 1), "Gain", range(), 0.0f,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [] (float decibels, int) { return juce::String (decibels, 2) + " dB"; })));
        return result;
    }

    StateFixture::Processor processor;
    juce::AudioProcessorValueTreeState state{processor, nullptr, "Properties", layout()};
    // Bound by dereferencing a lookup in the state, so it must stay declared after the state and
    // the parameter ID must match the one in the layout.
    juce::RangedAudioParameter& gain = *state.getParameter ("Gain");
    // Reads the state's raw value, which is in decibels and not normalised; this is the number the
    // audio code would see.
    float plain() const { return state.getRawParameterValue ("Gain")->load(); }
};
} // namespace

TEST (ParameterClasses, AContinuousFloatKeepsTheValueTheHostSetsAndStepsOnlyItsText)
{
    SteppedGainFixture f;
    const auto stepped = SteppedGainFixture::range();
    EXPECT_FLOAT_EQ (f.gain.getNormalisableRange().interval, 0.1f) << "the step is still reported";
    // The comparison is exact: a default that went through the skewed conversion and came back a
    // rounding error away from 0 would fail.
    EXPECT_EQ (f.plain(), 0.0f) << "the default is exactly its step";

    for (const auto value : {0.183856f, 0.5001f, 0.0012345f, 0.99991f})
    {
        f.gain.setValueNotifyingHost (value);
        EXPECT_EQ (f.gain.getValue(), value);
        // The range's own conversion applies the skew without snapping, which gives the off-grid
        // value to compare with. The check that snapping would change it keeps the test from
        // passing with an input that happens to lie on a step.
        const auto unsnapped = stepped.convertFrom0to1 (value);
        EXPECT_NE (stepped.snapToLegalValue (unsnapped), unsnapped) << value << " lies off the grid";
        EXPECT_EQ (f.plain(), unsnapped) << "the plug-in uses the value the host set";
        EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat&> (f.gain).get(), unsnapped);
        // Only the text is snapped: it must match the stepped value although the parameter holds
        // the unsnapped one.
        EXPECT_EQ (f.gain.getText (value, 0), juce::String (stepped.snapToLegalValue (unsnapped), 2) + " dB");
    }

    // A step set through its normalised value is that step exactly, not a rounding beside it.
    for (const auto step : {0.0f, -3.0f, 12.3f, -24.0f, 24.0f})
    {
        // The trip through the skewed curve can come back a tiny fraction beside the step, so the
        // comparison with the snapped value is exact on purpose. Both ends of the range are among
        // the steps.
        f.gain.setValueNotifyingHost (f.gain.convertTo0to1 (step));
        EXPECT_EQ (f.plain(), stepped.snapToLegalValue (step)) << step;
    }

    // Typed text lands on a step; out-of-range values are held at the ends; a NaN changes nothing.
    const auto typed = f.gain.getValueForText ("3.14159");
    EXPECT_FLOAT_EQ (f.gain.convertFrom0to1 (typed), 3.1f);
    f.gain.setValueNotifyingHost (1.5f);
    EXPECT_EQ (f.gain.getValue(), 1.0f);
    EXPECT_EQ (f.plain(), 24.0f);
    // Relies on the value 1.0 left by the out-of-range call before it, which shows that the NaN
    // neither replaces nor resets the value.
    f.gain.setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (f.gain.getValue(), 1.0f);
}

TEST (ParameterClasses, AnAttachedSliderStepsWhenDraggedAndLeavesTheHostsValueAlone)
{
    SteppedGainFixture f;
    juce::Slider slider;
    // The attachment gives the slider its range from the parameter, so it is made before
    // stepSliderDrag adjusts the slider.
    juce::SliderParameterAttachment attachment (f.gain, slider, nullptr);
    Parameters::stepSliderDrag (slider, &f.gain);

    f.gain.setValueNotifyingHost (0.183856f);
    EXPECT_EQ (f.gain.getValue(), 0.183856f) << "the slider following the host writes nothing back";

    // The synchronous notification runs the slider's listeners before setValue returns, so the
    // parameter can be read without pumping messages.
    slider.setValue (-7.3456, juce::sendNotificationSync); // where a drag lands
    const auto step = SteppedGainFixture::range().snapToLegalValue (-7.3456f);
    EXPECT_NEAR (step, -7.3f, 1.0e-5f);
    // The slider stores doubles, so the expected step is the float widened to double; the literal
    // -7.3 would differ from it in the last digits.
    EXPECT_EQ (slider.getValue(), static_cast<double> (step));
    EXPECT_EQ (f.plain(), step);

    juce::Slider other; // a parameter without steps of its own class is left as it is
    juce::AudioParameterFloat plainFloat (juce::ParameterID ("Plain", 1), "Plain", 0.0f, 1.0f, 0.5f);
    juce::SliderParameterAttachment otherAttachment (plainFloat, other, nullptr);
    Parameters::stepSliderDrag (other, &plainFloat);
    Parameters::stepSliderDrag (other, nullptr);
    other.setValue (0.123, juce::sendNotificationSync);
    // This AudioParameterFloat constructor uses an interval of 0.01, so 0.123 becomes 0.12 through
    // JUCE's own stepping. The null call before it must leave the slider working as well.
    EXPECT_FLOAT_EQ (plainFloat.get(), 0.12f);
}

TEST (PropertyClient, CreatesAMissingPropertyAndKeepsAnExistingOne)
{
    StateFixture f;
    // Set before the client exists, so a constructor that wrote its default without looking would
    // overwrite it.
    f.state.state.setProperty ("Preset", "Warm", nullptr);
    Parameters::PropertyClient existing (f.state, "Preset");
    EXPECT_EQ (existing.value.toString(), "Warm");

    Parameters::PropertyClient created (f.state, juce::Identifier ("LayerChainOrder_1"));
    EXPECT_TRUE (f.state.state.hasProperty ("LayerChainOrder_1"));
    EXPECT_EQ (f.state.state.getProperty ("LayerChainOrder_1").toString(), "");

    // With an empty name there is no property to bind to, and the value stays void instead of
    // becoming an empty text.
    Parameters::PropertyClient unbound (f.state, juce::String());
    EXPECT_TRUE (unbound.value.getValue().isVoid());
}

TEST (PropertyClient, FollowsTheStateWhenItIsReplaced)
{
    StateFixture f;
    juce::StringArray seen;
    // The callback holds a reference to the list, so the list is declared first and outlives the
    // client.
    Parameters::PropertyClient client (f.state, "Preset", [&seen] (juce::Value& v) { seen.add (v.toString()); });

    f.state.state.setProperty ("Preset", "First", nullptr);
    // A juce::Value reports changes asynchronously, so the callback runs only once the message
    // loop is pumped.
    test::pumpUntil ([&] { return seen.contains ("First"); });
    EXPECT_TRUE (seen.contains ("First"));

    juce::ValueTree restored ("Properties");
    restored.setProperty ("Preset", "Restored", nullptr);
    // Replacing the state swaps the tree behind it, and a value bound to the old tree would no
    // longer follow. The client has to rebind, and the checks after this come without pumping
    // because its callback must already have run.
    f.state.replaceState (restored);
    EXPECT_EQ (client.value.toString(), "Restored");
    EXPECT_TRUE (seen.contains ("Restored")) << "rebinding tells the owner at once";

    // Written to the new tree, so seeing it proves that the listener moved along and not just the
    // value.
    f.state.state.setProperty ("Preset", "Later", nullptr);
    EXPECT_TRUE (test::pumpUntil ([&] { return seen.contains ("Later"); }));
}
