#pragma once

#include "framework/effects/circuit/DividerCircuit.h"

namespace orvane
{
/** The voltage form of the divider: R1 and R2 in series across an ideal voltage source; the output
    is the voltage across R2: R2 / (R1 + R2) times the input, in phase. */
struct VoltageDivision
{
    template <typename Port1, typename Port2> using Junction = wdft::WDFSeriesT<float, Port1, Port2>;
    template <typename Port> using Source = wdft::IdealVoltageSourceT<float, Port>;

    template <typename SourceType> static void drive (SourceType& source, float x) noexcept { source.setVoltage (x); }
    static float output (const wdft::ResistorT<float>&, const wdft::ResistorT<float>& r2) noexcept
    {
        return wdft::voltage (r2);
    }
};

using VoltageDividerCircuit = DividerCircuit<VoltageDivision>;

/** Type "VoltageDivider": "R1" and "R2" in ohms (limited to 1 milliohm .. 1 gigaohm), and "mix". */
struct MorphVoltageDivider final : public MorphDividerEffect<VoltageDividerCircuit>
{
    MorphVoltageDivider (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
