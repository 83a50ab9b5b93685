#pragma once

#include "framework/effects/convolution/ImpulseResponseEngine.h"

namespace orvane
{
/** One impulse response inside a dry/wet mix: the signal path of the "Convolution" effect.

    Owns its loader thread (one "Convolution background loader" thread per processor, started at
    construction), its engine, its loader and a juce::dsp::DryWetMixer (linear rule, no wet latency).
    Channels beyond the first two pass unchanged.

    Construction, prepare and destruction on the message thread; everything else on the audio thread,
    allocation-free. */
class ConvolutionProcessor
{
public:
    ConvolutionProcessor();
    ~ConvolutionProcessor();

    /** See ImpulseResponseEngine::prepare: waits with the budget (null: for nothing) for a response
        on its way. */
    void prepare (const juce::dsp::ProcessSpec& spec, WaitBudget* wait);

    /** Clears the convolution's history and the mixer. */
    void reset() noexcept;

    /** The wet proportion, clamped to 0..1. */
    void setMix (float mix) noexcept;

    /** The impulse response to use; acted on only when it differs from the last one (see
        ImpulseResponseEngine::setName). */
    void setImpulseResponseName (const juce::String& name, const ImpulseResponseNaming& naming) noexcept;

    /** Hands finished loads to the convolution; run once per block, whether or not the effect is on.
        With a budget (offline) it waits for a pending response (ImpulseResponseEngine::serviceLoads). */
    void serviceLoads (WaitBudget* offline = nullptr) noexcept;

    /** Mixes the convolved block with the input. While no name is set the convolution is skipped and
        the output equals the input whatever the mix; with a name whose response isn't there yet the
        wet signal is silence. */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** Clears the convolution's history only (for owners that restart the reverb themselves). */
    void resetConvolution() noexcept { engine.reset(); }

    BackgroundAudioLoader& getLoader() noexcept { return loader; }
    const BackgroundAudioLoader& getLoader() const noexcept { return loader; }
    ImpulseResponseEngine& getEngine() noexcept { return engine; }
    /** See ImpulseResponseEngine::getResponseLengthSeconds. Any thread. */
    double getResponseLengthSeconds() const noexcept { return engine.getResponseLengthSeconds(); }

private:
    ConvolutionLoaderThread messageQueue;
    BackgroundAudioLoader loader { 1, BackgroundAudioLoader::Purpose::impulseResponse };
    ImpulseResponseEngine engine { messageQueue, loader, 0 };
    juce::dsp::DryWetMixer<float> mixer { 0 };
    size_t mixerChannels = 2, maximumBlockSize = 512;
};
} // namespace orvane
