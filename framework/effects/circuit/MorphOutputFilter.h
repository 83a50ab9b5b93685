#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/wdf/Wdf.h"

namespace orvane
{
/** A single-transistor output stage with a tone control and a volume pot in front of it, built
    from series and parallel adaptors, polarity inverters and a linear two-port model of the
    transistor. The stage is biased by a -15 V supply behind 6.8 kohm and two current sources
    (switched on by prepare); the signal leaves through a 1 uF coupling capacitor into a 100 kohm
    load, whose voltage is the output, read one sample late (before the root's wave comes down). */
class OutputFilterCircuit
{
public:
    OutputFilterCircuit() = default;

    /** Sets every capacitor's sample rate and clears it, then switches the bias sources on. */
    void prepare (double sampleRate);
    /** Clears the capacitors and the output (the bias stays on). */
    void reset() noexcept;

    /** Volume law: d = volume^2 limited to 0.001 .. 0.999; RVA = 100 k (1 - d), RVB = 100 k d. */
    void setVolume (float volume);
    /** Tone law: s = sqrt (tone); RT = 9990 ohm below s = 0.001, else 10 k (1 - min (s, 0.999)). */
    void setTone (float tone);

    float processSample (float x) noexcept
    {
        vin.setVoltage (x);
        root.incident (pi4.reflected());
        root.reflected();
        const auto y = wdft::voltage (rOut);
        pi4.incident (root.b);
        return y;
    }

    /** The load voltage after the last sample: the next sample's output. */
    float getLoadVoltage() const noexcept { return wdft::voltage (rOut); }

    double getVolumeUpper() const noexcept { return rva.getResistanceValue(); }
    double getVolumeLower() const noexcept { return rvb.getResistanceValue(); }
    double getTone() const noexcept { return rt.getResistanceValue(); }

private:
    using Resistor = wdft::ResistorT<float>;
    using Capacitor = wdft::CapacitorT<float>;

    wdft::ResistiveVoltageSourceT<float> vin{220.0};
    wdft::PolarityInverterT<float, decltype (vin)> pi1{vin};
    Resistor rt{10000.0}, r10{10000.0};
    wdft::WDFParallelT<float, Resistor, Resistor> pt{rt, r10};
    wdft::WDFSeriesT<float, decltype (pi1), decltype (pt)> s1{pi1, pt};
    Capacitor c100{100.0e-9};
    wdft::WDFParallelT<float, decltype (s1), Capacitor> p1{s1, c100};
    Capacitor c470a{470.0e-9};
    Resistor rva{100000.0};
    wdft::WDFSeriesT<float, Capacitor, Resistor> s2{c470a, rva};
    wdft::WDFSeriesT<float, decltype (s2), decltype (p1)> s3{s2, p1};
    Resistor rvb{0.1};
    wdft::WDFParallelT<float, Resistor, decltype (s3)> p2{rvb, s3};
    Capacitor c470b{470.0e-9};
    Resistor r82{82000.0};
    wdft::WDFSeriesT<float, Capacitor, Resistor> s4{c470b, r82};
    wdft::WDFSeriesT<float, decltype (s4), decltype (p2)> s5{s4, p2};
    wdft::ResistiveCurrentSourceT<float> ib{100000.0};
    wdft::PolarityInverterT<float, decltype (ib)> pi2{ib};
    wdft::WDFParallelT<float, decltype (s5), decltype (pi2)> p3{s5, pi2};
    wdft::YParameterT<float, decltype (p3)> q{p3, 0.000261273f, -0.000261273f, -0.0786431f, 0.0786431f};
    Resistor rOut{100000.0};
    wdft::PolarityInverterT<float, Resistor> pi3{rOut};
    Capacitor cOut{1.0e-6};
    wdft::WDFSeriesT<float, decltype (pi3), Capacitor> s6{pi3, cOut};
    wdft::WDFParallelT<float, decltype (s6), decltype (q)> p4{s6, q};
    Capacitor c220{220.0e-9};
    wdft::WDFParallelT<float, Capacitor, decltype (p4)> p5{c220, p4};
    wdft::ResistiveVoltageSourceT<float> vSupply{6800.0};
    wdft::WDFParallelT<float, decltype (p5), decltype (vSupply)> p6{p5, vSupply};
    wdft::PolarityInverterT<float, decltype (p6)> pi4{p6};
    wdft::IdealCurrentSourceT<float, decltype (pi4)> root{pi4};
};

/** Type "OutputFilter": the output stage with "volume" (0..1), "tone" (0..1) and "mix". */
struct MorphOutputFilter final : public MorphCircuitArrayEffect<OutputFilterCircuit>
{
    MorphOutputFilter (MacroChainEssentials& essentials, juce::ValueTree& element);

    float volume = 1.0f, tone = 0.0f;

private:
    void readParameters() override;
    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override;
};
} // namespace orvane
