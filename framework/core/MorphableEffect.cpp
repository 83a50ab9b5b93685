/*
 * Binds parameter elements to macros and interpolates their tables of values at the macro's
 * position. Parameter callbacks only raise flags; the audio thread takes them later and reads
 * bound values straight from the macro, while refreshAllParameterValues writes the same values
 * into the element under effectLock. morphTables and bindings share one index, the position of the
 * parameter element, and parameterNames has to follow the same order. Drifting parameters skip the
 * tables and are read from the element, and updateOnState asks their helpers for new steps.
 */
#include "framework/core/MorphableEffect.h"

#include "framework/identifiers/ChainIds.h"

#include <cmath>
#include <limits>

namespace orvane
{
namespace
{
// Counts a null list as empty, so the range checks below also reject an index into a list that was
// never supplied.
template <typename List> int sizeOf (const List* list) noexcept
{
    return list != nullptr ? list->size() : 0;
}

double toDouble (const juce::var& value)
{
    return static_cast<double> (value);
}

/** A document's number as a float an effect can compute with: past the float range it is held at
    the largest float (1e39 would be infinite, and a morph from it to 1 not a number), NaN is 0. */
float toFiniteFloat (const juce::var& value)
{
    const auto number = toDouble (value);
    if (std::isnan (number))
        return 0.0f;
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    return static_cast<float> (juce::jlimit (-largest, largest, number));
}
} // namespace

MorphableEffect::MorphableEffect (MacroChainEssentials& record, juce::ValueTree& element)
    : effectTree (element), sharedRecord (record)
{
    macros = record.macros;
    switches = record.switches;
    choices = record.choices;
    groupSwitches = record.groupSwitches;
    analogers = record.analogers;
    modulation = &record.modulation;

    // An invalid tree cannot hold properties, so a fresh element takes its place and the morphed
    // values have somewhere to go.
    if (!effectTree.isValid())
        effectTree = juce::ValueTree (ChainIds::Effect);

    // No bindings exist yet, so this reads the attribute as stored; loadMorphTables reads it again
    // once they do.
    onMacroIndex.store (readInt (ChainIds::OnMacro));
    resolveSwitch();
    inverseOn.store (readBool (ChainIds::InverseOn));

    for (const auto& child : effectTree)
        parameterNames.add (child.getType().toString());

    loadMorphTables();
    listenToAll (true);
    // Makes the first updateOnState work out isOn from the switches instead of waiting for a
    // parameter to move.
    raiseFlag (onStateDirty);
}

MorphableEffect::MorphableEffect (MacroChainEssentials& record) : effectTree (ChainIds::Effect), sharedRecord (record)
{
    macros = record.macros;
    switches = record.switches;
    choices = record.choices;
    groupSwitches = record.groupSwitches;
    analogers = record.analogers;
    modulation = &record.modulation;
}

MorphableEffect::~MorphableEffect()
{
    listenToAll (false);
    // The group switch is registered on its own by setGroupSwitch, even for an effect that never
    // called listenToAll, so it is released separately.
    if (auto* group = groupSwitch.load())
        group->removeListener (this);
    numDriftHelpers.store (0);
    analogerHelpers.clear();
}

// Does nothing when the state already matches, so an effect built without listeners can be
// destroyed through the same path. The lists hold different parameter types, hence the generic
// lambda.
void MorphableEffect::listenToAll (bool shouldListen)
{
    if (shouldListen == listening)
        return;
    listening = shouldListen;

    auto apply = [this, shouldListen] (auto* list)
    {
        if (list == nullptr)
            return;
        for (auto* parameter : *list)
        {
            if (parameter == nullptr)
                continue;
            if (shouldListen)
                parameter->addListener (this);
            else
                parameter->removeListener (this);
        }
    };

    apply (macros);
    apply (switches);
    apply (choices);
    apply (groupSwitches);
}

void MorphableEffect::resolveSwitch()
{
    // The document counts from 1: an index of 1 selects the first switch, while 0 becomes -1 and
    // resolves to no switch.
    const auto index = static_cast<juce::int64> (onMacroIndex.load()) - 1; // no overflow at the lowest int
    onSwitch.store (juce::isPositiveAndBelow (index, sizeOf (switches)) ? switches->getUnchecked (static_cast<int> (index)) : nullptr);
}

void MorphableEffect::loadMorphTables()
{
    const auto numChildren = effectTree.getNumChildren();
    // Both vectors are replaced together, one entry per child, even for a child without values:
    // its empty table makes morphedValueAt fall back to the stored attribute.
    morphTables.assign (static_cast<size_t> (numChildren), {});
    bindings.assign (static_cast<size_t> (numChildren), {});

    for (int i = 0; i < numChildren; ++i)
    {
        const auto child = effectTree.getChild (i);
        auto& table = morphTables[static_cast<size_t> (i)];
        for (const auto& morph : child)
            table.push_back (toFiniteFloat (morph.getProperty (ChainIds::Val)));

        auto& binding = bindings[static_cast<size_t> (i)];
        binding.attribute = child.getType();
        // 1-based in the document; the lowest int stays as it is rather than overflow.
        const auto macro = static_cast<int> (child.getProperty (ChainIds::Macro));
        binding.macroIndex = macro > std::numeric_limits<int>::min() ? macro - 1 : macro;
        binding.analogerIndex = static_cast<int> (child.getProperty (ChainIds::Analoger));
        const auto& name = binding.attribute.toString();
        // The comparison is case-sensitive. These parameters keep the attribute the document gave
        // them, because refreshAllParameterValues skips them and liveBindingOf rejects them.
        binding.morphable = !(name.startsWith ("bypass") || name.startsWith ("type"));
    }

    // Has to follow the loop, since it computes the values through the tables and bindings just
    // filled.
    refreshAllParameterValues();

    onMacroIndex.store (readInt (ChainIds::OnMacro));
    resolveSwitch();
    inverseOn.store (readBool (ChainIds::InverseOn));
    effectType = effectTree.getProperty (ChainIds::Type).toString();
}

//==============================================================================
void MorphableEffect::parameterValueChanged (int, float)
{
    // JUCE holds the parameter's listener lock while this runs, and the audio thread takes the same
    // lock when the host automates that parameter: only flags are raised here, on every thread. The
    // effect reads the new values at its next block (from the macros), and the chain's timer writes
    // them into the element.
    raiseFlag (refreshNeeded);
    if (!deferred.load())
        raiseFlag (parametersPending);
    raiseFlag (onStateDirty);
}

// Does no range check: the index must be a valid position in bindings, which the callers establish
// first.
float MorphableEffect::storedValue (int parameterIndex) const
{
    return toFiniteFloat (effectTree.getProperty (bindings[static_cast<size_t> (parameterIndex)].attribute));
}

float MorphableEffect::morphedValueAt (int parameterIndex, bool modulated) const
{
    const auto& binding = bindings[static_cast<size_t> (parameterIndex)];
    // A drifting parameter's current value lives in the element, so neither the table nor the
    // macro is consulted.
    if (binding.analogerIndex != 0)
        return storedValue (parameterIndex);

    const auto& table = morphTables[static_cast<size_t> (parameterIndex)];
    const auto n = static_cast<int> (table.size());
    if (n == 0 || !juce::isPositiveAndBelow (binding.macroIndex, sizeOf (macros)))
        return storedValue (parameterIndex);
    if (n == 1)
        return table.front();

    auto* macro = macros->getUnchecked (binding.macroIndex);
    if (macro == nullptr)
        return storedValue (parameterIndex);

    auto x = macro->get();
    if (modulated && modulation != nullptr)
        x = modulation->getModulatedValue (binding.macroIndex, x);

    // Modulation can push the position outside 0..1, so it is limited here, after the shift. A NaN
    // fails every comparison and would otherwise carry through into the result.
    if (!(x >= 0.0f)) // negative or NaN
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;

    // The n values sit evenly over 0..1, w apart, and k is the upper end of the segment holding x.
    // With the values 10, 20, 40 and x = 0.75, w is 0.5 and k stops at 2; the share is (0.75 -
    // 0.5) / 0.5 = 0.5 and the result 20 + 0.5 x 20 = 30. The bound n - 1 keeps x = 1 in the last
    // segment despite rounding.
    const auto w = 1.0f / static_cast<float> (n - 1);
    auto k = 1;
    while (k < n - 1 && x > static_cast<float> (k) * w)
        ++k;

    const auto lower = table[static_cast<size_t> (k - 1)];
    const auto upper = table[static_cast<size_t> (k)];
    const auto share = (x - static_cast<float> (k - 1) * w) / w;
    const auto value = lower + share * (upper - lower);
    if (std::isfinite (value))
        return value;
    // Points near the ends of the float range: their difference overflows a float, not a double.
    return static_cast<float> (lower + static_cast<double> (share) * (static_cast<double> (upper) - lower));
}

float MorphableEffect::getMorphedValue (juce::StringRef name, bool modulated) const
{
    // The position in parameterNames doubles as the index into bindings. When two elements differ
    // only in case, the first one is found.
    const auto index = parameterNames.indexOf (name, true);
    if (juce::isPositiveAndBelow (index, static_cast<int> (bindings.size())))
        return morphedValueAt (index, modulated);

    // Not a bound parameter: the attribute of that name as stored (compared exactly).
    for (int i = 0; i < effectTree.getNumProperties(); ++i)
        if (effectTree.getPropertyName (i).toString() == name)
            return static_cast<float> (toDouble (effectTree.getProperty (effectTree.getPropertyName (i))));
    return 0.0f;
}

void MorphableEffect::refreshAllParameterValues()
{
    {
        const EngineLock::ScopedLockType sl (effectLock);
        for (int i = 0; i < static_cast<int> (bindings.size()); ++i)
        {
            const auto& binding = bindings[static_cast<size_t> (i)];
            if (!binding.morphable)
                continue;
            // A drifting parameter gets its own stored value back, so a refresh doesn't replace
            // the drift with a morphed value. A missing attribute is written as 0.
            effectTree.setProperty (binding.attribute, morphedValueAt (i, false), nullptr);
        }
    }
    // Raised after the lock is released, so that the read it prompts on the audio thread doesn't
    // fail on this very hold.
    raiseFlag (parametersPending);
}

// Holds effectLock throughout, because updateOnState walks the same helper list under a try of
// that lock. The count is 0 while the list is being rebuilt, which lets the audio thread skip it
// without trying the lock.
void MorphableEffect::rebuildAnalogers()
{
    const EngineLock::ScopedLockType sl (effectLock);
    analogerHelpers.clear();
    numDriftHelpers.store (0);

    for (int i = 0; i < effectTree.getNumChildren(); ++i)
    {
        const auto child = effectTree.getChild (i);
        const auto index = static_cast<int> (child.getProperty (ChainIds::Analoger));
        // Keeps the binding in step with the element, so that morphedValueAt switches between the
        // stored value and the table as drift is added or removed.
        if (juce::isPositiveAndBelow (i, static_cast<int> (bindings.size())))
            bindings[static_cast<size_t> (i)].analogerIndex = index;
        if (index == 0)
            continue;

        // An index outside the list still gets a helper, with a null source; updateOnState checks
        // for that before asking the source about its step.
        Analoger* source = juce::isPositiveAndBelow (static_cast<juce::int64> (index) - 1, sizeOf (analogers))
                               ? (*analogers)[index - 1]
                               : nullptr;
        analogerHelpers.add (new AnalogerHelper (source, child, &effectLock));
    }
    numDriftHelpers.store (analogerHelpers.size());
}

void MorphableEffect::setGroupSwitch (juce::AudioParameterBool* newGroupSwitch)
{
    // The old switch is released before the new one is registered, so passing the same switch
    // again leaves the effect listening to it once.
    if (auto* previous = groupSwitch.exchange (newGroupSwitch))
        previous->removeListener (this);
    if (newGroupSwitch != nullptr)
        newGroupSwitch->addListener (this);
    raiseFlag (onStateDirty);
}

bool MorphableEffect::switchesWantOn() const noexcept
{
    auto* sw = onSwitch.load();
    if (sw == nullptr)
        return false;
    // This switch means on whatever its own value, and neither the inversion nor the group switch
    // applies to it.
    if (sw->paramID == ChainIds::Bypass.toString())
        return true;

    auto on = sw->get();
    if (inverseOn.load())
        on = !on;
    // Applied after the inversion, so the group switch itself is never inverted: a switch that is
    // off with inverseOn set still needs its group on.
    if (auto* group = groupSwitch.load())
        on = on && group->get();
    return on;
}

void MorphableEffect::holdOn (bool shouldHold) noexcept
{
    // A repeated call with the same value raises nothing, so it can be made at every block without
    // forcing a new on-state.
    if (heldOn == shouldHold)
        return;
    heldOn = shouldHold;
    raiseFlag (onStateDirty);
}

void MorphableEffect::updateOnState()
{
    if (takeFlag (onStateDirty))
    {
        const auto index = static_cast<juce::int64> (onMacroIndex.load()) - 1;
        if (!juce::isPositiveAndBelow (index, sizeOf (switches)))
        {
            onSwitch.store (nullptr);
        }
        else if (auto* sw = switches->getUnchecked (static_cast<int> (index)))
        {
            onSwitch.store (sw);
            const auto wasOn = isOn;

            // The hold counts as being on. A switch that goes off and on again while held leaves
            // isOn true throughout, so no restart happens and the sound in the effect carries on.
            isOn = switchesWantOn() || heldOn;

            if (isOn && !wasOn)
            {
                if (switchOnRestart == SwitchOnRestart::prepare)
                    prepare (spec);
                else
                    reset();
            }
        }
        else
        {
            onSwitch.store (nullptr);
        }
    }

    if (sizeOf (analogers) == 0 || numDriftHelpers.load() == 0)
        return;

    // The helper list is rebuilt on the message thread under effectLock; skip a block rather than wait.
    const EngineLock::ScopedTryLockType stl (effectLock);
    if (!stl.isLocked())
        return;

    // With analogerPeriod, a helper is asked only when its source is at a step, and one without a
    // source is not asked; with another clock each helper that can step is asked at every call.
    const auto paced = sharedRecord.driftClock == DriftClock::analogerPeriod;
    for (auto* helper : analogerHelpers)
    {
        if (!paced || (helper->analoger != nullptr && helper->analoger->isAtStep()))
            if (helper->canStep())
                helper->requestStep();
        // Checked whether or not a step was just requested, since a step asked for at an earlier
        // block may have finished by now. The new value is read at a later updateParameters.
        if (takeFlag (helper->stepDone))
            raiseFlag (parametersPending);
    }
}

//==============================================================================
int MorphableEffect::liveBindingOf (const juce::Identifier& attribute) const noexcept
{
    for (size_t i = 0; i < bindings.size(); ++i)
    {
        const auto& binding = bindings[i];
        if (binding.attribute != attribute)
            continue;
        // These are the cases in which morphedValueAt would return the stored attribute. Answering
        // -1 lets the read methods take that attribute in its own type, keeping text and double
        // precision instead of passing through a float.
        if (!binding.morphable || binding.analogerIndex != 0 || morphTables[i].empty() ||
            !juce::isPositiveAndBelow (binding.macroIndex, sizeOf (macros)) ||
            macros->getUnchecked (binding.macroIndex) == nullptr)
            return -1;
        return static_cast<int> (i);
    }
    return -1;
}

double MorphableEffect::readDouble (const juce::Identifier& attribute) const
{
    // Unmodulated, so that it agrees with what refreshAllParameterValues writes into the element.
    if (const auto live = liveBindingOf (attribute); live >= 0)
        return morphedValueAt (live, false);
    return toDouble (effectTree.getProperty (attribute));
}

float MorphableEffect::readFloat (const juce::Identifier& attribute) const
{
    return static_cast<float> (readDouble (attribute));
}

int MorphableEffect::readInt (const juce::Identifier& attribute) const
{
    // Limited before the cast, because converting a double outside the int range is undefined: a
    // morphed 1e12 reads as 2147483647.
    if (liveBindingOf (attribute) >= 0)
        return static_cast<int> (juce::jlimit (-2147483648.0, 2147483647.0, readDouble (attribute)));
    const auto& value = effectTree.getProperty (attribute);
    if (value.isString())
        return value.toString().getIntValue();
    // An infinite or NaN number reads as 0, while a finite one beyond the int range is held at the
    // nearest end.
    const auto number = static_cast<double> (value);
    if (!std::isfinite (number))
        return 0;
    return static_cast<int> (juce::jlimit (-2147483648.0, 2147483647.0, number));
}

bool MorphableEffect::readBool (const juce::Identifier& attribute) const
{
    // A morphed flag is on as soon as it leaves 0: with the values 0 and 1, a macro at 0.01
    // already reads as true.
    if (liveBindingOf (attribute) >= 0)
        return readDouble (attribute) != 0.0;
    return static_cast<bool> (effectTree.getProperty (attribute));
}
} // namespace orvane
