#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/wdf/Wdf.h"

namespace orvane
{
/** A first-order RC low-pass (R1, 47 nF) whose capacitor is shunted by an anti-parallel silicon
    diode pair (Is 2.52 nA, Vt 25.85 mV). The output is taken between the diodes' reflection and the
    downward pass, where the capacitor's voltage equals its incident wave of the previous sample;
    below the corner frequency the output is the input inverted at about unity gain. */
class DiodeClipperCircuit
{
public:
    DiodeClipperCircuit() = default;

    /** Sets the capacitor's sample rate (Hz) and clears its state. Message thread. */
    void prepare (double sampleRate) { c1.prepare (sampleRate); }
    /** Clears the stored state. */
    void reset() noexcept { c1.reset(); }

    /** Sets R1 in ohms (an unchanged value costs nothing). */
    void setResistance (double ohms) { r1.setResistanceValue (ohms); }
    double getResistance() const noexcept { return r1.getResistanceValue(); }

    /** Runs one sample (volts in, volts out). */
    float processSample (float x) noexcept
    {
        vin.setVoltage (x);
        d1.incident (p1.reflected());
        d1.reflected();
        const auto y = wdft::voltage (c1);
        p1.incident (d1.b);
        return y;
    }

    /** R1 for a corner frequency f: 1 / (2 pi f 47 nF). */
    static double resistanceForCutoff (float frequencyHz) noexcept;

private:
    wdft::ResistiveVoltageSourceT<float> vin;
    wdft::ResistorT<float> r1{4700.0};
    wdft::WDFSeriesT<float, decltype (vin), decltype (r1)> s1{vin, r1};
    wdft::CapacitorT<float> c1{4.7e-8};
    wdft::WDFParallelT<float, decltype (s1), decltype (c1)> p1{s1, c1};
    wdft::DiodePairT<float, decltype (p1)> d1{p1, 2.52e-9, 0.02585};
};

/** Type "DiodeClipper": input gain ("inGain", dB), the diode clipper circuit with its corner at
    "frequency" (Hz), output gain ("outGain", dB), and "mix". A gain at or below -100 dB is 0; gains
    are limited to +48 dB and the corner to 1 Hz .. 0.45 of the sample rate. */
struct MorphDiodeClipper final : public MorphCircuitArrayEffect<DiodeClipperCircuit>
{
    MorphDiodeClipper (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** The linear gain of a value in decibels: 0 at or below -100 dB, at most +48 dB. */
    static float decibelsToGain (double gainDb) noexcept;

    juce::dsp::Gain<float> inputGain, outputGain;
    float frequency = 720.0f;

private:
    void prepareCircuits (double sampleRate) override;
    void readParameters() override;
    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override;
    void applyFrequency();
};
} // namespace orvane
