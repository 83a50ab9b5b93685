#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/wdf/Wdf.h"

#include <atomic>

namespace orvane
{
/** Two resistors in series across an ideal voltage source; the output is the voltage across R2:
    R2 / (R1 + R2) times the input, in phase. */
class VoltageDividerCircuit
{
public:
    VoltageDividerCircuit() = default;

    /** Sets both resistances in ohms; unchanged values cost nothing. */
    void setResistances (double r1Ohms, double r2Ohms)
    {
        r1.setResistanceValue (r1Ohms);
        r2.setResistanceValue (r2Ohms);
    }

    float processSample (float x) noexcept
    {
        source.setVoltage (x);
        source.incident (inverter.reflected());
        inverter.incident (source.reflected());
        return wdft::voltage (r2);
    }

private:
    wdft::ResistorT<float> r1{10000.0}, r2{10000.0};
    wdft::WDFSeriesT<float, decltype (r1), decltype (r2)> series{r1, r2};
    wdft::PolarityInverterT<float, decltype (series)> inverter{series};
    wdft::IdealVoltageSourceT<float, decltype (inverter)> source{inverter};
};

/** Type "VoltageDivider": "R1" and "R2" in ohms (limited to 1 milliohm .. 1 gigaohm), and "mix". */
struct MorphVoltageDivider final : public MorphCircuitEffect
{
    MorphVoltageDivider (MacroChainEssentials& essentials, juce::ValueTree& element);

    VoltageDividerCircuit circuits[numCircuits];
    std::atomic<float> r1{10000.0f}, r2{10000.0f};

private:
    void prepareCircuits (double) override {}
    void resetCircuits() noexcept override {}
    void readParameters() override;
    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override;
};

/** The resistance range both dividers accept, in ohms. */
namespace divider
{
constexpr float minimumOhms = 1.0e-3f, maximumOhms = 1.0e9f;
}
} // namespace orvane
