#pragma once

#include "framework/core/ChainDryWetMixer.h"
#include "framework/core/EffectFactory.h"
#include "framework/core/EffectSwitch.h"
#include "framework/core/LfoManager.h"
#include "framework/core/MacroChainEssentials.h"
#include "framework/core/MorphableEffect.h"

#include <functional>
#include <map>
#include <vector>

namespace orvane
{
/** Settings of the chain engine that differ between product generations. */
struct MacroChainOptions
{
    int timerPeriodMs = 30;           ///< the refresh timer (50 in the earlier products)
    int driftPumpPeriodMs = 5;        ///< how often requested drift steps are run on the message thread
    int dryWetLatencyCapacity = 1024; ///< the chain mixer's maximum wet latency in samples
    DriftClock driftClock = DriftClock::everyBlock;
    juce::String chainOrderSeparators = ","; ///< separators of the studio "ChainOrder" list
    /** The effect types this chain's factory table holds, in registration order; empty for every
        type of the registry. A type outside the table builds a pass-through (a fault). */
    std::vector<juce::Identifier> factoryTypes;
    /** Whether buildFromDocument builds the effects at once; false leaves that to the product's
        first buildChain (products that build their chain when they are prepared). */
    bool buildOnLoad = true;
};

/** The chain engine: turns a chain definition into a list of live effects.

    It owns the document's subtrees, the factory table, the effects (an effect's position in
    `effects` is its effect index), the product's effect switches, the drift sources and the
    modulation manager, and the dry/wet mixer that encloses the whole chain in the product's
    processing. It builds from the root "Effects", or from "StudioTree"/"Effects" when the studio
    graph is active, wires the studio nodes and links effects to effect-group switches. Its timer
    refreshes flagged effects on the message thread: every change of a macro, switch, choice or
    group switch, on whatever thread it was made, is written into the effects' elements there (a
    parameter listener only flags the effect; once deferred mode has ended the effects already
    hear the change at their next block). Rebuild requests are honoured only while deferred.
    The timer and the drift pump run from the constructor on, while a host may still be building
    the chain on a thread of its own: they walk the effects only under a try of buildLock, which
    every build holds, and skip a tick that finds it taken.

    A document fault (an unknown "Type", a creator that fails, a "ParallelSingle" whose "Effect"
    names no earlier effect, a node that would close a cycle, an index outside its list, a
    parameter with fewer than two "Morph" values) never stops a build: the effect in question is a
    pass-through (so indices stay aligned) or the reference is skipped, and the fault is recorded
    in buildFaults and passed to onFault, on the message thread. The audio thread never takes
    chainLock (process only tries it). */
class MacroChain : public juce::ValueTree::Listener, public juce::Timer
{
public:
    using Options = MacroChainOptions;

    using EffectFactoryTable = std::map<juce::Identifier, std::function<MorphableEffect*()>,
                                        bool (*) (const juce::Identifier&, const juce::Identifier&)>;

    /** The product's parameter lists: macros ("Macro" 1 is entry 0), a second float list,
        switches ("OnMacro" 1 is entry 0), choices ("ChoiceMacro" 0 is entry 0) and effect-group
        switches. They must outlive the chain. Starts the timer; the chain starts deferred and empty. */
    MacroChain (juce::Array<juce::AudioParameterFloat*>& macroList, juce::Array<juce::AudioParameterFloat*>& floatList,
                juce::Array<juce::AudioParameterBool*>& switchList,
                juce::Array<juce::AudioParameterChoice*>& choiceList,
                juce::Array<juce::AudioParameterBool*>& groupSwitchList, Options options = {});
    /** The earlier form: macros and switches only (the other lists are empty). */
    MacroChain (juce::Array<juce::AudioParameterFloat*>& macroList, juce::Array<juce::AudioParameterBool*>& switchList,
                Options options = {});
    /** Macros, switches and effect-group (section) switches. */
    MacroChain (juce::Array<juce::AudioParameterFloat*>& macroList, juce::Array<juce::AudioParameterBool*>& switchList,
                juce::Array<juce::AudioParameterBool*>& groupSwitchList, Options options = {});
    ~MacroChain() override;

