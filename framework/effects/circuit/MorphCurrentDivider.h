#pragma once

#include "framework/effects/circuit/DividerCircuit.h"

namespace orvane
{
/** The current form of the divider: R1 and R2 in parallel fed by an ideal current source (the
    sample taken as amperes); the output is the current through R1: -R2 / (R1 + R2) times the input. */
struct CurrentDivision
{
    template <typename Port1, typename Port2> using Junction = wdft::WDFParallelT<float, Port1, Port2>;
    template <typename Port> using Source = wdft::IdealCurrentSourceT<float, Port>;

    template <typename SourceType> static void drive (SourceType& source, float x) noexcept { source.setCurrent (x); }
    static float output (const wdft::ResistorT<float>& r1, const wdft::ResistorT<float>&) noexcept
    {
        return wdft::current (r1);
    }
};

using CurrentDividerCircuit = DividerCircuit<CurrentDivision>;

/** Type "CurrentDivider": "R1" and "R2" in ohms (limited to 1 milliohm .. 1 gigaohm), and "mix". */
struct MorphCurrentDivider final : public MorphDividerEffect<CurrentDividerCircuit>
{
    MorphCurrentDivider (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
