/*
 * Builds a list of audio effects from a document's trees and runs a block through them in list
 * order. buildFromDocument() takes over the trees, buildChain() turns each element into exactly
 * one effect (a pass-through where that fails), and the wiring steps then join parallel nodes,
 * mixers and switches by list position. prepare() readies the result and gives effects their
 * on/off fades; process() runs it. Two locks guard the list: buildLock keeps timers and builders
 * apart, chainLock keeps the audio side out, and where both are needed buildLock is taken first.
 */
#include "framework/core/MacroChain.h"

#include "framework/core/MorphPassThrough.h"
#include "framework/core/StudioNodes.h"
#include "framework/identifiers/ChainIds.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace orvane
{
namespace
{
bool identifierLess (const juce::Identifier& a, const juce::Identifier& b)
{
    return a.toString() < b.toString();
}

// An attribute may be stored as text or as a number; both give an int. A missing attribute reads
// as 0, which is also a valid list position, so callers that look up a parent test hasProperty()
// first.
int readInt (const juce::ValueTree& tree, const juce::Identifier& attribute)
{
    const auto& value = tree.getProperty (attribute);
    return value.isString() ? value.toString().getIntValue() : static_cast<int> (value);
}

juce::String describe (int index, const juce::ValueTree& element)
{
    return "Effect " + juce::String (index) + " (\"" + element.getProperty (ChainIds::Type).toString() + "\")";
}

/** Non-finite samples become silence; true when there were any. The test is one branch-free pass,
    so a finite block costs a compare per sample. */
bool silenceNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
{
    constexpr auto largest = std::numeric_limits<float>::max();
    bool found = false;
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        const auto n = block.getNumSamples();
        bool bad = false;
        for (size_t k = 0; k < n; ++k)
            bad |= !(std::abs (samples[k]) <= largest); // NaN compares false
        if (!bad)
            continue;
        found = true;
        for (size_t k = 0; k < n; ++k)
            samples[k] = std::abs (samples[k]) <= largest ? samples[k] : 0.0f;
    }
    return found;
}
} // namespace

MacroChain::MacroChain (juce::Array<juce::AudioParameterFloat*>& macroList,
                        juce::Array<juce::AudioParameterFloat*>& floatList,
                        juce::Array<juce::AudioParameterBool*>& switchList,
                        juce::Array<juce::AudioParameterChoice*>& choiceList,
                        juce::Array<juce::AudioParameterBool*>& groupSwitchList, Options options)
    : effectsTree (ChainIds::Effects), lfoTree (ChainIds::LFOs), modsTree (ChainIds::LFOs),
      studioTree (ChainIds::StudioTree), factories (&identifierLess), dryWet (options.dryWetLatencyCapacity),
      chainOptions (options)
{
    essentials.macros = &macroList;
    essentials.floats = &floatList;
    essentials.switches = &switchList;
    essentials.groupSwitches = &groupSwitchList;
    essentials.choices = &choiceList;
    essentials.analogers = &analogers;
    essentials.lfos = &lfos;
    essentials.modulation.setOscillators (&lfos);
    essentials.driftClock = options.driftClock;

    registerFactories();
    studioTree.setProperty (ChainIds::Active, 0, nullptr);
    modsTree = essentials.modulation.mods;
    startTimer (options.timerPeriodMs);
}

// The shorter constructors hand the full one a placeholder for each list they do not take (the
// chain's own lists are not built yet while the constructor it delegates to runs) and point the
// chain at its own empty lists once they are.
template <typename Parameter>
juce::Array<Parameter*>& MacroChain::placeholderList()
{
    static juce::Array<Parameter*> placeholder;
    return placeholder;
}

MacroChain::MacroChain (juce::Array<juce::AudioParameterFloat*>& macroList,
                        juce::Array<juce::AudioParameterBool*>& switchList, Options options)
    : MacroChain (macroList, placeholderList<juce::AudioParameterFloat>(), switchList,
                  placeholderList<juce::AudioParameterChoice>(), placeholderList<juce::AudioParameterBool>(), options)
{
    essentials.floats = &ownedLists.floats;
    essentials.choices = &ownedLists.choices;
    essentials.groupSwitches = &ownedLists.groupSwitches;
}

