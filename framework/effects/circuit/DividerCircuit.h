#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/wdf/Wdf.h"
#include "framework/identifiers/ChainIds.h"

#include <atomic>

namespace orvane
{
/** The resistance range both dividers accept, in ohms. */
namespace divider
{
constexpr float minimumOhms = 1.0e-3f, maximumOhms = 1.0e9f;
}

/** Two resistors R1 and R2 joined by an adaptor, behind a polarity inverter, driven by an ideal
    source at the root. Form says how: its Junction<R1, R2> adaptor, its Source<Port> root, drive
    (source, x) feeding one input sample to the source, and output (r1, r2) reading the result. */
template <typename Form> class DividerCircuit
{
public:
    DividerCircuit() = default;

    /** Sets both resistances in ohms; unchanged values cost nothing. */
    void setResistances (double r1Ohms, double r2Ohms)
    {
        r1.setResistanceValue (r1Ohms);
        r2.setResistanceValue (r2Ohms);
    }

    float processSample (float x) noexcept
    {
        Form::drive (source, x);
        source.incident (inverter.reflected());
        inverter.incident (source.reflected());
        return Form::output (r1, r2);
    }

private:
    using Resistor = wdft::ResistorT<float>;
    using Junction = typename Form::template Junction<Resistor, Resistor>;

    Resistor r1{10000.0}, r2{10000.0};
    Junction junction{r1, r2};
    wdft::PolarityInverterT<float, Junction> inverter{junction};
    typename Form::template Source<decltype (inverter)> source{inverter};
};

/** The effect frame both dividers share: "R1" and "R2" in ohms (limited to divider::minimumOhms ..
    divider::maximumOhms; a value that is not finite keeps the previous one) set every circuit once
    per chunk. */
template <typename Circuit> struct MorphDividerEffect : public MorphCircuitArrayEffect<Circuit>
{
    using MorphCircuitArrayEffect<Circuit>::MorphCircuitArrayEffect;

    std::atomic<float> r1{10000.0f}, r2{10000.0f};

private:
    void readParameters() override
    {
        r1.store (
            this->limited (this->readDouble (ChainIds::R1), divider::minimumOhms, divider::maximumOhms, r1.load()));
        r2.store (
            this->limited (this->readDouble (ChainIds::R2), divider::minimumOhms, divider::maximumOhms, r2.load()));
    }

    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override
    {
        const auto first = static_cast<double> (r1.load()), second = static_cast<double> (r2.load());
        this->runCircuits (block, [first, second] (Circuit& circuit) { circuit.setResistances (first, second); });
    }
};
} // namespace orvane
