#include "framework/effects/convolution/ImpulseResponseEngine.h"

namespace orvane
{
ImpulseResponseEngine::ImpulseResponseEngine (juce::dsp::ConvolutionMessageQueue& queue,
                                              BackgroundAudioLoader& loaderIn, int loaderSlot, int headSizeSamples)
    : convolution (juce::dsp::Convolution::NonUniform { headSizeSamples }, queue), loader (loaderIn), slot (loaderSlot)
{
}

void ImpulseResponseEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto convolutionSpec = spec;
    convolutionSpec.numChannels = juce::jlimit (1u, 2u, spec.numChannels);
    convolutionSpec.maximumBlockSize = juce::jmax (1u, spec.maximumBlockSize);
    convolution.prepare (convolutionSpec);
    preparedChannels = convolutionSpec.numChannels;
    preparedBlockSize = convolutionSpec.maximumBlockSize;
    prepared = true;
}

void ImpulseResponseEngine::reset() noexcept
{
    convolution.reset();
}

void ImpulseResponseEngine::setName (const juce::String& name, const ImpulseResponseNaming& naming) noexcept
{
    if (currentName.equals (name))
        return;

    currentName.assign (name);

    if (currentName.isEmpty())
    {
        requestOutstanding = false;
        convolution.reset();
        return;
    }

    requestSource = naming.source();
    requestOutstanding = ! loader.requestLoad (slot, currentName, requestSource);
}

void ImpulseResponseEngine::serviceLoads() noexcept
{
    if (requestOutstanding)
        requestOutstanding = ! loader.requestLoad (slot, currentName, requestSource);

    if (auto* loaded = loader.takeLoaded (slot))
    {
        if (loaded->sampleRate > 0.0)
            responseSeconds.store (loaded->samples.getNumSamples() / loaded->sampleRate);
        // Moving the buffer allocates nothing; JUCE's loader thread frees it once the engine is built.
        convolution.loadImpulseResponse (std::move (loaded->samples), loaded->sampleRate,
                                         juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes,
                                         juce::dsp::Convolution::Normalise::yes);
        loader.retire (loaded);
        responseGiven = true;
    }
}

void ImpulseResponseEngine::process (juce::dsp::AudioBlock<float> block) noexcept
{
    if (! prepared || ! responseGiven || block.getNumChannels() == 0)
        return;

    auto channels = block.getSubsetChannelBlock (0, juce::jmin<size_t> (preparedChannels, block.getNumChannels()));

    for (size_t start = 0; start < channels.getNumSamples(); start += preparedBlockSize)
    {
        auto part = channels.getSubBlock (start, juce::jmin<size_t> (preparedBlockSize, channels.getNumSamples() - start));
        juce::dsp::ProcessContextReplacing<float> context (part);
        convolution.process (context);
    }
}
} // namespace orvane