    /** Builds from a whole chain definition as a product loads one: takes its "Effects" and
        "StudioTree", one drift source per "Analoger" of its "PluginViewTree", builds (effects not
        prepared), links the group switches and leaves deferred mode. A document missing any of
        these parts builds from what it has. Message thread, once, on a new chain. */
    void buildFromDocument (const juce::ValueTree& definition);
    /** (Re)creates every effect from the current trees under chainLock; prepareNow prepares each
        new effect with processSpec at once. Those prepares wait for nothing (no prepare waits
        while chainLock is held): a response or recording still loading is built in the background
        and cross-faded in, and offline the next block waits for it where that block runs
        (MacroChainEssentials::offlineWait). Only Tirvan and Ekkart run their blocks through
        process, whose wait runs under its try of chainLock, so a build that comes meanwhile waits
        until the block is done; the other products wait in their own loops of processEffect,
        mostly without the lock (Zintor, Osmik and Fremble's running effects under their own try of
        it). Either way a block waits one longest wait at most, where the chain's product gives its
        blocks one budget (MacroChainEssentials::blockWait). A chain outside a product has no
        processor and waits for nothing; one given a processor but no block budget (a test
        harness) gives each wait a deadline of its own (MacroChainEssentials::ownBlockWait).
        Message thread. */
    void buildChain (bool prepareNow);
    /** Puts effects under the effect-group switches named by the view tree's "FxButtons" and
        "Buttons" groups. Message thread, after buildChain. */
    void linkGroupSwitches (juce::ValueTree pluginViewTree);
    /** Stores spec as processSpec and prepares every effect, the chain's dry/wet mixer (at the wet
        proportion it was given) and every effect switch for it, then marks the chain prepared.
        The effects' prepares share one wait for what is still loading (one longest wait at most;
        chainLock is not taken). Message thread, while the audio thread is stopped. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Prepares every effect, every effect switch and every effect fade for a new processing set-up
        (a change of sample rate) under a try of chainLock, and has each effect re-read its values
        at its next block; processSpec becomes spec. Returns false, changing nothing, when a build
        holds the lock. Runs on the audio thread, between two blocks (a product's switch of its
        oversampling), but is not real-time safe: effects' prepare allocates where their state
        depends on the rate, and a convolution effect rebuilds its response there (it resamples,
        plans FFTs and takes its engine's build lock, which its loader thread holds while it builds),
        so the block that switches may overrun. No prepare run from here waits for a response
        still loading (MacroChainEssentials::prepareWait): that one is built in the background and
        cross-faded in. Without a convolution effect, real-time safe while spec asks no more
        channels and samples than the chain was last prepared or built for. */
    bool tryPrepareForRate (const juce::dsp::ProcessSpec& spec);
    /** Forgets the audio the chain holds, under a try of chainLock: every effect's
        forgetPastAudio (delay lines, look-ahead, filter, follower and oversampler states, tails,
        a reverb's tail kept for its switch-on as well) and the dry/wet mixer's
        history; the settings stay. While another thread holds the lock (a build), the reset is
        left as a request (resetPending) that the audio thread carries out at the start of its
        next block that takes the lock (serveResetRequest, which process and the product's block
        run first). Lock- and allocation-free. Audio thread, or while it is stopped; never beside
        a block. */
    void reset() noexcept;
    /** Carries out a reset left by reset() while the lock was taken, when there is one and the
        lock is free now (a try of it); otherwise it stays pending. Audio thread, before the
        block's effects run. */
    void serveResetRequest() noexcept;
    /** Whether a reset waits for the audio thread (see reset()). Any thread. */
    bool isResetPending() const noexcept { return resetPending.load (std::memory_order_acquire); }
    /** Deferred (true) or live parameter changes for the chain and every effect
        (MorphableEffect::setDeferred). The timer runs on either way (see the class note). */
    void setDeferredUpdates (bool shouldDefer);
    bool isDeferred() const noexcept { return deferred.load(); }

    /** Creates a switch over branches of effect indices, appends it to effectSwitches and returns it. */
    EffectSwitch* addEffectSwitch (std::vector<std::vector<int>> branches, std::atomic<bool>* presetLoadingFlag,
                                   EffectSwitch::Options options = {});

    /** The chain work of products that run the whole list in order: when chainLock is free, advances
        every drift source's block clock and processes every effect in list order. Returns false (block
        untouched) when a build holds the lock. While the product renders offline, an effect's block
        may wait here for what is still loading (MacroChainEssentials::offlineWait) with chainLock
        held: a buildChain on the message thread meanwhile waits as long (one longest wait at
        most, once per name, with a product's per-block budget). Audio thread. */
    bool process (const juce::dsp::ProcessContextReplacing<float>& context);

