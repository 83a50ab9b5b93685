#include "framework/effects/convolution/ConvolutionProcessor.h"

#include "framework/core/SampleGuards.h"

#include <cmath>

namespace orvane
{
ConvolutionProcessor::ConvolutionProcessor() = default;
ConvolutionProcessor::~ConvolutionProcessor() = default;

void ConvolutionProcessor::prepare (const juce::dsp::ProcessSpec& spec, WaitBudget* wait)
{
    engine.prepare (spec, wait);

    mixerChannels = juce::jlimit<size_t> (1, 2, spec.numChannels);
    maximumBlockSize = juce::jmax<size_t> (1, spec.maximumBlockSize);
    mixer.prepare ({ spec.sampleRate, static_cast<juce::uint32> (maximumBlockSize),
                     static_cast<juce::uint32> (mixerChannels) });
}

void ConvolutionProcessor::reset() noexcept
{
    engine.reset();
    mixer.reset();
}

void ConvolutionProcessor::setMix (float mix) noexcept
{
    mixer.setWetMixProportion (std::isfinite (mix) ? juce::jlimit (0.0f, 1.0f, mix) : 0.0f);
}

void ConvolutionProcessor::setImpulseResponseName (const juce::String& name,
                                                   const ImpulseResponseNaming& naming) noexcept
{
    engine.setName (name, naming);
}

void ConvolutionProcessor::serviceLoads (WaitBudget* offline) noexcept
{
    engine.serviceLoads (offline);
}

void ConvolutionProcessor::process (juce::dsp::AudioBlock<float> block) noexcept
{
    // Without a name the wet signal is the input itself: leave the block exactly as it is. (With a
    // name and no response yet, the engine's wet signal is silence.)
    if (! engine.hasName())
        return;

    auto channels = block.getSubsetChannelBlock (0, juce::jmin (mixerChannels, block.getNumChannels()));

    for (size_t start = 0; start < channels.getNumSamples(); start += maximumBlockSize)
    {
        auto part = channels.getSubBlock (start, juce::jmin (maximumBlockSize, channels.getNumSamples() - start));

        // A NaN would ring in the convolution's history for the whole response: it enters as silence.
        silenceNonFiniteSamples (part);
        mixer.pushDrySamples (part);
        engine.process (part);
        mixer.mixWetSamples (part);
    }
}
} // namespace orvane
