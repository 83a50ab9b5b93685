#pragma once

#include "framework/effects/circuit/wdf/Wdf.h"

namespace orvane
{
/** The active band-pass resonator shared by the hat and snare effects: an amplifier (input
    resistance 1 Gohm, gain 100, output resistance 0.1 ohm) with a bridged T of two capacitors and
    the damping resistor Rq in its feedback path, around one five-port junction. Nodes G (ground),
    P (non-inverting input), M (inverting input), O (output), Y (middle of the T), X (inside the
    amplifier). Ports (+, -): 0 input (P, G); 1 feedback resistor Rf (O, M); 2 C1 (M, Y);
    3 C2 (Y, O); 4 Rq (Y, G). The output is 2 V(Y) - V(O): the voltage across C2 plus that across Rq. */
namespace resonator
{
/** The scattering matrix of the junction for the five port resistances. */
bool computeScattering (const wdft::PortResistances<5>& resistances, wdft::ScatteringMatrix<5>& scattering) noexcept;
/** The resistance between P and G with ports 1..4 replaced by their resistances. */
bool computeInputResistance (const wdft::PortResistances<5>& resistances, double& resistance) noexcept;

/** Component values in ohms and farads. */
struct Components
{
    double feedbackOhms, dampingOhms, capacitanceFarads;
};

/** Hat: Rq = 100 x 100^((1 - r)^0.37), Rf = 82 kohm, C = 1 / (2 pi f sqrt (Rf Rq)). */
Components hatComponents (float frequencyHz, float resonance) noexcept;
/** Snare: Rq = 250 x 10^r, Rf = 1 Mohm, C = 1 / (2 pi f sqrt (Rf Rq)). */
Components snareComponents (float frequencyHz, float resonance) noexcept;
} // namespace resonator

/** The components both forms share: the feedback resistor Rf, the bridged T (C1, C2) and the
    damping resistor Rq, with the resonator's output read across them. */
class ResonatorBridge
{
public:
    /** Sets Rf, Rq, C1 and C2 in this order; each unchanged value costs nothing. */
    void setComponents (const resonator::Components& c)
    {
        feedback.setResistanceValue (c.feedbackOhms);
        damping.setResistanceValue (c.dampingOhms);
        c1.setCapacitanceValue (c.capacitanceFarads);
        c2.setCapacitanceValue (c.capacitanceFarads);
    }

protected:
    ResonatorBridge() = default;

    /** Sets the sample rate of C1 and C2 and clears them. */
    void prepareBridge (double sampleRate)
    {
        c1.prepare (sampleRate);
        c2.prepare (sampleRate);
    }

    void resetBridge() noexcept
    {
        c1.reset();
        c2.reset();
    }

    /** The output: the voltage across C2 plus that across Rq. */
    float bridgeOutput() const noexcept { return wdft::voltage (c2) + wdft::voltage (damping); }

    wdft::ResistorT<float> feedback{820000.0};
    wdft::CapacitorT<float> c1{27.0e-9}, c2{27.0e-9};
    wdft::ResistorT<float> damping{680.0};
};

/** The hat form: the junction at the root, the input through a 22 kohm source in series with a
    1 nF coupling capacitor (port 0). */
class HatResonatorWDF : public ResonatorBridge
{
public:
    struct ImpedanceCalc
    {
        static bool calcImpedance (wdft::PortResistances<5>& r, wdft::ScatteringMatrix<5>& s)
        {
            return resonator::computeScattering (r, s);
        }
    };

    HatResonatorWDF() = default;

    /** Sets the sample rate of every capacitor (the input capacitor too) and clears them. */
    void prepare (double sampleRate)
    {
        inputCapacitor.prepare (sampleRate);
        prepareBridge (sampleRate);
    }

    void reset() noexcept
    {
        inputCapacitor.reset();
        resetBridge();
    }

    float processSample (float x) noexcept
    {
        vin.setVoltage (-x); // the series port presents minus its children's voltages: P follows x
        junction.compute();
        return bridgeOutput();
    }

private:
    wdft::ResistiveVoltageSourceT<float> vin{22000.0};
    wdft::CapacitorT<float> inputCapacitor{1.0e-9};
    wdft::WDFSeriesT<float, decltype (vin), decltype (inputCapacitor)> input{vin, inputCapacitor};

public:
    wdft::RootRtypeAdaptor<float, ImpedanceCalc, decltype (input), decltype (feedback), decltype (c1), decltype (c2),
                           decltype (damping)>
        junction{input, feedback, c1, c2, damping};
};

/** The snare form: the junction adapted towards its input port, driven by an ideal voltage source. */
class SnareResonatorWDF : public ResonatorBridge
{
public:
    /** The up-port resistance is the resistance seen between P and G (S00 = 0), then the matrix. */
    struct ImpedanceCalc
    {
        static bool calcImpedance (wdft::PortResistances<5>& r, wdft::ScatteringMatrix<5>& s)
        {
            return resonator::computeInputResistance (r, r[0]) && resonator::computeScattering (r, s);
        }
    };

    SnareResonatorWDF() = default;

    void prepare (double sampleRate) { prepareBridge (sampleRate); }
    void reset() noexcept { resetBridge(); }

    float processSample (float x) noexcept
    {
        source.setVoltage (x);
        source.incident (junction.reflected());
        junction.incident (source.reflected());
        return bridgeOutput();
    }

    wdft::RtypeAdaptor<float, 0, ImpedanceCalc, decltype (feedback), decltype (c1), decltype (c2), decltype (damping)>
        junction{feedback, c1, c2, damping};

private:
    wdft::IdealVoltageSourceT<float, decltype (junction)> source{junction};
};
} // namespace orvane