MacroChain::MacroChain (juce::Array<juce::AudioParameterFloat*>& macroList,
                        juce::Array<juce::AudioParameterBool*>& switchList,
                        juce::Array<juce::AudioParameterBool*>& groupSwitchList, Options options)
    : MacroChain (macroList, placeholderList<juce::AudioParameterFloat>(), switchList,
                  placeholderList<juce::AudioParameterChoice>(), groupSwitchList, options)
{
    essentials.floats = &ownedLists.floats;
    essentials.choices = &ownedLists.choices;
}

// Both timers stop before the locks are taken, so no new tick begins during the teardown. The
// locks go in the same order as in buildChain(); the reverse order could deadlock with a build.
MacroChain::~MacroChain()
{
    stopTimer();
    driftPump.stopTimer();
    // A tick already running on the message thread finishes before the effects go.
    const juce::ScopedLock built (buildLock);
    const juce::ScopedLock sl (chainLock);
    effectSwitches.clear(); // switches point at effects
    effects.clear();        // last first; nodes point at earlier effects only through the list
}

//==============================================================================
void MacroChain::registerFactories()
{
    std::vector<const EffectRegistration*> rows;
    if (chainOptions.factoryTypes.empty())
        for (const auto& row : getEffectRegistry())
            rows.push_back (&row);
    for (const auto& type : chainOptions.factoryTypes)
        if (const auto* row = findEffectRegistration (type))
            rows.push_back (row);

    for (const auto* registration : rows)
    {
        // Each creator keeps a pointer to its registry row, so the rows must outlive the chain. It
        // reads buildElement when called, which is why buildOne() sets that first. A null result
        // adds nothing to effects, and buildOne() notices by the unchanged size.
        factories[registration->type] = [this, registration]() -> MorphableEffect*
        {
            EffectBuildContext context{essentials, buildElement, effects};
            auto effect = registration->create (context);
            if (effect == nullptr)
                return nullptr;
            return effects.add (effect.release());
        };
    }
}

// buildFaults holds the faults of the latest build, as buildChain() empties it at the start.
// During a build onFault is called with both locks held, so a slow handler makes process() return
// false for that long.
void MacroChain::reportFault (const juce::String& text)
{
    buildFaults.add (text);
    juce::Logger::writeToLog ("Chain definition: " + text);
    if (onFault)
        onFault (text);
}

// With comma separators "2, 0,,1" gives {2, 0, 1}: blank pieces drop out, order and repeats stay.
// A piece that does not begin with a number reads as 0. Range checks are left to the callers.
std::vector<int> MacroChain::parseIndexList (const juce::String& text, juce::StringRef separators)
{
    std::vector<int> result;
    for (const auto& piece : juce::StringArray::fromTokens (text, separators, ""))
        if (piece.trim().isNotEmpty())
            result.push_back (piece.trim().getIntValue());
    return result;
}

//==============================================================================
void MacroChain::buildFromDocument (const juce::ValueTree& definition)
{
    // The lock is re-entrant: buildChain(), linkGroupSwitches() and setDeferredUpdates() take it
    // again on this thread. Holding it throughout keeps a timer tick from meeting new trees with
    // old effects.
    const juce::ScopedLock building (buildLock);
    // A list the definition lacks leaves the present tree in place. A ValueTree is a shared
    // handle, so later edits to these trees also change the definition.
    if (const auto list = definition.getChildWithName (ChainIds::Effects); list.isValid())
        effectsTree = list;
    if (const auto studio = definition.getChildWithName (ChainIds::StudioTree); studio.isValid())
        studioTree = studio;

    const auto viewTree = definition.getChildWithName (ChainIds::PluginViewTree);
    // The drift sources have to exist before the build, because checkParameterElements() tests
    // each source number against their count.
    for (const auto& element : viewTree.getChildWithName (ChainIds::Analogers))
        analogers.add (new Analoger (element));

    if (chainOptions.buildOnLoad)
    {
        buildChain (false);
        linkGroupSwitches (viewTree);
    }
    setDeferredUpdates (false);
}

