/*
 * Runs the compressor's audio path and keeps its style, latency and gain-reduction read-out in
 * step with the host parameters. The two style switches must be registered before DrovilType can
 * act, since parameterChanged and processStyleSwitch look them up by index. A block passes through
 * the effects in a fixed order, and the meter values are taken right after the compressor, then
 * shared through atomics.
 */
#include "DrovilPlugin.h"

#include "DrovilBinaryData.h"
#include "DrovilParameters.h"

#include "framework/core/SampleGuards.h"
#include "framework/effects/dynamics/MorphCompSC.h"
#include "framework/effects/stereo/MidSideEncoderBase.h"

#include <cmath>

namespace drovil
{
// The protocol runs from this body because virtual calls reach this class's overrides only once
// the base constructor has finished.
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    // The gain-reduction meter is a read-out: the state never carries a reading of it.
    orvane::PresetManager::Options presetOptions;
    presetOptions.readOutParameterIds = {parameterIds().grValue.toString()};
    runConstructionProtocol ({DrovilBinaryData::namedResourceList, DrovilBinaryData::originalFilenames,
                              DrovilBinaryData::namedResourceListSize, &DrovilBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames(),
                             std::move (presetOptions));
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    // A missing or differently typed parameter casts to null and is still added, so the ones after
    // it keep their positions.
    for (const auto* id : {&ids.bypass, &ids.midSideOn, &ids.gravity, &ids.glue, &ids.compOn, &ids.animalOn,
                           &ids.clipOn, &ids.saturationOn})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.input, &ids.output, &ids.scf, &ids.msMatrix, &ids.thresh, &ids.attack,
                           &ids.ratio, &ids.release, &ids.tapeTube})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

// Caches typed pointers so that later calls need no lookup by name; a failed cast leaves null,
// which the methods using them test for.
void OrvanePlugin::connectParameters()
{
    const auto& ids = parameterIds();
    saturationParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.saturationOn.toString()));
    glueParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.glue.toString()));
    styleParameter = dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (ids.drovilType.toString()));
    midSideParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.midSideOn.toString()));
    grValueParameter = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (ids.grValue.toString()));
    compressorEffect = chain != nullptr ? dynamic_cast<orvane::MorphCompSC*> (chain->getEffect (compressor)) : nullptr;

    // Both stages always run; their switches only cross-fade them against the unprocessed signal.
    orvane::EffectSwitch::Options options;
    options.coupling = orvane::EffectSwitch::Coupling::mixAlways;
    // The order of these two calls must match SwitchIndex, which parameterChanged and processBlock
    // rely on.
    addEffectSwitch ({ids.drovilType.toString(), {{glueStage}}, options});
    addEffectSwitch ({ids.drovilType.toString(), {{gravityStage}}, options});

    // Replays the present style into the switches just added; it must follow both additions, or
    // parameterChanged returns early.
    if (styleParameter != nullptr)
        parameterChanged (styleParameter->paramID, static_cast<float> (styleParameter->getIndex()));
}

// The value is in the parameter's own range, so a style arrives as its index, such as 1.0 for
// Gravity.
void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = parameterIds();

    if (parameterID == ids.oversampling.toString())
    {
        setOversamplingRequested (newValue != 0.0f);
    }
    else if (parameterID == ids.drovilType.toString())
    {
        // Both switches are needed, because moving one alone could leave both stages faded in or
        // both out.
        auto* glue = getEffectSwitch (glueSwitch);
        auto* gravity = getEffectSwitch (gravitySwitch);
        if (glue == nullptr || gravity == nullptr)
            return;

        const auto style = static_cast<int> (newValue);
        if (style == glueStyle)
        {
            glue->select (0);
            gravity->selectNone();
        }
        else if (style == gravityStyle)
        {
            gravity->select (0);
            glue->selectNone();
        }
    }
}

void OrvanePlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // The base call comes first because the block size below is read from processSpec, which this
    // class does not set itself.
    CommonOrvanePlugin::prepareToPlay (sampleRate, maximumBlockSize);

    channelCount = processor.getTotalNumOutputChannels();
    const juce::dsp::ProcessSpec spec{sampleRate, processSpec.maximumBlockSize,
                                      static_cast<juce::uint32> (juce::jmax (1, channelCount))};
    outputScope.prepare (spec);
    clipScope.prepare (spec);
    grScope.prepare (spec);
    for (int c = 0; c < static_cast<int> (spec.numChannels); ++c)
        grScope.setInverted (c, true);

    const auto samples = static_cast<int> (spec.maximumBlockSize);
    // Allocates only when the size differs; publishGainReduction then borrows this memory on the
    // audio thread.
    if (grScratchBuffer.getNumChannels() != 2 || grScratchBuffer.getNumSamples() != samples)
        grScratchBuffer.setSize (2, samples);

    if (monoInput.load() && midSideParameter != nullptr && midSideParameter->get())
        midSideParameter->setValueNotifyingHost (0.0f);
}

