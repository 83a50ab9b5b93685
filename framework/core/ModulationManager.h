#pragma once

#include "framework/core/EngineLock.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <vector>

namespace orvane
{
/** A modulation oscillator of the chain: a wavetable read at a phase, and the last modulated
    macro position it produced (for display). The chain engine carries a list of them; nothing in
    the shipped products creates one.

    A thread that writes the wavetable while the audio thread may read it holds tableLock (enter);
    the audio thread only tries it (lookup). */
struct ModulationOscillator
{
    /** The table entry at (size - 1) x phase, truncated; 0 for an empty table. While another
        thread holds tableLock, the entry the last lookup read. Any thread; never waits. */
    float lookup (float phase) const noexcept;

    std::vector<float> wavetable;
    EngineLock tableLock;
    std::atomic<float> displayValue{0.0f};

private:
    mutable std::atomic<float> lastEntry{0.0f};
};

/** Moves a macro's position by a modulation oscillator before the morph lookup. Listens to the
    chain's "Mods" tree: each "Mod" child names a macro ("Macro", 1-based), an oscillator ("LFO",
    1-based), an "amount" and whether it is "bipolar".

    The tree is read only on the thread that changes it: every change rebuilds a table of routes
    (for each targeted macro, the values of the first "Mod" naming it), published to the reader
    without a lock (a triple buffer), so getModulatedValue never waits, allocates or reads the tree. */
class ModulationManager : public juce::ValueTree::Listener
{
public:
    ModulationManager();
    ~ModulationManager() override;

    /** Points the manager at the chain's oscillator list (may be null). Message thread. */
    void setOscillators (juce::OwnedArray<ModulationOscillator>* oscillators) noexcept { lfos = oscillators; }

    /** The position to use for macro macroIndex (0-based) at position x (0..1). Returns x when no
        "Mod" names the macro or its oscillator does not resolve. One reader thread (the audio
        thread); never waits, never allocates. */
    float getModulatedValue (int macroIndex, float x) noexcept;

    /** Rebuilds the targeted macros and the routes. */
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    /** A "Mod" added, removed or moved changes which one names a macro first: the routes are
        rebuilt (the targeted macros are not). */
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { publishRoutes(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { publishRoutes(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { publishRoutes(); }
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override { publishRoutes(); }

    std::atomic<bool> changed{false};
    juce::ValueTree mods;
    std::atomic<float> phase{0.0f};
    juce::OwnedArray<ModulationOscillator>* lfos = nullptr;
    EngineLock lock; // guards targetedMacros and the routes' writer side; the reader never takes it
    std::vector<int> targetedMacros;

private:
    /** What the reader needs of the first "Mod" naming a targeted macro. */
    struct Route
    {
        int macroIndex = -1; // 0-based
        float amount = 0.0f;
        bool bipolar = false;
        int oscillatorIndex = -1; // 0-based
    };
    using Routes = std::vector<Route>;

    void rebuildTargets();
    void publishRoutes();
    const Routes& readRoutes() noexcept;

    // Triple buffer: the writer fills slots[back] under lock, then swaps it with the middle slot;
    // the reader takes the middle slot when it is fresh.
    static constexpr int freshBit = 4, indexMask = 3;
    std::array<Routes, 3> slots;
    int back = 0, front = 2;
    std::atomic<int> middle{1};

    JUCE_DECLARE_NON_COPYABLE (ModulationManager)
};
} // namespace orvane