void MacroChain::buildChain (bool prepareNow)
{
    // The audio thread may be running and only tries the lock: no prepare made under it waits for
    // what is still loading (no ScopedChainPrepare here, MacroChainEssentials::prepareWait). An
    // offline block that holds the lock while it waits for a load keeps this build waiting until
    // the block is done: at most one longest wait, once per name, with a product's per-block budget.
    // The timers only try buildLock: none of their ticks meets a half-built list.
    const juce::ScopedLock building (buildLock);
    const juce::ScopedLock sl (chainLock);
    buildFaults.clear();

    // From here until resolve() runs further down, the switches still refer to deleted effects;
    // chainLock keeps process() away for that time.
    effects.clear();
    // Each LFO_Manager starts a thread of its own when constructed, so existing ones are kept
    // across builds and the list only grows.
    while (lfoManagers.size() < lfoTree.getNumChildren())
        lfoManagers.add (new LFO_Manager());
    studioActive = readInt (studioTree, ChainIds::Active) != 0;

    auto studioEffects = studioTree.getChildWithName (ChainIds::Effects);

    if (studioActive && studioEffects.getNumChildren() > 0)
    {
        buildFrom (studioEffects, prepareNow, true);

        studioChainOrder.clear();
        for (const auto index : parseIndexList (studioTree.getProperty (ChainIds::ChainOrder).toString(),
                                                chainOptions.chainOrderSeparators))
        {
            if (juce::isPositiveAndBelow (index, effects.size()))
                studioChainOrder.push_back (index);
            else
                reportFault ("studio \"ChainOrder\" names effect " + juce::String (index) +
                             ", which does not exist; it is skipped");
        }

        // Branches and inputs may stand later in the list than the node that takes them, so the
        // wiring waits until all effects exist.
        wireParallelBranches();
        wireMixerInputs();
    }
    else if (studioActive)
    {
        addDefaultNode();
        addDefaultNode();
        studioChainOrder = {0, 1};
    }
    else
    {
        // With the studio off, its stored effects and connections are erased from the tree itself,
        // not just left unused; on an invalid tree the call does nothing.
        studioEffects.removeAllChildren (nullptr);
        studioTree.getChildWithName (ChainIds::Connections).removeAllChildren (nullptr);
        studioChainOrder.clear();
        buildFrom (effectsTree, prepareNow, false);
    }

    for (auto* effectSwitch : effectSwitches)
        effectSwitch->resolve (effects);
    // Fades are made for one particular effect list. A chain prepared once must renew them in the
    // same locked stretch, or processEffect() would run fades of deleted effects.
    if (prepareNow || prepared.load())
        prepareEffectFades();

    if (analogers.isEmpty())
        driftPump.stopTimer();
    else if (!driftPump.isTimerRunning())
        driftPump.startTimer (chainOptions.driftPumpPeriodMs);

    built.store (true);
}

void MacroChain::buildFrom (const juce::ValueTree& list, bool prepareNow, bool studio)
{
    const auto closers =
        studio ? findCycleClosers (list) : std::vector<bool> (static_cast<size_t> (list.getNumChildren()), false);
    for (int i = 0; i < list.getNumChildren(); ++i)
        buildOne (list.getChild (i), i, prepareNow, closers[static_cast<size_t> (i)]);
}

void MacroChain::addPassThrough (juce::ValueTree& element)
{
    effects.add (new MorphPassThrough (essentials, element));
}

