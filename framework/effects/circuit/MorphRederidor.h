#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/wdf/Wdf.h"

#include <atomic>

namespace orvane
{
/** The five port networks of the passive Baxandall bass and treble tone stack, around a six-port
    junction of the nodes A (output), B (input), C (ground) and D (bass node):
    port 0 (B to A): 6.4 nF in series with (treble part Pt_a || 10 kohm);
    port 1 (A to C): 1 Mohm load || (64 nF in series with (treble part Pt_b || 1 kohm));
    port 2 (D to A): 10 kohm;
    port 3 (D to C): 1 kohm in series with (bass part Pb_b || 220 nF);
    port 4 (B to D): 10 kohm in series with (bass part Pb_a || 22 nF);
    port 5 (C to B) is the input, which each form connects in its own way. */
struct BaxandallPortNetworks
{
    using Resistor = wdft::ResistorT<float>;
    using Capacitor = wdft::CapacitorT<float>;

    BaxandallPortNetworks() = default;

    /** Splits both 100 kohm pots at their positions (0.01 .. 0.99): Pb_a = 100 k x bass,
        Pb_b = 100 k x (1 - bass), Pt_a = 100 k x treble, Pt_b = 100 k x (1 - treble). The four port
        networks that hold pots stop the propagation meanwhile and are recomputed once at the end;
        the caller then recomputes the junction once. */
    void setPotParts (float bassPosition, float treblePosition);

    /** Clears the four capacitors of the port networks. */
    void resetCapacitors() noexcept;

    Capacitor c6n4{6.4e-9};
    Resistor trebleA{50000.0}, r10kTreble{10000.0};
    wdft::WDFParallelT<float, Resistor, Resistor> trebleUpper{trebleA, r10kTreble};
    wdft::WDFSeriesT<float, Capacitor, decltype (trebleUpper)> port0{c6n4, trebleUpper};

    Resistor load{1.0e6};
    Capacitor c64n{64.0e-9};
    Resistor trebleB{50000.0}, r1kTreble{1000.0};
    wdft::WDFParallelT<float, Resistor, Resistor> trebleLower{trebleB, r1kTreble};
    wdft::WDFSeriesT<float, Capacitor, decltype (trebleLower)> trebleLowerBranch{c64n, trebleLower};
    wdft::WDFParallelT<float, Resistor, decltype (trebleLowerBranch)> port1{load, trebleLowerBranch};

    Resistor port2{10000.0};

    Resistor r1kBass{1000.0}, bassB{50000.0};
    Capacitor c220n{220.0e-9};
    wdft::WDFParallelT<float, Resistor, Capacitor> bassLower{bassB, c220n};
    wdft::WDFSeriesT<float, Resistor, decltype (bassLower)> port3{r1kBass, bassLower};

    Resistor r10kBass{10000.0}, bassA{50000.0};
    Capacitor c22n{22.0e-9};
    wdft::WDFParallelT<float, Resistor, Capacitor> bassUpper{bassA, c22n};
    wdft::WDFSeriesT<float, Resistor, decltype (bassUpper)> port4{r10kBass, bassUpper};
};

/** What both forms of the tone stack hold: the port networks and the 1 uF input coupling
    capacitor. */
class BaxandallToneStack
{
public:
    /** Sets the sample rate of the capacitors (1 uF, 22 nF, 220 nF, 6.4 nF, 64 nF) and clears them. */
    void prepare (double sampleRate);
    void reset() noexcept;

    BaxandallPortNetworks ports;

protected:
    BaxandallToneStack() = default;

    wdft::CapacitorT<float> c1u{1.0e-6};
};

/** The tone stack with its junction at the root; port 5 holds the input: a nearly ideal resistive
    source in series with the 1 uF coupling capacitor. The output is the voltage across the load. */
class BaxandallWDF : public BaxandallToneStack
{
public:
    /** S = 2 M^T (M G M^T)^-1 M G - I for the six ports (M: incidence of nodes A, B, D). */
    struct ImpedanceCalc
    {
        static bool calcImpedance (wdft::PortResistances<6>& resistances, wdft::ScatteringMatrix<6>& scattering);
    };

    BaxandallWDF() = default;

    /** Sets both pots (positions 0.01 .. 0.99) and recomputes the junction once. */
    void setPots (float bassPosition, float treblePosition);

    float processSample (float x) noexcept
    {
        vin.setVoltage (x);
        junction.compute();
        return wdft::voltage (ports.load);
    }

private:
    wdft::ResistiveVoltageSourceT<float> vin;
    wdft::WDFSeriesT<float, decltype (vin), decltype (c1u)> port5{vin, c1u};

public:
    wdft::RootRtypeAdaptor<float, ImpedanceCalc, decltype (ports.port0), decltype (ports.port1), decltype (ports.port2),
                           decltype (ports.port3), decltype (ports.port4), decltype (port5)>
        junction{ports.port0, ports.port1, ports.port2, ports.port3, ports.port4, port5};
};

/** The same tone stack with its junction adapted towards port 5, which leads through the 1 uF
    coupling capacitor to an ideal voltage source at the root. */
class BaxandallWDFAdapt : public BaxandallToneStack
{
public:
    /** Sets R5 to the resistance between B and C of ports 0..4, then the matrix as above (S55 = 0). */
    struct ImpedanceCalc
    {
        static bool calcImpedance (wdft::PortResistances<6>& resistances, wdft::ScatteringMatrix<6>& scattering);
    };

    BaxandallWDFAdapt() = default;

    void setPots (float bassPosition, float treblePosition);

    float processSample (float x) noexcept
    {
        source.setVoltage (x);
        source.incident (input.reflected());
        input.incident (source.reflected());
        return wdft::voltage (ports.load);
    }

    wdft::RtypeAdaptor<float, 5, ImpedanceCalc, decltype (ports.port0), decltype (ports.port1), decltype (ports.port2),
                       decltype (ports.port3), decltype (ports.port4)>
        junction{ports.port0, ports.port1, ports.port2, ports.port3, ports.port4};

private:
    wdft::WDFSeriesT<float, decltype (junction), decltype (c1u)> input{junction, c1u};
    wdft::IdealVoltageSourceT<float, decltype (input)> source{input};
};

/** Type "Rederidor": the Baxandall tone stack. "bass" and "treble" (0..1) set the pots through
    p = 1 - v^3.333 limited to 0.01 .. 0.99, glided over 0.05 s per channel; "wdfType" truncated
    to an integer picks the form (0 the root form, any other the adapted form; a change clears every
    capacitor); the wet signal is raised by 21 dB; "mix" is the wet proportion. */
struct MorphRederidor final : public MorphCircuitEffect
{
    MorphRederidor (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** The pot position of a control value (limited to 0..1 first). */
    static float potPosition (float controlValue) noexcept;

    std::atomic<float> bass{0.0f}, treble{0.0f}, wdfType{0.0f};
    int lastType = -1;
    juce::SmoothedValue<float> bassSmoothers[numCircuits], trebleSmoothers[numCircuits];
    BaxandallWDF unadapted[numCircuits];
    BaxandallWDFAdapt adapted[numCircuits];

private:
    void prepareCircuits (double sampleRate) override;
    void resetCircuits() noexcept override;
    void readParameters() override;
    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override;

    template <typename Circuit>
    void runChannel (Circuit& circuit, size_t channel, float* data, size_t numSamples) noexcept;
};
} // namespace orvane