// For L = 32 with everything on and the Glue style, the drive part is 64 and saturation adds 64,
// giving 128. Gravity without saturation gives 32.
int OrvanePlugin::latencyFor (int oversampledStageLatency, bool oversampling, int style, bool glueOn, bool saturation) noexcept
{
    if (!oversampling)
        return 0;
    // The Glue stage runs only with its own switch on: a style without its stage adds nothing.
    const auto glueRuns = style == glueStyle && glueOn;
    const auto drive = glueRuns ? 2 * oversampledStageLatency : oversampledStageLatency;
    return drive + (saturation ? 2 * oversampledStageLatency : 0);
}

int OrvanePlugin::computeLatencySamples()
{
    const auto oversampling = oversamplingParameter != nullptr && oversamplingParameter->get();
    const auto style = styleParameter != nullptr ? styleParameter->getIndex() : gravityStyle;
    const auto glueOn = glueParameter != nullptr && glueParameter->get();
    const auto saturation = saturationParameter != nullptr && saturationParameter->get();
    const auto latency = latencyFor (oversamplingLatency, oversampling, style, glueOn, saturation);

    if (chain != nullptr)
        if (auto* encoder = dynamic_cast<orvane::MidSideEncoderBase*> (chain->getEffect (midSideEncoder)))
            encoder->compensationLatency.store (latency);
    return latency;
}

float OrvanePlugin::compressorGainDb (int channel) const noexcept
{
    if (compressorEffect == nullptr || !compressorEffect->isOn || !juce::isPositiveAndBelow (channel, 2))
        return 0.0f;
    const auto gain = compressorEffect->compressor.lastGain[static_cast<size_t> (channel)].load();
    // The negated test also catches NaN, which a plain "gain <= 0" would let through to log10.
    if (!(gain > 0.0f))
        return -100.0f;
    // A gain of 0.5 gives about -6.02 dB; a gain above 1 is capped to 0.
    return juce::jlimit (-100.0f, 0.0f, 20.0f * std::log10 (gain));
}

void OrvanePlugin::publishGainReduction (int numSamples) noexcept
{
    const auto left = compressorGainDb (0);
    const auto right = channelCount == 2 ? compressorGainDb (1) : left;
    grLeftDb.store (left);
    grRightDb.store (right);

    // Averaging in dB gives the geometric mean of the two gains: 0 and -12 dB average to -6, a
    // gain of about 0.501 and a reduction of about 0.499.
    const auto average = (left + right) * 0.5f;
    const auto gain = average > -100.0f ? std::pow (10.0f, average * 0.05f) : 0.0f;
    const auto reduction = juce::jlimit (0.0f, 1.0f, 1.0f - gain);

    // A meter value: the host hears of it, without a gesture; no preset watches it.
    if (grValueParameter != nullptr && static_cast<juce::AudioProcessorParameter*> (grValueParameter)->getValue() != reduction)
        grValueParameter->setValueNotifyingHost (reduction);

    // The trace: odd samples carry 1 - A, even ones 0; grScope stores 1 - x, so its points span A to 1.
    numSamples = juce::jmin (numSamples, grScratchBuffer.getNumSamples());
    if (numSamples <= 0)
        return;
    // Wraps the scratch memory instead of allocating; a block longer than the prepared size is
    // traced only up to that size.
    juce::AudioBuffer<float> trace (grScratchBuffer.getArrayOfWritePointers(), 2, numSamples);
    trace.clear();
    auto* samples = trace.getWritePointer (0);
    for (int i = 1; i < numSamples; i += 2)
        samples[i] = reduction;
    grScope.push (trace);
}

void OrvanePlugin::processStyleSwitch (int switchIndex, juce::AudioBuffer<float>& buffer)
{
    if (auto* effectSwitch = getEffectSwitch (switchIndex))
    {
        auto block = getPreparedBlock (buffer);
        effectSwitch->processSingle (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // Drops the flag by which a JUCE buffer marks itself silent and lets operations such as
    // applyGain skip its samples.
    buffer.setNotClear();
    // A sample that is not a finite number would stay in the filters' and detectors' states for
    // good: it enters as silence.
    orvane::silenceNonFiniteSamples (juce::dsp::AudioBlock<float> (buffer));
    // The dry copy is taken before the input gain, so Blend mixes against the input level, and
    // after the replacement above, so no NaN passes through it.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, inputMeter);

    processEffect (midSideEncoder, buffer);
    processEffect (driveStage, buffer);
    processStyleSwitch (glueSwitch, buffer);
    processEffect (compressor, buffer);
    publishGainReduction (buffer.getNumSamples());
    processStyleSwitch (gravitySwitch, buffer);

    // The decoder must come before the clipper and output gain, so that in mid/side mode they act
    // on left and right again.
    for (const auto index : {firstSaturation, secondSaturation, wildShelf, wildCompressor, midSideDecoder, hardClipper,
                             outputGain})
        processEffect (index, buffer);

    // The scope gets the wet signal alone; the output meter below reads the result after the dry
    // signal is mixed in.
    outputScope.push (buffer);
    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace drovil