// Adds one effect whatever the element holds, so that effects[i] stays the effect of element i;
// the orders, parents and wrapped indices in the trees rely on that match. A refused element, an
// unknown type, an exception and a null result all leave the list at its old size, and one size
// test further down adds the pass-through for them.
void MacroChain::buildOne (juce::ValueTree element, int index, bool prepareNow, bool forcePassThrough)
{
    buildElement = element;
    const auto numBefore = effects.size();
    const auto typeText = element.getProperty (ChainIds::Type).toString();
    const auto isSingleParallel = typeText == ChainIds::ParallelSingle.toString();
    const auto wrappedIndex = readInt (element, ChainIds::Effect);

    if (forcePassThrough)
    {
        reportFault (describe (index, element) + " would close a cycle of the studio graph; a pass-through stands in");
    }
    else if (isSingleParallel && !juce::isPositiveAndBelow (wrappedIndex, numBefore))
    {
        // The wrapped effect is fetched by index further down, so it has to be built already. For
        // element 3, "Effect" 1 is accepted while 3 or 5 is refused; a missing attribute reads as
        // 0, which element 0 cannot use either.
        reportFault (describe (index, element) + " wraps effect " + juce::String (wrappedIndex) +
                     ", which is not an earlier effect; a pass-through stands in");
        forcePassThrough = true;
    }

    if (!forcePassThrough)
    {
        const auto entry = typeText.isEmpty() ? factories.end() : factories.find (juce::Identifier (typeText));
        if (entry == factories.end())
        {
            reportFault (describe (index, element) + ": unknown effect type; a pass-through stands in");
        }
        else
        {
            auto threw = false;
            try
            {
                entry->second();
            }
            catch (const std::exception& e)
            {
                threw = true;
                reportFault (describe (index, element) + " could not be built (" + juce::String (e.what()) +
                             "); a pass-through stands in");
            }
            catch (...)
            {
                threw = true;
                reportFault (describe (index, element) + " could not be built; a pass-through stands in");
            }

            if (effects.size() == numBefore && !threw)
                reportFault (describe (index, element) + " was not created; a pass-through stands in");
            if (effects.size() > numBefore + 1)
            {
                reportFault (describe (index, element) + " created more than one effect; only the first is kept");
                while (effects.size() > numBefore + 1) // a creator must add exactly one effect
                    effects.removeLast();
            }
        }
    }

    if (effects.size() == numBefore)
        addPassThrough (element);

    auto* effect = effects.getLast();
    if (effect == nullptr)
        return;
    effect->setDeferred (deferred.load());

    // The cast looks at the object rather than the type text, so a pass-through standing in is
    // never wired. wrapped is a bare pointer into effects and is good only until the next build
    // clears the list.
    if (auto* single = dynamic_cast<StudioSingleParallelBuffer*> (effect))
    {
        single->wrapped = effects[wrappedIndex];
        single->wrapped->isOn = true;
    }

    if (prepareNow)
    {
        try
        {
            effect->prepare (processSpec);
        }
        catch (...)
        {
            // An effect that fails to prepare stays in the list, since removing it would shift all
            // later positions.
            reportFault (describe (index, element) + " could not be prepared");
        }
    }

    effect->rebuildAnalogers();
    checkParameterElements (element, index);
}

// Only reports; no tree or effect is changed. Source and macro numbers count from 1: with 8
// macros, 8 becomes index 7 and passes, while 0 and 9 become -1 and 8 and are reported. A source
// number of 0 means none. The subtraction is done in 64 bits so that the smallest int does not
// overflow.
void MacroChain::checkParameterElements (const juce::ValueTree& element, int index)
{
    const auto numMacros = essentials.macros != nullptr ? essentials.macros->size() : 0;

    for (const auto& parameter : element)
    {
        const auto name = parameter.getType().toString();
        const auto analoger = readInt (parameter, ChainIds::Analoger);

        if (analoger != 0 && !juce::isPositiveAndBelow (static_cast<juce::int64> (analoger) - 1, analogers.size()))
            reportFault (describe (index, element) + ": \"" + name + "\" names drift source " +
                         juce::String (analoger) + ", which does not exist; it keeps its stored value");
        if (analoger != 0 && parameter.getNumChildren() == 0)
            reportFault (describe (index, element) + ": \"" + name +
                         "\" has no \"Morph\" values to drift between; it keeps its stored value");
        if (name.startsWith ("bypass") || name.startsWith ("type") || analoger != 0)
            continue;
        if (parameter.getNumChildren() < 2)
            reportFault (describe (index, element) + ": \"" + name + "\" has fewer than two \"Morph\" values");
        if (!juce::isPositiveAndBelow (static_cast<juce::int64> (readInt (parameter, ChainIds::Macro)) - 1, numMacros))
            reportFault (describe (index, element) + ": \"" + name + "\" names macro " +
                         parameter.getProperty (ChainIds::Macro).toString() +
                         ", which does not exist; it keeps its stored value");
    }
}

void MacroChain::addDefaultNode()
{
    auto* node = new StudioNodeEffect (essentials);
    node->setDeferred (deferred.load());
    effects.add (node);
    auto studioEffects = studioTree.getChildWithName (ChainIds::Effects);
    if (studioEffects.isValid())
        studioEffects.appendChild (node->effectTree, nullptr);
}

void MacroChain::wireParallelBranches()
{
    const juce::ScopedLock sl (chainLock);
    for (int i = 0; i < effects.size(); ++i)
    {
        auto* parallel = dynamic_cast<StudioParallelBuffer*> (effects[i]);
        if (parallel == nullptr)
            continue;

        parallel->branches.branchEffects.clear();
        for (auto* candidate : effects)
        {
            // hasProperty() matters in this test: without it an element with no "Parent" would
            // count as a child of effect 0.
            const auto& element = candidate->effectTree;
            if (element.getProperty (ChainIds::Type).toString() == ChainIds::Chain.toString() &&
                element.hasProperty (ChainIds::Parent) && readInt (element, ChainIds::Parent) == i)
                parallel->branches.branchEffects.push_back (candidate);
        }

        if (parallel->branches.branchEffects.size() > static_cast<size_t> (BranchSelector::maxBranches))
            reportFault (describe (i, parallel->effectTree) +
                         " has more than four branches; the extra ones are never heard");
    }
}

