#pragma once

#include "framework/effects/convolution/ImpulseResponseEngine.h"

#include <array>

namespace orvane
{
/** Four impulse responses that a position from 0 to 1 morphs across, two neighbours at a time: the
    signal path of the "MultiConvo" effect.

    Below 0.33 engines 1 and 2 are heard, below 0.66 engines 2 and 3, above that engines 3 and 4, with
    the position within the pair as the second engine's gain and one minus it as the first's (not
    clamped). Each engine's gain follows its target over 0.2 s. Only the active pair runs; an engine
    leaving the pair has its history cleared once. The result is mixed with the input in a
    juce::dsp::DryWetMixer. All four engines share one loader thread.

    Construction, prepare and destruction on the message thread; everything else on the audio thread,
    allocation-free. At most two channels are processed; further channels pass unchanged. */
class MultiConvolutionProcessor
{
public:
    static constexpr int numEngines = 4;

    MultiConvolutionProcessor();
    ~MultiConvolutionProcessor();

    /** Prepares the engines with the one budget (ImpulseResponseEngine::prepare): a started one
        waits at most the longest wait for all four responses; null waits for nothing. */
    void prepare (const juce::dsp::ProcessSpec& spec, WaitBudget* wait);

    /** Clears every engine's history and the mixer; gains, position and the cleared flags stay. */
    void reset() noexcept;

    /** The wet proportion, clamped to 0..1. */
    void setMix (float mix) noexcept;

    /** The morph position, nominally 0..1; effective at once. */
    void setPosition (float position) noexcept;

    /** The impulse response of engine 0..3; acted on only when it differs from the last one. */
    void setImpulseResponseName (int engine, const juce::String& name, const ImpulseResponseNaming& naming) noexcept;

    /** Hands finished loads to the engines; run once per block, whether or not the effect is on.
        With a budget (offline) it waits for pending responses, all four within its deadline
        (ImpulseResponseEngine::serviceLoads). */
    void serviceLoads (WaitBudget* offline = nullptr) noexcept;

    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** The active pair (engine indices 0..3) and the position within it for a morph position. */
    struct Pair
    {
        int first, second;
        float t;
    };
    static Pair pairFor (float position) noexcept;

    float getEngineGain (int engine) const noexcept;
    ImpulseResponseEngine& getEngine (int engine) noexcept { return slots[static_cast<size_t> (engine & 3)].engine; }
    bool isEngineCleared (int engine) const noexcept;
    BackgroundAudioLoader& getLoader() noexcept { return loader; }
    const BackgroundAudioLoader& getLoader() const noexcept { return loader; }

private:
    struct Slot
    {
        Slot (ConvolutionLoaderThread& queue, BackgroundAudioLoader& sharedLoader, int index)
            : engine (queue, sharedLoader, index)
        {
        }

        ImpulseResponseEngine engine;
        juce::dsp::Gain<float> gain;
    };

    void processPart (juce::dsp::AudioBlock<float> part) noexcept;
    void processEngine (int engine, juce::dsp::AudioBlock<float> output, float gain) noexcept;

    ConvolutionLoaderThread messageQueue;
    BackgroundAudioLoader loader { numEngines, BackgroundAudioLoader::Purpose::impulseResponse };
    std::array<Slot, numEngines> slots { { { messageQueue, loader, 0 },
                                           { messageQueue, loader, 1 },
                                           { messageQueue, loader, 2 },
                                           { messageQueue, loader, 3 } } };
    float position = 0.0f;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    std::array<bool, numEngines> engineCleared {};
    juce::AudioBuffer<float> dryCopy, work;
    size_t channels = 2, maximumBlockSize = 512;
};
} // namespace orvane
