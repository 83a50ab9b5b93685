#include "EkkartPlugin.h"

#include "EkkartBinaryData.h"
#include "EkkartParameters.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/stereo/MorphWidth.h"

namespace ekkart
{
namespace
{
orvane::PresetManager::Options ekkartPresetOptions()
{
    orvane::PresetManager::Options options;
    // The older presets carry their title as "Name"; none of them stores "On", and every load
    // turns the product back on.
    options.titleProperty = "Name";
    options.factoryFileNameIgnoresCase = true;
    options.resetToDefaultWhenUnnamed = {parameterIds().on.toString()};
    return options;
}
} // namespace

OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    chainOptions.timerPeriodMs = 50;
    runConstructionProtocol ({EkkartBinaryData::namedResourceList, EkkartBinaryData::originalFilenames,
                              EkkartBinaryData::namedResourceListSize, &EkkartBinaryData::getNamedResource},
                             Parameters::createParameterLayout, chainName, factoryPresetNames(), ekkartPresetOptions());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    for (const auto* id : {&ids.filterOn, &ids.widthOn, &ids.on})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.reverb, &ids.filter, &ids.width, &ids.out})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
    onParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.on.toString()));
}

void OrvanePlugin::connectParameters()
{
    if (auto* reverb = getConvolution())
    {
        reverb->loadFromBinaryData = true;
        reverb->matchFileNameIgnoringCase = true;
    }
    if (chain != nullptr)
        if (auto* width = dynamic_cast<orvane::MorphWidth*> (chain->getEffect (stereoWidth)))
            width->blendScale = widthBlendScale;
}

void OrvanePlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    CommonOrvanePlugin::prepareToPlay (sampleRate, maximumBlockSize);
    if (chain != nullptr)
    {
        // The mix starts at the product's own proportion (no fade at the first block).
        chain->dryWet.setWetMixProportion (getEkkartWetProportion());
        chain->dryWet.reset();
    }

    // The audio thread is stopped here: the convolution takes its values now (the chain's prepare
    // has built its response, so the tail is known before audio runs).
    if (auto* reverb = getConvolution())
        reverb->updateParameters();
}

orvane::MorphConvolution* OrvanePlugin::getConvolution() const noexcept
{
    return chain != nullptr ? dynamic_cast<orvane::MorphConvolution*> (chain->getEffect (convolution)) : nullptr;
}

double OrvanePlugin::getTailLengthSeconds() const
{
    const auto* reverb = getConvolution();
    return reverb != nullptr ? reverb->getResponseLengthSeconds() : 0.0;
}

float OrvanePlugin::getEkkartWetProportion() const noexcept
{
    if (onParameter == nullptr || !onParameter->get())
        return 0.0f;
    if (blendParameter == nullptr)
        return 1.0f;
    const auto blend = blendParameter->get();
    return std::isfinite (blend) ? juce::jlimit (0.0f, 1.0f, blend) : 0.0f;
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    buffer.setNotClear();

    if (chain != nullptr && processSpec.maximumBlockSize > 0)
    {
        auto block = getPreparedBlock (buffer);
        chain->dryWet.pushDrySamples (block);
        // A busy lock (the chain being rebuilt) leaves the block as it came: the wet signal is the input.
        chain->process (juce::dsp::ProcessContextReplacing<float> (block));
        chain->dryWet.setWetMixProportion (getEkkartWetProportion());
        chain->dryWet.mixWetSamples (block);
    }

    tapChannelRms (buffer, outputMeter);
}
} // namespace ekkart
