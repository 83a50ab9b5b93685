/*
 * Runs small products built on CommonOrvanePlugin over a processor with one input and four
 * outputs, to show what the base class does by itself. Audio goes through runProcessSteps, which
 * reaches the product's processBlock only after prepareToPlay; the bare product copies what
 * arrives there, so a test can compare it with what was sent in. The other tests look at the state
 * left by set-up: what stands in when a chain definition is missing, what happens when the layout
 * function is empty, and how parameter links follow the ids and options a product chooses.
 */
#include "CoreTestSupport.h"

#include "framework/core/CommonOrvanePlugin.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
/** A product without a chain definition of its own, on a processor with one input and four
    outputs: the core's channel step and its fallbacks are what it shows. */
class BarePlugin final : public CommonOrvanePlugin
{
public:
    explicit BarePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
    {
        // No chain definition has this name, so set-up notes a fault and leaves an empty chain. It
        // does not throw, so the calls below still run.
        setupStateAndChain (test::makeGainLayout, "No Such Chain");
        bindStandardParameters();
        finalizeSetup();
        setInitialLatency();
        loadInitialPresets ({ "Default" });
    }

    // The overrides do no work of their own, so whatever a test observes comes from the base
    // class.
    void parameterChanged (const juce::String&, float) override {}
    void bindParameters() override {}
    int computeLatencySamples() override { return 0; }
    void processBlock (juce::AudioBuffer<float>& buffer) override
    {
        seenBeforeProcessing.makeCopyOf (buffer, true);
    }

    // Has no samples until processBlock first runs, which lets a test tell that it was never
    // reached.
    juce::AudioBuffer<float> seenBeforeProcessing;
};

class OneInFourOut final : public test::TestProcessor
{
public:
    OneInFourOut()
        : TestProcessor ("Bare", BusesProperties()
                                     .withInput ("Input", juce::AudioChannelSet::mono(), true)
                                     .withOutput ("Output", juce::AudioChannelSet::discreteChannels (4), true))
    {
    }
};
} // namespace

TEST (CommonOrvanePlugin, SurplusOutputsAreClearedAndOnlyStereoGetsTheMonoCopy)
{
    test::registerTestResources();
    // Declared before the plugin, which is built on it, so that it is destroyed after the plugin.
    OneInFourOut processor;
    BarePlugin plugin (processor);
    plugin.prepareToPlay (48000.0, 64);

    auto buffer = test::signals::make (4, 64);
    test::signals::noise (buffer, 3, 0.5f);
    // The steps change the buffer in place, so the samples sent in are kept for the comparison.
    const auto input = buffer;
    plugin.runProcessSteps (buffer);

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (plugin.seenBeforeProcessing.getSample (0, i), input.getSample (0, i));
    // Channel 1 is the one a mono-to-stereo copy would fill. With four outputs it must be silent
    // like channels 2 and 3.
    for (int ch = 1; ch < 4; ++ch)
        EXPECT_EQ (plugin.seenBeforeProcessing.getMagnitude (ch, 0, 64), 0.0f) << "channel " << ch;
}

TEST (CommonOrvanePlugin, AMissingChainDefinitionGivesAnEmptyChainAndConstructionGoesOn)
{
    test::registerTestResources();
    OneInFourOut processor;
    BarePlugin plugin (processor);

    ASSERT_NE (plugin.chain, nullptr);
    EXPECT_EQ (plugin.chain->getNumEffects(), 0);
    EXPECT_TRUE (plugin.setupFaults.joinIntoString (" ").contains ("No Such Chain.mmp"));
    EXPECT_TRUE (plugin.chainOrder.empty());
    EXPECT_EQ (plugin.autoGain, nullptr) << "a product that skips setupAutoGain links nothing";
    EXPECT_EQ (plugin.processSteps.size(), 3u) << "no meter step while meters are off";
    EXPECT_EQ (plugin.presetManager->currentPresetName.toString(), "Default");
    EXPECT_NE (plugin.bypassParameter, nullptr);
    EXPECT_EQ (plugin.blendParameter, nullptr);
    EXPECT_FLOAT_EQ (plugin.getWetProportion(), 1.0f);

    // Nothing runs before prepareToPlay; afterwards audio passes an empty chain.
    auto buffer = test::signals::make (4, 32);
    test::signals::sine (buffer, 440.0, 48000.0);
    plugin.runProcessSteps (buffer);
    // A processBlock call would have left 32 samples here.
    EXPECT_EQ (plugin.seenBeforeProcessing.getNumSamples(), 0);
}

