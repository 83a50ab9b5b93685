#include "bench/BenchSupport.h"

#include "framework/core/ChainProductProcessor.h"
#include "framework/core/Parameters.h"

#include <cstring>

// What the product core costs by itself: a chain product with no effects (its buses, process
// steps, dry/wet mixer, input and output taps and meters, which measure only while read, "Bypass",
// "Blend", "Input", "Output", "AutoGain" and "Oversampling") against a bare juce::AudioProcessor
// that passes its input, in the same run. The goal: the empty product within twice the bare processor.
namespace
{
namespace files
{
constexpr const char* chain = R"(<?xml version="1.0" encoding="UTF-8"?>
<DizuzErarorPreset Name="Empty core"><Effects/><StudioTree Active="0" Zoom="1.0" ChainOrder=""/></DizuzErarorPreset>
)";
constexpr const char* preset = R"(<?xml version="1.0" encoding="UTF-8"?>
<Parameters Preset="Empty Core Default"><PARAM id="Blend" value="1.0"/></Parameters>
)";
const char* const resourceNames[] = {"Empty_Core_mmp", "Empty_Core_Default_preset"};
const char* const originalFileNames[] = {"Empty Core.mmp", "Empty Core Default.preset"};

const char* getNamedResource (const char* name, int& size)
{
    for (const auto* text : {chain, preset})
    {
        if (std::strcmp (name, text == chain ? resourceNames[0] : resourceNames[1]) == 0)
        {
            size = static_cast<int> (std::strlen (text));
            return text;
        }
    }
    size = 0;
    return nullptr;
}
} // namespace files

juce::AudioProcessorValueTreeState::ParameterLayout emptyCoreLayout()
{
    using Float = orvane::Parameters::MetaAudioParameterFloat;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"Bypass", 1}, "Bypass", false));
    for (const auto* id : {"Blend", "Input", "Output"})
        layout.add (std::make_unique<Float> (juce::ParameterID{id, 1}, id, juce::NormalisableRange<float> (0.0f, 1.0f),
                                             id == juce::String ("Blend") ? 1.0f : 0.5f));
    layout.add (std::make_unique<orvane::Parameters::MetaAudioParameterBool> (juce::ParameterID{"AutoGain", 1}, "AutoGain", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"Oversampling", 1}, "Oversampling", false));
    return layout;
}

/** A chain product whose chain holds no effect: the dry push, the input tap, the wet mix and the
    output tap, as every chain product's processBlock does around its effects. */
class EmptyCorePlugin final : public orvane::CommonOrvanePlugin
{
public:
    explicit EmptyCorePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
    {
        startPresetName = "Empty Core Default";
        runConstructionProtocol ({files::resourceNames, files::originalFileNames, 2, &files::getNamedResource},
                                 emptyCoreLayout, "Empty Core", {"Empty Core Default"});
    }

    void parameterChanged (const juce::String&, float) override {}
    void bindParameters() override
    {
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter ("Bypass")));
        for (const auto* id : {"Blend", "Input", "Output"})
            macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id)));
    }
    int computeLatencySamples() override { return 0; }
    void processBlock (juce::AudioBuffer<float>& buffer) override
    {
        pushDry (buffer);
        tapChannelLevels (buffer, inputMeter);
        mixWet (buffer);
        tapChannelLevels (buffer, outputMeter);
    }
};

class EmptyCoreProcessor final : public orvane::ChainProductProcessor<EmptyCorePlugin>
{
public:
    EmptyCoreProcessor() : ChainProductProcessor ("Empty Core", 400, 300) {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
};

/** The bare floor: stereo buses and a processBlock that leaves the buffer as it is. */
class BarePassThrough final : public juce::AudioProcessor
{
public:
    BarePassThrough()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

static void productCore_BarePassThrough (benchmark::State& state)
{
    BarePassThrough processor;
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (productCore_BarePassThrough)->Unit (benchmark::kMicrosecond);

static void productCore_NoEffects (benchmark::State& state)
{
    EmptyCoreProcessor processor;
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (productCore_NoEffects)->Unit (benchmark::kMicrosecond);

// The same with its meters read, as while its editor is open: both level taps and the meters'
// ten-block averages run.
static void productCore_NoEffectsMetered (benchmark::State& state)
{
    EmptyCoreProcessor processor;
    const orvane::MeterReading reading (processor.getPlugin());
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (productCore_NoEffectsMetered)->Unit (benchmark::kMicrosecond);

// One level tap over the stereo block, on top of the same block copy: what each of the product's
// two taps (input and output) adds to the bare processor's figure.
static void productCore_LevelTap (benchmark::State& state)
{
    orvane::MeterValues levels;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer)
                              { orvane::CommonOrvanePlugin::tapChannelLevels (buffer, &levels.left, &levels.right); });
}
BENCHMARK (productCore_LevelTap)->Unit (benchmark::kMicrosecond);