    /** Runs the effect at an index on the block (nothing for a bad index). An effect switched by a
        switch of its own ("Bypass" aside) and run outside every effect switch fades in and out over
        0.1 s as that switch moves, instead of going or coming at once. Audio thread. */
    void processEffect (int index, const juce::dsp::ProcessContextReplacing<float>& context);

    /** The effect at an index, or null outside the list. */
    MorphableEffect* getEffect (int index) const noexcept { return effects[index]; }
    int getNumEffects() const noexcept { return effects.size(); }

    /** Faults found by the last build and link, in order. Message thread. */
    const juce::StringArray& getBuildFaults() const noexcept { return buildFaults; }

    /** Splits a list such as "3,1" (empty pieces skipped, each read as its leading integer). */
    static std::vector<int> parseIndexList (const juce::String& text, juce::StringRef separators = ",");

    void timerCallback() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    //==============================================================================
private:
    struct OwnedLists
    {
        juce::Array<juce::AudioParameterFloat*> floats;
        juce::Array<juce::AudioParameterBool*> groupSwitches;
        juce::Array<juce::AudioParameterChoice*> choices;
    };
    OwnedLists ownedLists; // stands in for the lists the shorter constructors do not take
    template <typename Parameter>
    static juce::Array<Parameter*>& placeholderList();

public:
    juce::ValueTree effectsTree;
    juce::ValueTree lfoTree;
    juce::ValueTree modsTree;
    juce::ValueTree studioTree;
    std::atomic<bool> rebuildPending{false}, prepared{false}, built{false};
    /** A reset that found chainLock taken, for the audio thread to carry out (see reset()). */
    std::atomic<bool> resetPending{false};
    juce::OwnedArray<EffectSwitch> effectSwitches;
    /** Per effect index, the fade of an effect switched by a switch of its own outside every effect
        switch (null for the others); made when the chain is prepared. */
    std::vector<std::unique_ptr<EffectSwitch>> effectFades;
    juce::OwnedArray<MorphableEffect> effects;
    std::vector<int> studioChainOrder;
    juce::OwnedArray<Analoger> analogers;
    juce::OwnedArray<ModulationOscillator> lfos;
    /** One drawn-shape renderer per child of lfoTree, created (and started) by buildChain for the
        children that have none yet; a rebuild keeps them, the chain destroys them. */
    juce::OwnedArray<LFO_Manager> lfoManagers;
    MacroChainEssentials essentials;
    juce::dsp::ProcessSpec processSpec{};
    juce::CriticalSection chainLock;
    /** Held by every build, link and change of deferred mode (whatever thread makes it) and by
        the destructor; the chain's timer and drift pump only try it and skip a tick that finds it
        taken, so they walk only a finished list. The audio thread never takes it. */
    juce::CriticalSection buildLock;
    bool studioActive = false;
    EffectFactoryTable factories;
    juce::ValueTree buildElement;
    ChainDryWetMixer dryWet;
    std::atomic<bool> deferred{true};

    /** The product's "Bypass" parameter, for products that keep it here. */
    juce::AudioParameterBool* bypassParameter = nullptr;
    /** Called with each fault text as it is found (message thread). */
    std::function<void (const juce::String&)> onFault;

private:
    void registerFactories();
    void buildFrom (const juce::ValueTree& list, bool prepareNow, bool studio);
    void prepareEffectFades();
    void buildOne (juce::ValueTree element, int index, bool prepareNow, bool forcePassThrough);
    void addPassThrough (juce::ValueTree& element);
    void addDefaultNode();
    void wireParallelBranches();
    void wireMixerInputs();
    std::vector<bool> findCycleClosers (const juce::ValueTree& list);
    void checkParameterElements (const juce::ValueTree& element, int index);
    void reportFault (const juce::String& text);
    void serviceDrift();
    /** Resets every effect and the dry/wet mixer; the caller holds chainLock. */
    void resetHeld() noexcept;

    /** Runs the drift steps the effects asked for, on the message thread, while the chain has drift sources. */
    struct DriftPump final : public juce::Timer
    {
        explicit DriftPump (MacroChain& chainToServe) : chain (chainToServe) {}
        void timerCallback() override { chain.serviceDrift(); }
        MacroChain& chain;
    };

    Options chainOptions;
    juce::StringArray buildFaults;
    DriftPump driftPump{*this};

    JUCE_DECLARE_NON_COPYABLE (MacroChain)
};
} // namespace orvane
