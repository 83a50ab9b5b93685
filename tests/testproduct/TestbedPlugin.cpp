/*
 * The constructor hands the shared base class the resources, the layout function, the chain name
 * and the factory preset names. bindParameters puts the parameters into numbered lists and
 * connectParameters ties "DriveOn" to the switch around effect 2. From then on parameterChanged
 * moves that switch, while computeLatencySamples reads the same parameter to count the distortions
 * in series. processBlock keeps the dry signal, runs the chain in order and blends the two at the
 * end.
 */
#include "TestbedPlugin.h"

#include "OrvaneTestbedBinaryData.h"
#include "framework/core/Parameters.h"
#include "framework/core/TextHelpers.h"

namespace testbed
{
namespace
{
// Maps 0..1 linearly to -12..+12 dB: 0.5 gives 0 dB and 0.625 gives 3 dB.
juce::String gainText (float value, int)
{
    return orvane::gainDbText (value * 24.0f - 12.0f);
}

juce::String proportionText (float value, int)
{
    return orvane::percentText (value * 100.0f);
}

// With a range of 0 to 1 the plain value equals the normalised one, so the text functions can
// scale it directly. The id serves as the display name too.
std::unique_ptr<orvane::Parameters::MetaAudioParameterFloat> macro (const char* id, float defaultValue,
                                                                    juce::String (*text) (float, int))
{
    return std::make_unique<orvane::Parameters::MetaAudioParameterFloat> (
        juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 1.0f), defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (text));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "Bypass", 1 }, "Bypass", false));
    layout.add (macro ("Blend", 1.0f, proportionText));
    layout.add (macro ("Input", 0.5f, gainText));
    layout.add (macro ("Output", 0.5f, gainText));
    layout.add (macro ("Drive", 0.3f, proportionText));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "DriveOn", 1 }, "DriveOn", true));
    layout.add (std::make_unique<orvane::Parameters::MetaAudioParameterBool> (juce::ParameterID { "AutoGain", 1 }, "AutoGain", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "Oversampling", 1 }, "Oversampling", false));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids { "Blend", "Input", "Output", "Drive", "DriveOn", "AutoGain", "Oversampling" };
    return ids;
}

TestbedPlugin::TestbedPlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    // Called from this constructor's body, so that virtual calls made on the way reach the
    // overrides of this class.
    runConstructionProtocol ({ TestbedData::namedResourceList, TestbedData::originalFilenames,
                               TestbedData::namedResourceListSize, &TestbedData::getNamedResource },
                             createParameterLayout, chainName, { "Default", "Bright" });
}

// The order of the ids sets the numbers of switches and macros. An unknown id or another parameter
// type would add a null pointer.
void TestbedPlugin::bindParameters()
{
    for (const auto* id : { "Bypass", "DriveOn" })
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id)));
    for (const auto* id : { "Blend", "Input", "Output", "Drive" })
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id)));
}

void TestbedPlugin::connectParameters()
{
    driveOnParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter ("DriveOn"));
    addEffectSwitch ({ "DriveOn", { { 2 } } });
    // The switch must exist by now, since parameterChanged looks it up. The call applies the
    // starting value without waiting for a change.
    if (driveOnParameter != nullptr)
        parameterChanged ("DriveOn", driveOnParameter->get() ? 1.0f : 0.0f);
}

void TestbedPlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == orvane::StateIds::oversamplingId)
    {
        setOversamplingRequested (newValue != 0.0f);
    }
    else if (parameterID == "DriveOn" && ! driveOnGuard)
    {
        // A "DriveOn" change that arrives while the switch is being moved is ignored; the guard
        // falls back to false on leaving the scope.
        const juce::ScopedValueSetter<bool> guard (driveOnGuard, true);
        if (auto* effectSwitch = getEffectSwitch (0))
        {
            if (static_cast<int> (newValue) != 0)
                effectSwitch->select (0);
            else
                effectSwitch->selectNone();
        }
    }
}

// A parameter that is still null counts as off. With 30 samples for one distortion the result is
// 0, 30 or 60.
int TestbedPlugin::computeLatencySamples()
{
    if (oversamplingParameter == nullptr || ! oversamplingParameter->get())
        return 0;
    const bool driveOn = driveOnParameter != nullptr && driveOnParameter->get();
    return driveOn ? 2 * oversamplingLatency : oversamplingLatency;
}

void TestbedPlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // Taken before the input gain, so that a "Blend" of 0 gives back the untouched input.
    pushDry (buffer);
    processEffect (0, buffer);
    tapChannelLevels (buffer, inputMeter);
    processEffect (1, buffer);

    if (auto* effectSwitch = getEffectSwitch (0))
    {
        auto block = getPreparedBlock (buffer);
        effectSwitch->processSingle (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // The output gain comes before the mix and so leaves the dry part alone.
    processEffect (3, buffer);
    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace testbed
