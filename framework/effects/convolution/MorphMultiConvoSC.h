#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/convolution/ImpulseResponseEngine.h"

#include <array>

namespace orvane
{
/** Type "MultiConvoSC": loads and holds four impulse responses ("ConvoFile1" to "ConvoFile4", read like
    those of "MultiConvo") but passes the audio through unchanged whatever "mix" is: no side-chain
    input is defined for it, so no engine output reaches the signal. */
struct MorphMultiConvoSC final : public MorphableEffect
{
    static constexpr int numEngines = 4;

    MorphMultiConvoSC (MacroChainEssentials& essentials, juce::ValueTree& element);
    ~MorphMultiConvoSC() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the engines' histories. Audio thread. */
    void reset() override;
    /** Runs the parameter update and hands finished loads to the engines; the block is untouched. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** Why engine 0..3's last name yielded no response (empty when it did). Message thread. */
    juce::String getLoadFault (int engine) const { return loader.getLastFault (engine); }
    ImpulseResponseEngine& getEngine (int engine) noexcept { return engines[static_cast<size_t> (engine & 3)]; }

    std::atomic<bool> loadFromBinaryData { false };
    std::atomic<bool> matchFileNameIgnoringCase { false };

private:
    const MacroChainEssentials& chainRecord;
    ConvolutionLoaderThread messageQueue;
    BackgroundAudioLoader loader { numEngines, BackgroundAudioLoader::Purpose::impulseResponse };
    std::array<ImpulseResponseEngine, numEngines> engines { { { messageQueue, loader, 0 },
                                                              { messageQueue, loader, 1 },
                                                              { messageQueue, loader, 2 },
                                                              { messageQueue, loader, 3 } } };
};
} // namespace orvane
