#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <vector>

namespace orvane
{
/** A modulation oscillator of the chain: a wavetable read at a phase, and the last modulated
    macro position it produced (for display). The chain engine carries a list of them; nothing in
    the shipped products creates one. */
struct ModulationOscillator
{
    /** The table entry at (size - 1) x phase, truncated; 0 for an empty table. Any thread. */
    float lookup (float phase) const;

    std::vector<float> wavetable;
    juce::CriticalSection tableLock;
    std::atomic<float> displayValue{0.0f};
};

/** Moves a macro's position by a modulation oscillator before the morph lookup. Listens to the
    chain's "Mods" tree: each "Mod" child names a macro ("Macro", 1-based), an oscillator ("LFO",
    1-based), an "amount" and whether it is "bipolar". */
class ModulationManager : public juce::ValueTree::Listener
{
public:
    ModulationManager();
    ~ModulationManager() override;

    /** Points the manager at the chain's oscillator list (may be null). Message thread. */
    void setOscillators (juce::OwnedArray<ModulationOscillator>* oscillators) noexcept { lfos = oscillators; }

    /** The position to use for macro macroIndex (0-based) at position x (0..1). Returns x when no
        "Mod" names the macro or its oscillator does not resolve. Audio thread allowed. */
    float getModulatedValue (int macroIndex, float x);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    std::atomic<bool> changed{false};
    juce::ValueTree mods;
    float phase = 0.0f;
    juce::OwnedArray<ModulationOscillator>* lfos = nullptr;
    juce::CriticalSection lock;
    std::vector<int> targetedMacros;

private:
    void rebuildTargets();

    JUCE_DECLARE_NON_COPYABLE (ModulationManager)
};
} // namespace orvane
