#pragma once

#include "framework/core/Analoger.h"
#include "framework/core/EngineLock.h"
#include "framework/core/MacroChainEssentials.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

namespace orvane
{
/** The base of every chain effect and studio node.

    One object exists per "Effect" element of the chain definition. Each parameter element (a
    child of the effect element) binds one effect parameter to one macro knob and holds the values
    it morphs between; the base interpolates them at the macro's position and writes the result back
    into the element as an attribute, so the element is at the same time the effect's current
    parameter set. The subclass re-reads its attributes on the audio thread when parametersPending
    is raised.

    The audio thread never waits for a writer, never writes the element and never allocates: it
    only tries effectLock (ParameterRead), and while another thread holds it the effect keeps its
    last values and reads them at its next block. A morphed parameter is read straight from its
    macro's position (the value the element is given for it), so a change made on the audio thread
    (host automation), or on any other, is heard at the effect's next block while the element is
    written later on the message thread (the chain's timer).

    A subclass:
    - constructor: calls the first base constructor, then sets its DSP members to their defaults;
    - prepare: stores the rate, block size and channels in `spec`, sizes and prepares its DSP members, resets them;
    - reset: clears delay lines, envelopes and filter states (the base calls it on the audio thread
      whenever the effect switches from off to on);
    - process: calls updateParameters first; leaves the block untouched while isOn is false;
    - updateParameters: when readPendingValues() holds the element, reads its values; then calls
      updateOnState(). */
struct MorphableEffect : public juce::AudioProcessorParameter::Listener
{
    /** What the base does when the effect turns on. */
    enum class SwitchOnRestart
    {
        reset,  ///< calls reset()
        prepare ///< calls prepare (spec) again (effects whose state is rebuilt by prepare)
    };

    /** Builds the effect on its "Effect" element: resolves its switch, loads one morph table per
        parameter element, writes the morphed values into the element and listens to every macro,
        switch, choice and group switch. Message thread. */
    MorphableEffect (MacroChainEssentials& essentials, juce::ValueTree& element);
    /** Builds an effect with a fresh, empty "Effect" element and no listeners (studio nodes). */
    explicit MorphableEffect (MacroChainEssentials& essentials);
    ~MorphableEffect() override;

    /** Any macro, switch, choice or group switch moved: raises refreshNeeded, so that the chain's
        timer writes the new values into the element, and, unless deferred, parametersPending, so
        that the effect reads them at its next block (a morphed value straight from its macro). No
        element is written here, on any thread: JUCE holds the parameter's listener lock while its
        listeners run, and the audio thread takes that lock when the host automates the parameter.
        Any thread; lock- and allocation-free. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    virtual void prepare (const juce::dsp::ProcessSpec& newSpec) = 0;
    virtual void reset() = 0;
    /** Forgets every sample the effect holds, for a host's reset (MacroChain::reset): reset() for
        most effects; one whose reset keeps a tail for when it is switched on again (a tail held
        while it was off resumes) clears that tail too. Audio thread, allocation-free. */
    virtual void forgetPastAudio() { reset(); }
    virtual void process (const juce::dsp::ProcessContextReplacing<float>& context) = 0;
    virtual void updateParameters() = 0;

    /** The current value of one parameter (name compared ignoring case): the drifting attribute
        for an Analoger-bound parameter, otherwise the morph table read at the bound macro's
        position (moved by the modulation manager when modulated is true). A parameter the element
        does not bind, a macro index outside the list or an empty table yields the attribute stored
        in the element; a single value yields that value. Any thread; never allocates. */
    float getMorphedValue (juce::StringRef name, bool modulated = false) const;

    /** Under effectLock, writes the morphed value of every parameter whose name starts with neither
        "bypass" nor "type" into the element, then raises parametersPending. Message thread (it
        writes the element and may wait for the lock). */
    void refreshAllParameterValues();

    /** Replaces the drift objects: one per parameter element with a non-zero "Analoger". Message thread. */
    void rebuildAnalogers();

    /** The shared tail of every updateParameters: recomputes isOn when onStateDirty is taken
        (calling reset, or prepare, on an off-to-on change), asks each drift object for a step and
        raises parametersPending when one has finished. Audio thread. */
    void updateOnState();

    /** True while the effect's own switches ask for it to sound: its on-switch is "Bypass", or it
        is on (inverted by "InverseOn") and the group switch, when there is one, is on too. False
        without an on-switch. Any thread. */
    bool switchesWantOn() const noexcept;

    /** Holds the effect on while its switch reads off (true), or lets its switches decide again
        (false): an effect switch holds the effects of a branch while the branch can still be heard,
        so a section switched off keeps sounding until its fade-out has ended. A change is taken at
        the next updateParameters. Audio thread. */
    void holdOn (bool shouldHold) noexcept;
    bool isHeldOn() const noexcept { return heldOn; }

    /** Makes the effect sound only while this switch (may be null) is also on; listens to it and
        stops listening to the previous one. Message thread. */
    void setGroupSwitch (juce::AudioParameterBool* newGroupSwitch);

