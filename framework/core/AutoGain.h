#pragma once

#include "framework/core/MessageThreadUpdater.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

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
    automation, on the audio thread) writes nothing there: JUCE holds the changed parameter's
    listener lock while its listeners run, and a write of the other gain would take that one's
    too. Instead the listener works out there and then the write the link owes for it, as link()
    would make it at once (from the values as they stand after the writes owed before it), and
    keeps it in an atomic per gain; a later change of that gain by the host stands over it. The
    message thread makes the owed writes at its next poll (MessageThreadUpdater), or before it
    links a change of its own, which comes after them; no message is posted from the other
    thread. So any sequence of changes ends as linking each at once in the order the plug-in hears
    of them would leave it, wherever the poll falls: the gain changed last keeps its value.

    A host's change of a gain leaves its value in that gain's atomic (where it stands over a write
    owed before it). The poll takes both atomics before it writes either gain, so a host's change
    of a gain made after the take and before the poll's write of that gain (during the write of
    the other gain too) would be overwritten by a write owed for an older change: after each write
    the poll looks at the gain's atomic again and puts back a host's value it finds there, and a
    poll that takes a host's value the gain no longer holds puts it back too. So the host's value
    stands in every order of the poll's take and write and the host's change, and the write the
    change owes the other gain is made at the next poll. A host's change whose value is in the
    gain and whose listeners have not run yet is seen too (the gain holds a value the link has not
    heard of): the poll leaves that gain to the change. The poll's write is a compare and set
    (Parameters::ContinuousAudioParameterFloat::setValueNotifyingHostIfStill) of the value it
    last saw in the gain, so a host's value that lands between that look and the write stands, and its listener
    reads it, not the poll's: the change is linked at the next poll. A host's value that lands just
    after the write, before the value tree's adapter reads the gain for the write's notice, reaches
    the link as the echo of that write, and the adapter drops the host's own notice of the same
    value: the poll finds it in the gain after its write and notes what it owes itself. (A gain of
    another float class has no compare and set; there a value landing between the look and the
    write is lost.)

    The guards are atomic flags taken by exchange, so a change that finds its guard taken by the
    link's own write is not mirrored, and no chain of writes runs longer than one echo. A write
    uses setValueNotifyingHost, so the host hears of it; a value the gain already holds is not
    written (nor told to the host) again. */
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

    /** The points of the message thread's payment of owed writes (the poll, or a change made on
        the message thread): before the take of both gains' owed writes, after it, after the
        poll's last look at the input and just before its write (only when a write is made), after
        the input's write (made or not), and the same two for the output. */
    enum class PollStep
    {
        taking,
        taken,
        inputWriting,
        inputPaid,
        outputWriting,
        outputPaid
    };
    /** Told of each point of a payment, on the message thread; a test makes a host's change there
        to order it against the poll. */
    using PollWatcher = void (*) (PollStep);
    /** Installs the watcher of every link (null for none, as in a plug-in; unset it costs one
        atomic load per point). Message thread. */
    static void setPollWatcher (PollWatcher newWatcher) noexcept { pollWatcher.store (newWatcher); }

    juce::AudioParameterFloat* const inputParameter;
    juce::AudioParameterFloat* const outputParameter;
    juce::AudioParameterBool* const autoGainParameter;
    const Options options;

private:
    /** Writes to Output the value the link gives it for Input's plain value input. */
    void writeOutput (float input);
    /** The value (normalised) the link gives Output for Input's plain value input: its mirror, at
        least the output floor. */
    float outputValueFor (float input) const noexcept;
    void link (const juce::String& parameterID, float newValue);
    void handleAsyncUpdate() override;

    /** loadCount now, as an owed write holds it: 1 + the count. */
    std::uint64_t pendingMark() const noexcept;
    /** Keeps the write link() would make at once for a change made off the message thread with
        the given mark. Any thread: atomics only, no allocation. */
    void owe (const juce::String& parameterID, float newValue, std::uint64_t mark) noexcept;
    /** Makes the owed writes of changes made since the latest load and drops the others. Message
        thread. */
    void payOwedWrites();
    /** Makes one gain's owed write (taken from its atomic `slot`) if the gain still holds the value
        the poll last saw in it, then puts back a host's value of that gain the slot holds since
        the take. Message thread. */
    void pay (juce::AudioParameterFloat& parameter, std::atomic<bool>& guard, const std::atomic<std::uint64_t>& slot,
              const std::atomic<float>& heard, std::uint64_t owed, std::uint64_t mark, PollStep writing);
    /** Writes the value (normalised), as write() does, only if the parameter still holds
        `expected`: a compare and set for a Parameters::ContinuousAudioParameterFloat, a look
        just before the write for another float. True if it wrote. */
    static bool writeIfStill (juce::AudioParameterFloat& parameter, float expected, float normalisedValue);
    static void reach (PollStep step);
    /** An owed write: a tag of the mark (never 0) above the normalised value's bits. */
    static std::uint64_t owing (std::uint64_t mark, float normalisedValue) noexcept;
    /** A host's change off the message thread: as owing, with the top bit set. */
    static std::uint64_t hostWrote (std::uint64_t mark, float normalisedValue) noexcept;
    /** The value of an owed write whose change was made at the mark; none for no write, a host's
        value or another mark. */
    static std::optional<float> owedAt (std::uint64_t owed, std::uint64_t mark) noexcept;
    /** The value of a host's change made at the mark; none for anything else. */
    static std::optional<float> hostValueAt (std::uint64_t owed, std::uint64_t mark) noexcept;

    // Per gain, 0 for nothing, the write the link owes it for a change made off the message thread
    // or the value of the host's latest change of it there; each holds the mark of its change, so
    // one from before a load is dropped.
    std::atomic<std::uint64_t> inputWrite{0}, outputWrite{0};
    static inline std::atomic<PollWatcher> pollWatcher{nullptr};
    const std::atomic<std::uint64_t>* loadCount = nullptr;

    /** The value (normalised, for target) that mirrors source's present plain value newValue. */
    float mirrored (const juce::AudioParameterFloat& source, const juce::AudioParameterFloat& target,
                    float newValue) const noexcept;

    static void write (juce::AudioParameterFloat& parameter, float normalisedValue);

    const std::atomic<bool>* suspended;
    std::atomic<bool> inputGuard{false};
    std::atomic<bool> outputGuard{false};
    /** Each gain's plain value as its listener last heard it (any thread, loads included; NaN
        before the first). */
    std::atomic<float> inputHeard{std::numeric_limits<float>::quiet_NaN()},
        outputHeard{std::numeric_limits<float>::quiet_NaN()};

    JUCE_DECLARE_NON_COPYABLE (AutoGain)
};
} // namespace orvane
