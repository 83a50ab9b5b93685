#pragma once

#include "framework/effects/circuit/MorphVoltageDivider.h"

namespace orvane
{
/** Two resistors in parallel fed by an ideal current source (the sample taken as amperes); the
    output is the current through R1: -R2 / (R1 + R2) times the input. */
class CurrentDividerCircuit
{
public:
    CurrentDividerCircuit() = default;

    /** Sets both resistances in ohms; unchanged values cost nothing. */
    void setResistances (double r1Ohms, double r2Ohms)
    {
        r1.setResistanceValue (r1Ohms);
        r2.setResistanceValue (r2Ohms);
    }

    float processSample (float x) noexcept
    {
        source.setCurrent (x);
        source.incident (inverter.reflected());
        inverter.incident (source.reflected());
        return wdft::current (r1);
    }

private:
    wdft::ResistorT<float> r1{10000.0}, r2{10000.0};
    wdft::WDFParallelT<float, decltype (r1), decltype (r2)> parallel{r1, r2};
    wdft::PolarityInverterT<float, decltype (parallel)> inverter{parallel};
    wdft::IdealCurrentSourceT<float, decltype (inverter)> source{inverter};
};

/** Type "CurrentDivider": "R1" and "R2" in ohms (limited to 1 milliohm .. 1 gigaohm), and "mix". */
struct MorphCurrentDivider final : public MorphCircuitEffect
{
    MorphCurrentDivider (MacroChainEssentials& essentials, juce::ValueTree& element);

    CurrentDividerCircuit circuits[numCircuits];
    std::atomic<float> r1{10000.0f}, r2{10000.0f};

private:
    void prepareCircuits (double) override {}
    void resetCircuits() noexcept override {}
    void readParameters() override;
    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override;
};
} // namespace orvane
