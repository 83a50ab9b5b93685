#include "framework/core/ModulationManager.h"

#include "framework/identifiers/ChainIds.h"

#include <algorithm>

namespace orvane
{
float ModulationOscillator::lookup (float phaseValue) const
{
    const juce::ScopedLock sl (tableLock);
    if (wavetable.empty())
        return 0.0f;

    if (!(phaseValue >= 0.0f)) // negative or NaN phase reads the first entry
        phaseValue = 0.0f;

    const auto last = wavetable.size() - 1;
    const auto index = std::min (last, static_cast<size_t> (static_cast<float> (last) * std::min (phaseValue, 1.0f)));
    return wavetable[index];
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
    const juce::ScopedLock sl (lock);
    targetedMacros.clear();
    for (const auto& mod : mods)
        targetedMacros.push_back (static_cast<int> (mod.getProperty (ChainIds::Macro)) - 1);
    changed.store (true);
}

float ModulationManager::getModulatedValue (int macroIndex, float x)
{
    {
        const juce::ScopedLock sl (lock);
        if (std::find (targetedMacros.begin(), targetedMacros.end(), macroIndex) == targetedMacros.end())
            return x;
    }

    juce::ValueTree mod;
    for (const auto& child : mods)
    {
        if (static_cast<int> (child.getProperty (ChainIds::Macro)) == macroIndex + 1)
        {
            mod = child;
            break;
        }
    }

    if (!mod.isValid())
        return x;

    const auto amount = static_cast<float> (static_cast<double> (mod.getProperty (ChainIds::amount)));
    auto c = x + amount;

    if (static_cast<bool> (mod.getProperty (ChainIds::bipolar)))
    {
        x = juce::jlimit (0.0f, 1.0f, x - amount * 0.5f);
        c = juce::jlimit (0.0f, 1.0f, c - amount * 0.5f);
    }

    const auto lfoIndex = static_cast<int> (mod.getProperty (ChainIds::LFO)) - 1;
    if (lfos == nullptr || !juce::isPositiveAndBelow (lfoIndex, lfos->size()) || (*lfos)[lfoIndex] == nullptr)
        return x;

    auto* oscillator = (*lfos)[lfoIndex];
    const auto e = oscillator->lookup (phase);
    const auto result = x + (1.0f - e) * (c - x);
    oscillator->displayValue.store (result);
    return result;
}
} // namespace orvane
