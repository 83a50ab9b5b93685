#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/wdf/Wdf.h"

namespace orvane
{
/** The unity-gain Sallen-Key low-pass with a non-ideal amplifier. Inside its four-port junction
    (nodes G, A, B, OUT and INT): port 0 faces up (A to G), port 1 is C1 (OUT to A), port 2 is R2
    (B to A), port 3 is C2 (B to G); the amplifier is 1 Gohm between B and OUT, a source from G to
    INT of 100 (V(B) - V(OUT)), and -0.1 ohm between INT and OUT. */
struct SallenKeyLPF
{
    struct ImpedanceCalc
    {
        /** R0 = N / D in closed form, then the R-type matrix of the junction with (R0, a, b, c). */
        static bool calcImpedance (wdft::PortResistances<4>& resistances, wdft::ScatteringMatrix<4>& scattering);
    };

    /** The junction solved numerically, for checks of the closed form: the resistance it presents
        at port 0, and its matrix for the given resistances. */
    static bool computeResistanceSeenAtUpPort (const wdft::PortResistances<4>& r, double& resistance) noexcept;
    static bool computeScattering (const wdft::PortResistances<4>& r, wdft::ScatteringMatrix<4>& s) noexcept;
};

/** One channel of the Sallen-Key low-pass: the junction (C1 220 nF, R2, C2 1 nF / 2.2) in series
    with R1, driven by an ideal voltage source. C1 C2 = 1e-16 F^2, so R1 R2 sets the cut-off. */
struct SallenKeyCircuit
{
    SallenKeyCircuit() = default;

    /** Sets the capacitors' sample rate and clears them. */
    void prepare (double sampleRate)
    {
        C1.prepare (sampleRate);
        C2.prepare (sampleRate);
    }

    void reset() noexcept
    {
        C1.reset();
        C2.reset();
    }

    /** Cut-off mapping: g = 1 / (2 pi f 1e-8 F); R1 = 0.64174 g, R2 = g / 0.64174. */
    void setCutoff (float frequencyHz);

    float processSample (float x) noexcept
    {
        source.setVoltage (x);
        source.incident (series.reflected());
        series.incident (source.reflected());
        return 0.5f * (source.a + source.b) + wdft::voltage (R1) + wdft::voltage (C1);
    }

    wdft::CapacitorT<float> C1{2.2e-7};
    wdft::ResistorT<float> R2{1000.0};
    wdft::CapacitorT<float> C2{4.5454545e-10};
    wdft::RtypeAdaptor<float, 0, SallenKeyLPF::ImpedanceCalc, decltype (C1), decltype (R2), decltype (C2)> rtype{C1, R2,
                                                                                                                 C2};
    wdft::ResistorT<float> R1{1.0e6};
    wdft::WDFSeriesT<float, decltype (rtype), decltype (R1)> series{rtype, R1};
    wdft::IdealVoltageSourceT<float, decltype (series)> source{series};
};

/** Type "SallenKey": the Sallen-Key low-pass at "frequency" (Hz, limited to 1 Hz .. 0.45 of the
    sample rate), glided multiplicatively over 0.02 s per channel (from 1 Hz after construction),
    and "mix". */
struct MorphSallenKey final : public MorphCircuitArrayEffect<SallenKeyCircuit>
{
    MorphSallenKey (MacroChainEssentials& essentials, juce::ValueTree& element);

    float frequency = 1000.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> frequencySmoothers[numCircuits];

private:
    void prepareCircuits (double sampleRate) override;
    void readParameters() override;
    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override;
};
} // namespace orvane
