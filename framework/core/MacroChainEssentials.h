#pragma once

#include "framework/core/ModulationManager.h"
#include "framework/core/OfflineWait.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane
{
class Analoger;

/** How the drift of Analoger-bound parameters is paced. */
enum class DriftClock
{
    everyBlock,    ///< each effect asks for one drift step per audio block
    analogerPeriod ///< a step only when the parameter's Analoger block counter stands at 0
};

/** The shared record every chain effect receives at construction: the product's parameter lists,
    the chain's drift sources and oscillators, and the modulation manager. The chain engine owns
    it; the lists it points to belong to the plug-in core and outlive every effect. Any pointer may
    be null, which reads as an empty list. */
struct MacroChainEssentials
{
    MacroChainEssentials() { modulation.setOscillators (lfos); }

    juce::Array<juce::AudioParameterFloat*>* macros = nullptr;       ///< "Macro" n is entry n - 1
    juce::Array<juce::AudioParameterFloat*>* floats = nullptr;       ///< a second float list; nothing reads it
    juce::Array<juce::AudioParameterBool*>* switches = nullptr;      ///< "OnMacro" n is entry n - 1
    juce::Array<juce::AudioParameterBool*>* groupSwitches = nullptr; ///< one per "fxbutton"
    juce::Array<juce::AudioParameterChoice*>* choices = nullptr;     ///< "ChoiceMacro" n is entry n
    juce::OwnedArray<Analoger>* analogers = nullptr;                 ///< "Analoger" n is entry n - 1
    juce::OwnedArray<ModulationOscillator>* lfos = nullptr;
    ModulationManager modulation;

    DriftClock driftClock = DriftClock::everyBlock;

    /** The product's processor (null for a chain outside one): effects that load in the background
        ask it whether the host renders offline, where a block may wait for what is loading. */
    const juce::AudioProcessor* processor = nullptr;

    /** True while the product's host renders offline (juce::AudioProcessor::isNonRealtime). Any thread. */
    bool rendersOffline() const noexcept { return processor != nullptr && processor->isNonRealtime(); }

    /** The budget of the product's blocks, which the plug-in core starts anew at every block (one
        longest wait per block for all the chain's effects); null for a chain outside one, and for
        a chain a test harness gives a processor but no budget, whose waits then take the chain's
        own budget (ownBlockWait), with a deadline each. */
    WaitBudget* blockWait = nullptr;

    /** For an effect's block: the budget to wait with while the host renders offline, else null
        (nothing waits in real time). A chain outside a product has no processor, so
        rendersOffline() is false and its effects wait for nothing. With the product's per-block
        budget (blockWait) a block waits one longest wait at most, and a name a wait gave up on is
        not waited for again; ownBlockWait, which gives each wait a deadline of its own, serves only
        a chain given a processor but no block budget (the test harnesses).
        The wait runs where the block runs. Only Tirvan and Ekkart call MacroChain::process, where
        it runs under that call's try of the chain's lock, so a chain build on the message thread
        meanwhile waits for it. The other products wait in their own loops of
        MacroChain::processEffect, mostly without the lock: Zintor and Osmik try it first and run
        their loops under it; Fremble runs its loop under its try too, but its switched-off reverb
        waits in ReverbCore::updateReverbSection (serviceLoads), before that try; the others (Mirret,
        Norvel and Visker among them) run without it, which is harmless as they never rebuild their
        chain while it runs. Audio thread. */
    WaitBudget* offlineWait() const noexcept
    {
        return rendersOffline() ? (blockWait != nullptr ? blockWait : &ownBlockWait) : nullptr;
    }

    /** For an effect's prepare: the budget every effect of one chain prepare shares (one longest
        wait for all) while a ScopedChainPrepare stands (MacroChain::prepare, with the audio thread
        stopped and no chain lock held), else null: a prepare run anywhere else (a chain build,
        which holds the chain's lock, the audio thread's MacroChain::tryPrepareForRate, an effect's
        restart when switched on) waits for nothing. */
    WaitBudget* prepareWait() const noexcept { return chainPreparing ? &preparationWait : nullptr; }

    /** Marks a chain prepare for its scope and starts its one wait. Message thread (or the host's
        preparing thread), with the audio thread stopped and the chain's lock not held; may nest. */
    class ScopedChainPrepare
    {
    public:
        explicit ScopedChainPrepare (MacroChainEssentials& owner) : essentials (owner), wasPreparing (owner.chainPreparing)
        {
            essentials.preparationWait = WaitBudget::forPrepare (essentials.rendersOffline());
            essentials.chainPreparing = true;
        }
        ~ScopedChainPrepare() { essentials.chainPreparing = wasPreparing; }

    private:
        MacroChainEssentials& essentials;
        const bool wasPreparing;
        JUCE_DECLARE_NON_COPYABLE (ScopedChainPrepare)
    };

    mutable WaitBudget ownBlockWait, preparationWait;

    JUCE_DECLARE_NON_COPYABLE (MacroChainEssentials)

private:
    bool chainPreparing = false;
};
} // namespace orvane
