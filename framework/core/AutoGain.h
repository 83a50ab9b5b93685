#pragma once

#include "framework/core/MessageThreadUpdater.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace orvane
{
/** Links a product's "Input" and "Output" gain parameters while its "AutoGain" switch is on:
    moving one moves the other the opposite way (the mirror of a normalised value v is 1 - v),
    so that driving the chain harder does not make the plug-in louder. No audio passes through it.

    - an Input change below the input limit (0.91 by default) sets Output to 1 - Input (at the
      limit or above Output stays);
    - an Output change sets Input to 1 - Output;
    - switching AutoGain on sets Output to 1 - Input;
    - every value written to Output is at least the output floor (0 by default).

    Options choose the limit and the floor: the default pair (0.91, no floor), or, for products
    whose Output must never mirror down to silence, no input limit and a floor (0.1): then Input
    0.95 gives Output 0.1, while Output 0.05 still gives Input 0.95. They can also link the gains
    while the switch is off instead (switching it off then sets Output to 1 - Input), keep Output
    changes at or below a limit from moving Input, and have switching the link off set Output to
    1 - Input as switching it on does.

    Each user change causes exactly one write by the link; guards stop the echo of its own write.
    While `suspended` (the preset manager's loading flag) is raised the link does nothing, so a
    preset load or state restore brings back exactly what was saved.

    A change made on the message thread is linked at once. A change made on another thread (host
    automation, on the audio thread) only raises a flag there: JUCE holds the changed parameter's
    listener lock while its listeners run, and a write of the other gain would take that one's
    too. The link follows on the message thread at its next poll (MessageThreadUpdater), from the
    parameters' values then; no message is posted from the other thread. The guards are atomic
    flags taken by exchange, so a change that finds its guard taken by the link's own write is not
    mirrored, and no chain of writes runs longer than one echo. A write uses setValueNotifyingHost,
    so the host hears of it. */
class AutoGain : public juce::AudioProcessorValueTreeState::Listener, private MessageThreadUpdater
{
public:
    /** Input values at or above this (normalised) do not move Output, by default. */
    static constexpr float inputMirrorLimit = 0.91f;

    struct Options
    {
        /** Input values (normalised) at or above this do not move Output; above 1 every value does. */
        float inputLimit = inputMirrorLimit;
        /** The least value (normalised) the link writes to Output. */
        float outputFloor = 0.0f;
        /** The switch position in which the gains are linked (false: while the switch is off). */
        bool linkWhileSwitchOn = true;
        /** Output changes (normalised) at or below this do not move Input; below 0 every change does. */
        float outputLimit = -1.0f;
        /** Switching the link off also sets Output to 1 - Input. */
        bool mirrorWhenSwitchedOff = false;
        /** Mirror the plain values (x dB becomes -x dB, through the target's own range) rather
            than the normalised ones (v becomes 1 - v); for gains whose ranges are skewed apart. */
        bool mirrorPlainValues = false;

        /** No input limit and an output floor of 0.1. */
        static Options withOutputFloor() noexcept { return { 2.0f, 0.1f }; }
        /** No input limit, no floor, plain values mirrored. */
        static Options mirroringPlainValues() noexcept
        {
            Options o;
            o.inputLimit = 2.0f;
            o.mirrorPlainValues = true;
            return o;
        }
    };

    AutoGain (juce::AudioParameterFloat* input, juce::AudioParameterFloat* output, juce::AudioParameterBool* autoGain,
              const std::atomic<bool>* suspended = nullptr);
    AutoGain (juce::AudioParameterFloat* input, juce::AudioParameterFloat* output, juce::AudioParameterBool* autoGain,
              const std::atomic<bool>* suspended, Options linkOptions);
    ~AutoGain() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The preset manager's count of presets and states applied (PresetManager::appliedCount): a
        change made off the message thread before the latest of them is not linked at the poll,
        so a preset that loads in between keeps its values, while a change made after it still is.
        Message thread, before the link is listened to. */
    void followLoadsCountedBy (const std::atomic<std::uint64_t>& count) noexcept { loadCount = &count; }

    juce::AudioParameterFloat* const inputParameter;
    juce::AudioParameterFloat* const outputParameter;
    juce::AudioParameterBool* const autoGainParameter;
    const Options options;

private:
    void writeOutput (float mirroredInput);
    void link (const juce::String& parameterID, float newValue);
    void handleAsyncUpdate() override;

    /** loadCount now, as a pending flag holds it: 1 + the count, so 0 means no change waits. */
    std::uint64_t pendingMark() const noexcept;
    /** True when the flag held a change made since the latest load; clears it. */
    bool takePending (std::atomic<std::uint64_t>& flag) const noexcept;

    // Changes made off the message thread, waiting for it: each holds the pendingMark of its
    // latest change, so one made before a load is dropped even when another follows the load.
    std::atomic<std::uint64_t> inputPending{0}, outputPending{0}, switchPending{0};
    const std::atomic<std::uint64_t>* loadCount = nullptr;

    /** The value (normalised, for target) that mirrors source's present plain value newValue. */
    float mirrored (const juce::AudioParameterFloat& source, const juce::AudioParameterFloat& target,
                    float newValue) const noexcept;

    static void write (juce::AudioParameterFloat& parameter, float normalisedValue);

    const std::atomic<bool>* suspended;
    std::atomic<bool> inputGuard{false};
    std::atomic<bool> outputGuard{false};

    JUCE_DECLARE_NON_COPYABLE (AutoGain)
};
} // namespace orvane