void MacroChain::wireMixerInputs()
{
    const juce::ScopedLock sl (chainLock);
    for (int i = 0; i < effects.size(); ++i)
    {
        auto* mixer = dynamic_cast<StudioMixer*> (effects[i]);
        if (mixer == nullptr)
            continue;

        mixer->clearInputs();
        for (auto* candidate : effects)
        {
            // Unlike a parallel node, a mixer takes an element of any type as input, except
            // itself.
            const auto& element = candidate->effectTree;
            if (candidate != mixer && element.hasProperty (ChainIds::Parent) &&
                readInt (element, ChainIds::Parent) == i)
                mixer->addInput (candidate);
        }
    }
}

// Example: effect 0 is a Chain with "ChainOrder" 1 and "Parent" 1, effect 1 is a Mixer. The edges
// are 0 to 1 and 1 to 0. The search goes from 0 to 1, meets 0 on the path and cuts 1; with the
// edges of 1 gone the second round finds nothing, and the result is {false, true}. Only the cut
// node is replaced; 0 is built as usual.
std::vector<bool> MacroChain::findCycleClosers (const juce::ValueTree& list)
{
    const auto n = list.getNumChildren();
    const auto typeOf = [&list] (int i) { return list.getChild (i).getProperty (ChainIds::Type).toString(); };

    // Who processes whom: a chain runs its "ChainOrder", a parallel node its "Chain" children, a
    // mixer its inputs, a single-parallel node the effect it wraps.
    std::vector<std::vector<int>> edges (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        const auto element = list.getChild (i);
        const auto type = typeOf (i);
        if (type == ChainIds::Chain.toString())
        {
            for (const auto member : parseIndexList (element.getProperty (ChainIds::ChainOrder).toString()))
            {
                if (juce::isPositiveAndBelow (member, n))
                    edges[static_cast<size_t> (i)].push_back (member);
                else
                    reportFault (describe (i, element) + ": \"ChainOrder\" names effect " + juce::String (member) +
                                 ", which does not exist; it is skipped");
            }
        }
        else if (type == ChainIds::ParallelSingle.toString())
        {
            // An index out of range is not reported here, as buildOne() reports it when it puts in
            // the pass-through.
            const auto wrapped = readInt (element, ChainIds::Effect);
            if (juce::isPositiveAndBelow (wrapped, n))
                edges[static_cast<size_t> (i)].push_back (wrapped);
        }

        if (element.hasProperty (ChainIds::Parent))
        {
            // These edges mirror wireMixerInputs() and wireParallelBranches(): they must change
            // together, or a cycle could be wired that this search does not see.
            const auto parent = readInt (element, ChainIds::Parent);
            if (parent == i || !juce::isPositiveAndBelow (parent, n))
                continue;
            const auto parentType = typeOf (parent);
            if (parentType == ChainIds::Mixer.toString() ||
                (parentType == ChainIds::Parallel.toString() && type == ChainIds::Chain.toString()))
                edges[static_cast<size_t> (parent)].push_back (i);
        }
    }

    // Depth-first search; a node whose edge leads back into the current path is cut out (it becomes
    // a pass-through, which processes nobody), then the search runs again until no cycle is left.
    std::vector<bool> closers (static_cast<size_t> (n), false);
    // Each round empties the edges of one node that had some, so the loop ends after at most n
    // cuts.
    for (;;)
    {
        std::vector<int> state (static_cast<size_t> (n), 0); // 0 new, 1 on the path, 2 done
        auto cut = -1;

        std::function<void (int)> visit = [&] (int u)
        {
            state[static_cast<size_t> (u)] = 1;
            for (const auto v : edges[static_cast<size_t> (u)])
            {
                if (cut >= 0)
                    return;
                if (state[static_cast<size_t> (v)] == 1)
                {
                    cut = u;
                    return;
                }
                if (state[static_cast<size_t> (v)] == 0)
                    visit (v);
            }
            state[static_cast<size_t> (u)] = 2;
        };

        for (int i = 0; i < n && cut < 0; ++i)
            if (state[static_cast<size_t> (i)] == 0)
                visit (i);

        if (cut < 0)
            return closers;

        closers[static_cast<size_t> (cut)] = true;
        edges[static_cast<size_t> (cut)].clear();
    }
}

