/*
 * Runs the product's signal path and keeps its latency and meter levels. The constructor sets the
 * meters and then starts the framework's construction with the embedded resources, the layout and
 * the preset names. bindParameters fills the lists through which parameters are reached by
 * position. In processBlock the dry copy is taken first and mixed back last; the meter levels
 * leave through atomics.
 */
#include "QuenbyPlugin.h"

#include "QuenbyBinaryData.h"
#include "QuenbyParameters.h"

namespace quenby
{
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    setMeterBallistics (constructionReleaseMs);
    runConstructionProtocol ({QuenbyBinaryData::namedResourceList, QuenbyBinaryData::originalFilenames,
                              QuenbyBinaryData::namedResourceListSize, &QuenbyBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

// The order of the add calls fixes the positions in each list. A cast yields null if the parameter
// is missing or of another type.
void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.bypass.toString())));
    for (const auto* id : {&ids.blend, &ids.tone, &ids.input, &ids.output})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.mode, &ids.speed, &ids.markType, &ids.prePostType})
        choiceParameters.add (dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (id->toString())));

    modeParameter = dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (ids.mode.toString()));
}

void OrvanePlugin::setMeterBallistics (float releaseMs) noexcept
{
    // An attack of 0 ms lets a level rise at once; the release time governs its fall.
    for (auto* meter : {&inputLoudness(), &outputLoudness()})
    {
        meter->offsetDb = 0.0f;
        meter->attackMs = 0.0f;
        meter->releaseMs = releaseMs;
        meter->sumToMono = true;
    }
}

float OrvanePlugin::displayLevelOf (orvane::LoudnessMeterChannel& meter, const juce::AudioBuffer<float>& buffer) noexcept
{
    meter.process (buffer);
    return juce::jmax (meter.peakLeftDb, meter.peakRightDb);
}

void OrvanePlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    setMeterBallistics (preparedReleaseMs);
    CommonOrvanePlugin::prepareToPlay (sampleRate, maximumBlockSize);
    // The loudness meter's prepare gives every channel the meter's common offset: Quenby's read 0 dB.
    setMeterBallistics (preparedReleaseMs);
}

void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Other parameters are ignored here. The value is 0 for off, and anything else requests
    // oversampling.
    if (parameterID == parameterIds().oversampling.toString())
        setOversamplingRequested (newValue != 0.0f);
}

int OrvanePlugin::computeLatencySamples()
{
    // Reports no latency while either parameter is still unbound.
    if (oversamplingParameter == nullptr || !oversamplingParameter->get() || modeParameter == nullptr)
        return 0;

    // With oversampling on, index 1 ("BYP") gives 0, while 0 and 2 give the oversampler's latency.
    const auto mode = modeParameter->getIndex();
    return mode == 0 || mode == 2 ? oversamplingLatency : 0;
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // Drops JUCE's "is clear" mark, under which buffer operations may skip their work.
    buffer.setNotClear();
    // Must come before the first effect, or the dry side of mixWet would already be processed.
    pushDry (buffer);
    inputMeterDb.store (displayLevelOf (inputLoudness(), buffer));

    processEffect (preTone, buffer);
    processEffect (markGain, buffer);
    tapChannelLevels (buffer, inputMeter);

    processEffect (modeSection, buffer);
    processEffect (postTone, buffer);

    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
    outputMeterDb.store (displayLevelOf (outputLoudness(), buffer));
}
} // namespace quenby
