/*
 * Turns the "Mods" tree into a table of routes that the audio thread reads without waiting, and
 * uses it to shift a macro position by a wavetable entry. Tree callbacks lead to publishRoutes,
 * which fills a spare slot under lock and swaps it into the middle. getModulatedValue picks that
 * slot up through readRoutes, finds the macro's route and reads its oscillator at the shared
 * phase. The hand-over relies on a single reader, because front is changed without a lock.
 */
#include "framework/core/ModulationManager.h"

#include "framework/identifiers/ChainIds.h"

#include <algorithm>

namespace orvane
{
float ModulationOscillator::lookup (float phaseValue) const noexcept
{
    const EngineLock::ScopedTryLockType stl (tableLock);
    if (!stl.isLocked())
        return lastEntry.load (std::memory_order_relaxed); // a writer holds the table: the last read stands

    if (wavetable.empty())
        return 0.0f;

    if (!(phaseValue >= 0.0f)) // negative or NaN phase reads the first entry
        phaseValue = 0.0f;

    const auto last = wavetable.size() - 1;
    // Truncates to an entry without interpolating: with 5 entries, phase 0.6 gives 4 x 0.6 = 2.4,
    // so entry 2, and a phase of 1 or more reads entry 4.
    const auto index = std::min (last, static_cast<size_t> (static_cast<float> (last) * std::min (phaseValue, 1.0f)));
    const auto entry = wavetable[index];
    lastEntry.store (entry, std::memory_order_relaxed);
    return entry;
}

ModulationManager::ModulationManager() : mods (ChainIds::Mods)
{
    mods.addListener (this);
}

ModulationManager::~ModulationManager()
{
    mods.removeListener (this);
}

void ModulationManager::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    rebuildTargets();
}

void ModulationManager::rebuildTargets()
{
    {
        const EngineLock::ScopedLockType sl (lock);
        targetedMacros.clear();
        for (const auto& mod : mods)
            targetedMacros.push_back (static_cast<int> (mod.getProperty (ChainIds::Macro)) - 1);
    }
    publishRoutes();
    changed.store (true);
}

void ModulationManager::publishRoutes()
{
    const EngineLock::ScopedLockType sl (lock);
    auto& routes = slots[static_cast<size_t> (back)];
    routes.clear();
    for (const auto macroIndex : targetedMacros)
    {
        // Two children naming the same macro put it in targetedMacros twice; the repeat is skipped
        // so that one route per macro remains.
        const auto known = std::any_of (routes.begin(), routes.end(),
                                        [macroIndex] (const Route& r) { return r.macroIndex == macroIndex; });
        if (known)
            continue;
        for (const auto& mod : mods)
        {
            if (static_cast<int> (mod.getProperty (ChainIds::Macro)) != macroIndex + 1)
                continue;
            Route route;
            route.macroIndex = macroIndex;
            route.amount = static_cast<float> (static_cast<double> (mod.getProperty (ChainIds::amount)));
            route.bipolar = static_cast<bool> (mod.getProperty (ChainIds::bipolar));
            route.oscillatorIndex = static_cast<int> (mod.getProperty (ChainIds::LFO)) - 1;
            routes.push_back (route);
            break;
        }
    }
    // Hands over the filled slot and takes back whichever was in the middle, so back, middle and
    // front stay three different indices. From the initial 0, 1 and 2, middle becomes 4 (slot 0
    // with freshBit) and back becomes 1.
    back = middle.exchange (back | freshBit) & indexMask;
}

const ModulationManager::Routes& ModulationManager::readRoutes() noexcept
{
    if ((middle.load() & freshBit) != 0)
        front = middle.exchange (front) & indexMask;
    return slots[static_cast<size_t> (front)];
}

float ModulationManager::getModulatedValue (int macroIndex, float x) noexcept
{
    const auto& routes = readRoutes();
    const auto found = std::find_if (routes.begin(), routes.end(),
                                     [macroIndex] (const Route& r) { return r.macroIndex == macroIndex; });
    if (found == routes.end())
        return x;

    const auto amount = found->amount;
    auto c = x + amount;

    if (found->bipolar)
    {
        x = juce::jlimit (0.0f, 1.0f, x - amount * 0.5f);
        c = juce::jlimit (0.0f, 1.0f, c - amount * 0.5f);
    }

    const auto lfoIndex = found->oscillatorIndex;
    if (lfos == nullptr || !juce::isPositiveAndBelow (lfoIndex, lfos->size()) || (*lfos)[lfoIndex] == nullptr)
        return x;

    auto* oscillator = (*lfos)[lfoIndex];
    const auto e = oscillator->lookup (phase.load (std::memory_order_relaxed));
    // An entry of 1 gives x and an entry of 0 gives c. Bipolar at x 0.5 with amount 0.4 has the
    // ends 0.3 and 0.7, so an entry of 0.25 gives 0.3 + 0.75 x 0.4 = 0.6.
    const auto result = x + (1.0f - e) * (c - x);
    oscillator->displayValue.store (result);
    return result;
}
} // namespace orvane