//==============================================================================
void MacroChain::linkGroupSwitches (juce::ValueTree pluginViewTree)
{
    const juce::ScopedLock building (buildLock);
    const juce::ScopedLock sl (chainLock);

    for (auto* effect : effects)
        effect->setGroupSwitch (nullptr);

    const auto fxButtons = pluginViewTree.getChildWithName (ChainIds::FxButtons);
    const auto buttons = pluginViewTree.getChildWithName (ChainIds::Buttons);
    const auto numGroupSwitches = essentials.groupSwitches != nullptr ? essentials.groupSwitches->size() : 0;

    // Position i pairs an FxButtons child with group switch i; its group number selects the
    // Buttons children, and button j stands for on-macro index j + 1. If FxButtons child 1 and
    // Buttons child 4 both have group 3, effects with on-macro index 5 get group switch 1. A
    // position beyond the switch list gives nullptr.
    for (int i = 0; i < fxButtons.getNumChildren(); ++i)
    {
        const auto group = readInt (fxButtons.getChild (i), ChainIds::Group);
        auto* groupSwitch =
            juce::isPositiveAndBelow (i, numGroupSwitches) ? essentials.groupSwitches->getUnchecked (i) : nullptr;

        for (int j = 0; j < buttons.getNumChildren(); ++j)
        {
            const auto button = buttons.getChild (j);
            if (!button.hasProperty (ChainIds::Group) || readInt (button, ChainIds::Group) != group)
                continue;

            for (auto* effect : effects)
                if (effect->getOnMacroIndex() == j + 1)
                    effect->setGroupSwitch (groupSwitch);
        }
    }
}

// Effects made later take the stored value in buildOne(); buildLock keeps a build from swapping
// the list between the store and the loop.
void MacroChain::setDeferredUpdates (bool shouldDefer)
{
    const juce::ScopedLock building (buildLock);
    deferred.store (shouldDefer);
    for (auto* effect : effects)
        effect->setDeferred (shouldDefer);
}

// Takes neither lock itself, so the caller must keep process() and builds from running alongside.
// The spec is stored for effects and fades made by later builds, and prepared is set last because
// timerCallback() takes it as leave to rebuild with that spec.
void MacroChain::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const MacroChainEssentials::ScopedChainPrepare preparing (essentials);
    for (auto* effect : effects)
        effect->prepare (processSpec);
    dryWet.prepare (processSpec);
    for (auto* effectSwitch : effectSwitches)
        effectSwitch->prepare (processSpec);
    prepareEffectFades();
    prepared.store (true);
}

// Never waits for the lock: if it is taken, the call returns false with nothing changed, and the
// caller has to try again. After a change of rate the two flags mark each effect's parameters and
// on state for renewal. Existing fades are prepared again, not remade, since the effect list is
// the same.
bool MacroChain::tryPrepareForRate (const juce::dsp::ProcessSpec& spec)
{
    const juce::ScopedTryLock stl (chainLock);
    if (!stl.isLocked())
        return false;

    processSpec = spec;
    for (auto* effect : effects)
    {
        effect->prepare (processSpec);
        MorphableEffect::raiseFlag (effect->parametersPending);
        MorphableEffect::raiseFlag (effect->onStateDirty);
    }
    for (auto* effectSwitch : effectSwitches)
        effectSwitch->prepare (processSpec);
    for (auto& fade : effectFades)
        if (fade != nullptr)
            fade->prepare (processSpec);
    return true;
}

void MacroChain::reset() noexcept
{
    const juce::ScopedTryLock stl (chainLock);
    if (!stl.isLocked())
    {
        // Carried out by the audio thread at its next block (serveResetRequest).
        resetPending.store (true, std::memory_order_release);
        return;
    }
    resetHeld();
}

// Carries out a waiting reset without running a block. If the lock is taken, the flag stays raised
// for the next try.
void MacroChain::serveResetRequest() noexcept
{
    if (!resetPending.load (std::memory_order_acquire))
        return;
    const juce::ScopedTryLock stl (chainLock);
    if (stl.isLocked())
        resetHeld();
}