    /** Switches between deferred (the element alone is flagged) and live parameter changes (the
        effect re-reads its values at its next block as well). Message thread. */
    void setDeferred (bool shouldDefer) noexcept { deferred.store (shouldDefer); }

    /** Consumes a hand-over flag: true when it was set (compare-and-exchange from true to false). */
    static bool takeFlag (std::atomic<bool>& flag) noexcept
    {
        auto expected = true;
        return flag.compare_exchange_strong (expected, false);
    }
    /** Raises a hand-over flag (exchange). */
    static void raiseFlag (std::atomic<bool>& flag) noexcept { flag.exchange (true); }

    /** The audio thread's hold on the element while it reads the effect's values: a try of
        effectLock that never waits. When another thread holds the lock, nothing may be read:
        the effect keeps its last values and parametersPending is raised again, so they are read
        at the next block. Converts to true while the element is held. */
    class ParameterRead
    {
    public:
        /** Tries the lock when wanted is true; a read that is not wanted holds nothing and raises nothing. */
        explicit ParameterRead (MorphableEffect& effectToRead, bool wanted = true) noexcept
            : effect (effectToRead), held (wanted && effectToRead.effectLock.tryEnter())
        {
            if (wanted && ! held)
                raiseFlag (effect.parametersPending);
        }
        ~ParameterRead()
        {
            if (held)
                effect.effectLock.exit();
        }
        explicit operator bool() const noexcept { return held; }

        ParameterRead (const ParameterRead&) = delete;
        ParameterRead& operator= (const ParameterRead&) = delete;

    private:
        MorphableEffect& effect;
        const bool held;
    };

    /** Takes parametersPending and, when it was raised, tries to hold the element (ParameterRead):
        true while the pending values may be read. Audio thread. */
    ParameterRead readPendingValues() noexcept { return ParameterRead (*this, takeFlag (parametersPending)); }

    /** An attribute of the element as a number (text parsed as a decimal; missing reads as 0). A
        parameter the element binds to a macro and morphs reads as its morphed value at the macro's
        present position, which is what the element holds for it once refreshed. Read with the
        element held (ParameterRead) on the audio thread. */
    float readFloat (const juce::Identifier& attribute) const;
    double readDouble (const juce::Identifier& attribute) const;
    /** An attribute as an integer: the leading integer of a text, a number truncated toward zero. */
    int readInt (const juce::Identifier& attribute) const;
    /** An attribute as a flag: a non-zero number, or the words true and yes. */
    bool readBool (const juce::Identifier& attribute) const;

    /** The on-switch index ("OnMacro", 1-based) the effect was built with. */
    int getOnMacroIndex() const noexcept { return onMacroIndex.load(); }

    //==============================================================================
    juce::String effectType;
    EngineLock effectLock;
    std::atomic<bool> analogersDirty{false}, refreshNeeded{false}, onStateDirty{false}, parametersPending{false};
    juce::ValueTree effectTree;
    std::vector<std::vector<float>> morphTables;
    juce::Array<juce::AudioParameterFloat*>* macros = nullptr;
    juce::Array<juce::AudioParameterBool*>* switches = nullptr;
    juce::Array<juce::AudioParameterChoice*>* choices = nullptr;
    juce::Array<juce::AudioParameterBool*>* groupSwitches = nullptr;
    juce::OwnedArray<Analoger>* analogers = nullptr;
    ModulationManager* modulation = nullptr;
    bool modulationActive = false;
    juce::StringArray parameterNames;
    juce::OwnedArray<AnalogerHelper> analogerHelpers;
    std::atomic<juce::AudioParameterBool*> onSwitch{nullptr};
    std::atomic<juce::AudioParameterBool*> groupSwitch{nullptr};
    bool isOn = false;
    std::atomic<bool> inverseOn{false};
    juce::dsp::ProcessSpec spec{};
    std::atomic<bool> deferred{true};
    SwitchOnRestart switchOnRestart = SwitchOnRestart::reset;

private:
    struct ParameterBinding
    {
        juce::Identifier attribute; // the parameter element's tag
        int macroIndex = -1;        // 0-based; -1 when the element names none
        int analogerIndex = 0;      // 1-based; 0 = no drift
        bool morphable = true;      // false for "bypass…" and "type…"
    };

    void loadMorphTables();
    void resolveSwitch();
    void listenToAll (bool shouldListen);
    float morphedValueAt (int parameterIndex, bool modulated) const;
    float storedValue (int parameterIndex) const;
    /** The binding whose value follows its macro alone (morphed, no drift, a table and a macro that
        exist) for that attribute, or -1. */
    int liveBindingOf (const juce::Identifier& attribute) const noexcept;

    MacroChainEssentials& sharedRecord;
    bool heldOn = false; // audio thread only
    std::vector<ParameterBinding> bindings;
    std::atomic<int> onMacroIndex{0};
    std::atomic<int> numDriftHelpers{0}; // lets the audio thread skip the drift hand-over without the lock
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE (MorphableEffect)
};
} // namespace orvane
