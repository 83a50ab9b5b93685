#pragma once

#include "framework/core/MessageThreadUpdater.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace orvane
{
/** Ties a two-entry choice parameter to a pair of switches: `first` is on while the choice selects
    entry 0, `second` while it selects entry 1, so that a host or a preset can pick the alternative
    either way. No audio passes through it.

    On a change of the choice (in both modes): `second` := (index != 0), then `first` := the opposite
    of `second` as just written.

    Modes (Options::secondSelectsChoice):
    - false: every notification, whatever parameter it is about, makes the switches follow the choice
      (the owner registers it for the choice only);
    - true: a notification about the choice makes the switches follow it; any other (the owner
      registers `second` as well) sets the choice to `second`'s value, so `second` on selects
      entry 1 and off entry 0, leaving `first` where it was. A guard drops the notifications its own
      writes cause, so a switch written by the helper never writes the choice back, and a change of
      `first` alone is not observed at all.

    Both switches may be off while the choice reads entry 0 (a user turning `first` off alone).

    A change made on the message thread is followed at once. A change made on another thread (host
    automation, on the audio thread) only records which parameter moved: JUCE holds the moved
    parameter's listener lock while its listeners run, and the helper's writes would take the other
    parameters' locks too. The message thread follows it at its next poll (MessageThreadUpdater),
    from the parameters' values then (of two changes, the later one decides). So the helper
    writes on the message thread alone, and its guard sees every re-entry. Writes use
    setValueNotifyingHost, and only a value the parameter doesn't hold already is written: a
    preset that names the switches as the choice has them (an instance's start-up preset, loaded
    on the host's thread while the host is still building the instance) leaves the helper nothing
    to write. A null parameter is never written through.

    While a host's state is restored (followRestoresOf) the helper writes nothing, on any thread,
    and a change made off the message thread before a restore is not followed at the poll after
    it: the restored choice and switches stay as the state has them, a pair that disagrees too. */
class ToggleChoiceHelper : public juce::AudioProcessorValueTreeState::Listener, private MessageThreadUpdater
{
public:
    struct Options
    {
        /** true: `second` also drives the choice (and the helper guards its own writes). */
        bool secondSelectsChoice = false;
    };

    ToggleChoiceHelper (juce::AudioParameterBool* firstSwitch, juce::AudioParameterBool* secondSwitch,
                        juce::AudioParameterChoice* choiceParameter, Options helperOptions);
    ToggleChoiceHelper (juce::AudioParameterBool* firstSwitch, juce::AudioParameterBool* secondSwitch,
                        juce::AudioParameterChoice* choiceParameter)
        : ToggleChoiceHelper (firstSwitch, secondSwitch, choiceParameter, Options {})
    {
    }
    ~ToggleChoiceHelper() override = default;

    /** Any thread; off the message thread lock- and allocation-free. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Sets the choice from `second` (entry 1 while it is on, else entry 0), notifying the host.
        The owners call it once right after registering the helper. */
    void selectChoiceFromSecond();

    /** The preset manager's restore flag and count (PresetManager::restoring, restoredCount): the
        helper follows nothing while the flag is raised, nor a change made before the latest
        restore. Message thread, before the helper is listened to. */
    void followRestoresOf (const std::atomic<bool>& restoringFlag, const std::atomic<std::uint64_t>& count) noexcept
    {
        restoring = &restoringFlag;
        restoreCount = &count;
    }

    juce::AudioParameterBool* const first;
    juce::AudioParameterBool* const second;
    juce::AudioParameterChoice* const choice;
    const Options options;

private:
    void switchesFollowChoice();
    void follow (const juce::String& parameterID, float newValue);
    void handleAsyncUpdate() override;

    enum Moved
    {
        none,
        choiceMoved,
        secondMoved
    };
    bool isRestoring() const noexcept { return restoring != nullptr && restoring->load(); }
    std::uint64_t restoresSoFar() const noexcept { return restoreCount != nullptr ? restoreCount->load() : 0; }

    // The last change made off the message thread (a Moved) and, above it, the restores counted then.
    std::atomic<std::uint64_t> movedElsewhere{none};
    bool busy = false; // message thread only
    const std::atomic<bool>* restoring = nullptr;
    const std::atomic<std::uint64_t>* restoreCount = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ToggleChoiceHelper)
};
} // namespace orvane
