#pragma once

#include "framework/effects/layer/LayerEffectOwner.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace orvane
{
/** The base of the layer effects of the products with their own signal paths: one prepare,
    process and reset contract, and the pace and bounds of a slow random walk ("drift") of one
    parameter of the effect.

    The pace and bounds are three `juce::Value`s that a subclass makes refer to its kind's values
    of the owner (bindDriftValues); their changes arrive on the message thread and are mirrored
    into atomics that the audio thread reads. The drift step itself is the subclass's
    handleAsyncUpdate. The audio thread asks for it with requestDriftStep, which only raises an
    atomic flag (posting a message from the audio thread would take the message queue's lock and
    may allocate); the base looks at the flag every `driftPollMilliseconds` on the message thread
    and runs the step once however many requests came meanwhile.

    prepare and process run on the audio thread (prepare may allocate; process never does);
    valueChanged and handleAsyncUpdate on the message thread. No lock is taken. */
class VantrelEffectBase : public juce::AudioProcessorParameter::Listener,
                          public juce::AsyncUpdater,
                          public juce::Value::Listener,
                          private juce::Timer
{
public:
    /** How often the message thread looks for a requested drift step, in milliseconds. */
    static constexpr int driftPollMilliseconds = 20;

    static constexpr int defaultDriftInterval = 1000;
    static constexpr float defaultDriftMinimum = 0.0f;
    static constexpr float defaultDriftMaximum = 1.0f;

    /** owner: the product's preset manager (may be null: the drift keeps its defaults);
        processorSlot: opaque data of the owning processor, only stored; bypassFlag: the
        processor's bypass flag (may be null). Registers nothing. */
    VantrelEffectBase (LayerEffectOwner* owner, void* processorSlot, const std::atomic<bool>* bypassFlag);

    /** Stops listening to the drift values, then cancels a pending drift step. Message thread. */
    ~VantrelEffectBase() override;

    /** Takes no action: the layers read their settings from their records at every block. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Prepares for the rate, block size and channels (audio or message thread, before processing; may allocate). */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;
    /** Processes the block in place (audio thread; no allocation, lock or file access). */
    virtual void process (const juce::dsp::ProcessContextReplacing<float>& context) = 0;
    /** Clears the processing state (between blocks). */
    virtual void reset() = 0;

    /** Mirrors a change of one of the three drift values into its atomic: the interval as an
        integer, the bounds as floats. A value that is none of the three, or is not a finite
        number, is ignored. Message thread. */
    void valueChanged (juce::Value& changed) override;

    /** Asks for a drift step on the message thread (any thread; lock- and allocation-free). */
    void requestDriftStep() noexcept { driftRequested.store (true); }
    /** True while a requested drift step has not run yet. */
    bool isDriftStepPending() const noexcept { return driftRequested.load() || isUpdatePending(); }

    /** Process calls between two drift steps (0 or less: a step after every call). */
    int getDriftInterval() const noexcept { return driftInterval.load(); }
    float getDriftMinimum() const noexcept { return driftMin.load(); }
    float getDriftMaximum() const noexcept { return driftMax.load(); }

    LayerEffectOwner* getOwner() const noexcept { return owner; }
    void* getProcessorSlot() const noexcept { return processorSlot; }
    const std::atomic<bool>* getBypassFlag() const noexcept { return bypassFlag; }

protected:
    /** Listens to the three drift values and makes them refer to the owner's values of that kind
        (each referral mirrors the owner's current value at once). Nothing without an owner.
        Message thread, from the subclass's constructor. */
    void bindDriftValues (LayerEffectOwner::LayerKind kind);

    /** Stops the drift: no requested or pending step runs after this. A subclass calls it first
        in its destructor, so no step can reach a half-destroyed layer. Message thread. */
    void stopDriftSteps();

    /** The sample rate of the last preparation, for a subclass to fill (0 before). */
    double sampleRate = 0.0;

private:
    void timerCallback() override;

    void* processorSlot;
    std::atomic<bool> driftRequested{false};
    std::atomic<int> driftInterval{defaultDriftInterval};
    std::atomic<float> driftMin{defaultDriftMinimum};
    std::atomic<float> driftMax{defaultDriftMaximum};
    juce::Value driftIntervalValue;
    juce::Value driftMinValue;
    juce::Value driftMaxValue;
    const std::atomic<bool>* bypassFlag;
    LayerEffectOwner* owner;

    JUCE_DECLARE_NON_COPYABLE (VantrelEffectBase)
};
} // namespace orvane