TEST (CommonOrvanePlugin, AnEmptyLayoutFunctionThrows)
{
    OneInFourOut processor;
    // The constructor does no set-up, so the test makes the throwing call on a finished object and
    // can still look at its state afterwards. A throw inside the constructor would leave no object
    // to inspect.
    struct Empty final : CommonOrvanePlugin
    {
        using CommonOrvanePlugin::CommonOrvanePlugin;
        void parameterChanged (const juce::String&, float) override {}
        void bindParameters() override {}
        int computeLatencySamples() override { return 0; }
        void processBlock (juce::AudioBuffer<float>&) override {}
    } plugin (processor);

    EXPECT_THROW (plugin.createStateAndPresets ({}), std::bad_function_call);
    EXPECT_EQ (plugin.state, nullptr);
}

TEST (CommonOrvanePlugin, TheLinksFollowTheProductsIdsAndOptions)
{
    test::registerTestResources();
    OneInFourOut processor;
    struct Linked final : CommonOrvanePlugin
    {
        explicit Linked (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
        {
            createStateAndPresets ([]
            {
                juce::AudioProcessorValueTreeState::ParameterLayout layout;
                for (const auto* id : { "InGain", "OutGain" })
                    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
                layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "AutoGain", 1 }, "AutoGain", true));
                // Both switches start on while the choice starts at index 0, a conflict that
                // set-up has to settle.
                layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "Spring", 1 }, "Spring", true));
                layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "Plate", 1 }, "Plate", true));
                layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "RevType", 1 }, "RevType",
                                                                          juce::StringArray { "Spring", "Plate" }, 0));
                return layout;
            });
            // The ids and options are filled in before setupAutoGain, which builds the link from
            // them.
            autoGainSetup.inputId = "InGain";
            autoGainSetup.outputId = "OutGain";
            autoGainSetup.options = AutoGain::Options::withOutputFloor();
            setupAutoGain();
            setupToggleChoice ("Spring", "Plate", "RevType", ToggleChoiceHelper::Options { true });
        }
        void parameterChanged (const juce::String&, float) override {}
        void bindParameters() override {}
        int computeLatencySamples() override { return 0; }
        void processBlock (juce::AudioBuffer<float>&) override {}
    };

    auto plugin = std::make_unique<Linked> (processor);
    ASSERT_NE (plugin->autoGain, nullptr);
    ASSERT_NE (plugin->toggleChoiceHelper, nullptr);
    EXPECT_TRUE (plugin->setupFaults.isEmpty());
    auto& state = *plugin->state;
    // With two choices, index 1 has the normalised value 1.0.
    EXPECT_EQ (state.getParameter ("RevType")->getValue(), 1.0f) << "the choice starts from the second switch";

    // The mirror of 0.95 is 0.05, which the floor raises to 0.1. Under the default options an
    // Input this high would leave the output at 0.5, so the result shows that the chosen options
    // reached the link. No listener is added here: set-up has already connected it.
    state.getParameter ("InGain")->setValueNotifyingHost (0.95f);
    EXPECT_NEAR (state.getParameter ("OutGain")->getValue(), 0.1f, 1.0e-6f);
    // With Plate off, Spring is the only switch still on, so the choice goes back to index 0.
    state.getParameter ("Plate")->setValueNotifyingHost (0.0f);
    EXPECT_EQ (state.getParameter ("RevType")->getValue(), 0.0f);
}