// The caller must hold chainLock. The flag is lowered before the work, so a reset asked for
// meanwhile stays pending and is not lost.
void MacroChain::resetHeld() noexcept
{
    resetPending.store (false, std::memory_order_release);
    for (auto* effect : effects)
        if (effect != nullptr)
            effect->forgetPastAudio();
    dryWet.reset();
}

void MacroChain::prepareEffectFades()
{
    // Effects in a branch of an EffectSwitch get no fade of their own, so that two fades never act
    // on one effect.
    const auto insideASwitch = [this] (const MorphableEffect* effect)
    {
        for (auto* effectSwitch : effectSwitches)
            for (const auto& branch : effectSwitch->branches)
                if (std::find (branch.begin(), branch.end(), effect) != branch.end())
                    return true;
        return false;
    };

    EffectSwitch::Options fadeOptions;
    fadeOptions.coupling = EffectSwitch::Coupling::ownOnState;

    // One slot per effect, so the effect index also finds its fade; a null slot makes
    // processEffect() call the effect directly.
    effectFades.clear();
    effectFades.resize (static_cast<size_t> (effects.size()));
    for (int i = 0; i < effects.size(); ++i)
    {
        auto* effect = effects[i];
        auto* sw = effect != nullptr ? effect->onSwitch.load() : nullptr;
        if (sw == nullptr || sw->paramID == ChainIds::Bypass.toString() || insideASwitch (effect))
            continue;

        auto fade = std::make_unique<EffectSwitch> (std::vector<std::vector<int>>{{i}}, effects, nullptr, fadeOptions);
        fade->prepare (processSpec);
        effectFades[static_cast<size_t> (i)] = std::move (fade);
    }
}

void MacroChain::processEffect (int index, const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto* effect = getEffect (index);
    auto* fade = juce::isPositiveAndBelow (index, static_cast<int> (effectFades.size()))
                     ? effectFades[static_cast<size_t> (index)].get()
                     : nullptr;
    if (fade != nullptr)
        fade->processSingle (context);
    else if (effect != nullptr)
        effect->process (context);
    else
        return;

    // An effect driven past what a float holds (a document's absurd value) must not hand infinities
    // or NaN on: they become silence, and the effect starts again from a clean state.
    if (silenceNonFinite (context.getOutputBlock()) && effect != nullptr)
        effect->reset();
}

// The chain owns the switch; the returned pointer is for access only. Call this before prepare(),
// which prepares the switches and then leaves their effects without fades of their own.
EffectSwitch* MacroChain::addEffectSwitch (std::vector<std::vector<int>> branches, std::atomic<bool>* presetLoadingFlag,
                                           EffectSwitch::Options options)
{
    return effectSwitches.add (new EffectSwitch (std::move (branches), effects, presetLoadingFlag, options));
}

void MacroChain::timerCallback()
{
    // A build on a host's thread (the constructor's, a prepare's) holds the lock: this tick is
    // skipped, the flags stay raised for the next one.
    const juce::ScopedTryLock building (buildLock);
    if (!building.isLocked())
        return;

    // A rebuild here prepares each effect with processSpec, which is set only once prepare() has
    // run; until then the request stays pending.
    if (deferred.load() && rebuildPending.load() && prepared.load())
    {
        buildChain (true);
        rebuildPending.store (false);
    }

    for (auto* effect : effects)
    {
        if (MorphableEffect::takeFlag (effect->analogersDirty))
            effect->rebuildAnalogers();
        if (MorphableEffect::takeFlag (effect->refreshNeeded))
            effect->refreshAllParameterValues();
    }
}

// The helpers are reached through the effects, which a build deletes, so a tick that meets a build
// does nothing and leaves the requests for the next one.
void MacroChain::serviceDrift()
{
    const juce::ScopedTryLock building (buildLock);
    if (!building.isLocked())
        return;

    for (auto* effect : effects)
        for (auto* helper : effect->analogerHelpers)
            helper->serviceRequest();
}

// Returns false without touching the block when a build or a prepare for a new rate holds
// chainLock; the caller decides what is heard then.
bool MacroChain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const juce::ScopedTryLock stl (chainLock);
    if (!stl.isLocked())
        return false;

    if (resetPending.load (std::memory_order_acquire))
        resetHeld();
    // Drift sources step once per block and before the first effect, so all effects of the block
    // work from the same step.
    for (auto* analoger : analogers)
        analoger->advanceBlock();
    for (int i = 0; i < effects.size(); ++i)
        processEffect (i, context);
    return true;
}
} // namespace orvane
