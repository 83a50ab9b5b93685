#pragma once

#include "framework/effects/layer/VantrelEffectBase.h"
#include "framework/effects/layer/WaveshaperFx.h"

#include <memory>

namespace orvane
{
/** The distortion layer: a WaveshaperFx engine on the processor's DistortionLayerParameters
    record, whose wet/dry mix drifts slowly.

    Every process call is counted; once the count exceeds the drift interval a drift step is
    requested and the count starts again. The step (message thread) moves the mix by 0.01 up or
    down with equal chance and keeps it within the drift bounds. The drift is an offset around the
    mix the processor writes into the record: the record is never written, so the user's value
    stays what it is, and a change of it moves the drifted mix with it. Before the first step the
    engine runs at the record's mix. */
class DisotrtionEffect final : public VantrelEffectBase
{
public:
    /** Mix moved by one drift step. */
    static constexpr double driftStep = 0.01;

    /** Whether the layer drifts and follows its record at every block (the layer products), or takes
        the record once at every prepare and never drifts (a product whose distortion has fixed settings). */
    enum class Settings
    {
        drifting,
        fixedAtPrepare
    };

    /** owner: the product's preset manager, whose distortion drift values this layer's values
        refer to (null: the default interval and bounds); parameters: the processor's record (not
        owned, must outlive the layer); processorSlot and bypassFlag as for VantrelEffectBase. */
    DisotrtionEffect (LayerEffectOwner* owner, DistortionLayerParameters* parameters, void* processorSlot,
                      const std::atomic<bool>* bypassFlag, Settings settings = Settings::drifting);
    ~DisotrtionEffect() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    /** Counts the call, requests a drift step when due, then distorts the block in place. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    /** The drift step (message thread). */
    void handleAsyncUpdate() override;

    /** The mix the drift has reached: the record's mix plus the drift offset. */
    float getDriftedMix() const noexcept;

    WaveshaperFx& getEngine() noexcept { return *engine; }
    DistortionLayerParameters* getParameters() const noexcept { return engineParameters; }

private:
    DistortionLayerParameters* engineParameters;
    const Settings settingsMode;
    DistortionLayerParameters preparedSettings; // the engine's record in the fixed form
    std::unique_ptr<WaveshaperFx> engine;
    int blockCounter = 0;
};
} // namespace orvane
