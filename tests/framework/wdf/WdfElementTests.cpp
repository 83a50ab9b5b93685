/*
 * Checks wave digital filter building blocks against independent references: closed formulas, a
 * difference equation, nodal solutions and bisection. A typical test builds a small tree from
 * leaves up to a root, sets a source value, passes waves once up and once down, then reads port
 * voltages or currents. Adaptors hold references to their children, so leaves are declared first
 * and later resistance changes have to travel up to the root. The last tests cover the general
 * junction solver and count how often a change makes a junction recompute its impedance.
 */
#include "framework/effects/circuit/wdf/Wdf.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

using namespace orvane::wdft;

namespace
{
/** Runs one sample of a tree under an ideal-source root. */
template <typename Root, typename Child> void runRoot (Root& root, Child& child)
{
    // The upward wave has to come first: the root's reflection depends on what the child just
    // sent, and the child's port voltage is complete once the downward wave has arrived. Set
    // source values before calling this.
    root.incident (child.reflected());
    child.incident (root.reflected());
}
} // namespace

TEST (WdfElements, CapacitorPortResistanceFollowsTheSampleRateAndPrepareClearsTheState)
{
    // No sample rate is given, so the expected value pins the default of 48 kHz: 1 / (2 * 1e-6 *
    // 48000) is about 10.42 ohm. Doubling the rate below halves it to about 5.21 ohm.
    CapacitorT<float> c (1.0e-6);
    EXPECT_DOUBLE_EQ (c.getPortResistance(), 1.0 / (2.0 * 1.0e-6 * 48000.0));

    c.incident (0.7f);
    EXPECT_FLOAT_EQ (c.reflected(), 0.7f) << "a capacitor reflects its previous incident wave";

    c.prepare (96000.0);
    EXPECT_DOUBLE_EQ (c.getPortResistance(), 1.0 / (2.0 * 1.0e-6 * 96000.0));
    EXPECT_EQ (c.reflected(), 0.0f);
    // The port voltage comes from both waves, so prepare has to clear the stored incident wave as
    // well as the reflected one.
    EXPECT_EQ (voltage (c), 0.0f);
}

TEST (WdfElements, RcLowPassMatchesTheBilinearTransformSampleBySample)
{
    // Ideal source -> series (R, C); the output is the capacitor voltage.
    constexpr double r = 1000.0, cValue = 1.0e-7, fs = 44100.0;
    ResistorT<float> resistor (r);
    CapacitorT<float> capacitor (cValue);
    WDFSeriesT<float, ResistorT<float>, CapacitorT<float>> series (resistor, capacitor);
    // A series adaptor presents minus the sum of its children's voltages; the inverter turns that
    // round so the capacitor voltage has the source's sign.
    PolarityInverterT<float, decltype (series)> inverter (series);
    IdealVoltageSourceT<float, decltype (inverter)> source (inverter);
    // Called after the tree is built, so the new capacitor resistance (about 113.4 ohm instead of
    // 104.2 at the default rate) has to pass through the series adaptor and inverter to the
    // source.
    capacitor.prepare (fs);

    // H(s) = 1 / (1 + sRC) through s = 2 fs (1 - z^-1) / (1 + z^-1).
    const double k = 2.0 * fs * r * cValue;
    // Here k = 8.82, so b0 is about 0.1018 and a1 about -0.7963. The gain at DC is 2 * b0 / (1 +
    // a1) = 1, as a low-pass needs.
    const double b0 = 1.0 / (1.0 + k), a1 = (1.0 - k) / (1.0 + k);
    // Zero history matches the capacitor's cleared state; any other start would show up as a
    // decaying error in the first samples.
    double x1 = 0.0, y1 = 0.0;

    // A fixed seed keeps a failing sample number reproducible.
    juce::Random random (3);
    for (int n = 0; n < 2000; ++n)
    {
        const float x = 2.0f * random.nextFloat() - 1.0f;
        source.setVoltage (x);
        runRoot (source, inverter);

        // The recursion feeds on its own double-precision output, not on the model's, so rounding
        // that builds up in the float tree stays visible to the tolerance.
        const double expected = b0 * x + b0 * x1 - a1 * y1;
        x1 = x;
        y1 = expected;
        ASSERT_NEAR (voltage (capacitor), expected, 2.0e-6) << "sample " << n;
    }
}

TEST (WdfElements, VoltageAndCurrentDividersFollowTheirResistorRatios)
{
    struct Case
    {
        double r1, r2;
    };
    for (const auto& c : {Case{10000.0, 10000.0}, Case{30000.0, 10000.0}, Case{1.0, 1.0e6}})
    {
        const double ratio = c.r2 / (c.r1 + c.r2);

        // Both start at 1 ohm so that the values set below must propagate. An adaptor still
        // splitting 1:1 would give 0.4 V, whereas the 30k/10k case expects 0.8 * 0.25 = 0.2 V.
        ResistorT<float> r1 (1.0), r2 (1.0);
        WDFSeriesT<float, ResistorT<float>, ResistorT<float>> series (r1, r2);
        PolarityInverterT<float, decltype (series)> inverter (series);
        IdealVoltageSourceT<float, decltype (inverter)> vs (inverter);
        r1.setResistanceValue (c.r1); // the change has to reach the series adaptor
        r2.setResistanceValue (c.r2);
        vs.setVoltage (0.8f);
        runRoot (vs, inverter);
        EXPECT_NEAR (voltage (r2), 0.8 * ratio, 1.0e-6) << c.r1 << " / " << c.r2;
        EXPECT_NEAR (voltage (r1) + voltage (r2), 0.8, 1.0e-6);

        ResistorT<float> p1 (c.r1), p2 (c.r2);
        WDFParallelT<float, ResistorT<float>, ResistorT<float>> parallel (p1, p2);
        PolarityInverterT<float, decltype (parallel)> pInverter (parallel);
        IdealCurrentSourceT<float, decltype (pInverter)> is (pInverter);
        is.setCurrent (0.5f);
        runRoot (is, pInverter);
        // The current through p1 depends on the opposite resistor, r2 / (r1 + r2), which is why
        // the voltage ratio is reused. For 30k/10k it is -0.125 A; the minus sign comes from the
        // inverter.
        EXPECT_NEAR (current (p1), -0.5 * ratio, 1.0e-6 * 0.5) << c.r1 << " / " << c.r2;
        EXPECT_NEAR (current (p1) + current (p2), -0.5, 1.0e-6);
    }
}

TEST (WdfElements, ResistiveSourcesDriveALoadThroughTheirResistance)
{
    // Thevenin: 2 V behind 1 kohm into 3 kohm gives 1.5 V.
    ResistiveVoltageSourceT<float> thevenin (1000.0);
    ResistorT<float> load (3000.0);
    WDFSeriesT<float, decltype (thevenin), decltype (load)> loop (thevenin, load);
    IdealVoltageSourceT<float, decltype (loop)> shortCircuit (loop); // 0 V closes the loop
    thevenin.setVoltage (2.0f);
    runRoot (shortCircuit, loop);
    EXPECT_NEAR (voltage (load), -1.5, 1.0e-6) << "the loop presents minus the sum: the load sees -1.5 V";

    // Norton: 1 mA in parallel with 1 kohm, loaded by 3 kohm, gives 0.75 V; an open root (0 A).
    ResistiveCurrentSourceT<float> norton (1000.0);
    ResistorT<float> nortonLoad (3000.0);
    WDFParallelT<float, decltype (norton), decltype (nortonLoad)> node (norton, nortonLoad);
    // With zero current the root sends the wave back unchanged, so the node sees just 1 kohm
    // parallel to 3 kohm, 750 ohm, and 1 mA gives 0.75 V.
    IdealCurrentSourceT<float, decltype (node)> open (node);
    norton.setCurrent (0.001f);
    runRoot (open, node);
    EXPECT_NEAR (voltage (nortonLoad), 0.75, 1.0e-6);
}

TEST (WdfElements, YParameterTwoPortMatchesItsNodalSolution)
{
    struct Case
    {
        double y11, y12, y21, y22;
    };
    constexpr double sourceR = 2000.0, loadR = 5000.0, vIn = 1.0;
    // A 1 kohm series resistor between the ports, and a transconductance stage.
    for (const auto& y : {Case{1.0e-3, -1.0e-3, -1.0e-3, 1.0e-3}, Case{2.0e-4, 0.0, 0.05, 1.0e-3},
                          Case{0.000261273, -0.000261273, -0.0786431, 0.0786431}})
    {
        ResistiveVoltageSourceT<float> source (sourceR);
        // The source hangs on port 1, while port 2 faces upwards and meets the load in the
        // parallel adaptor.
        YParameterT<float, decltype (source)> twoPort (source, y.y11, y.y12, y.y21, y.y22);
        ResistorT<float> load (loadR);
        WDFParallelT<float, decltype (twoPort), decltype (load)> output (twoPort, load);
        IdealCurrentSourceT<float, decltype (output)> open (output);
        source.setVoltage (static_cast<float> (vIn));
        runRoot (open, output);

        // v1 = vIn - R_s i1, i1 = y11 v1 + y12 v2, -v2 / R_L = y21 v1 + y22 v2.
        const double a = 1.0 + sourceR * y.y11, bb = sourceR * y.y12;
        const double c = y.y21, d = y.y22 + 1.0 / loadR;
        const double det = a * d - bb * c;
        const double v1 = vIn * d / det, v2 = -vIn * c / det;

        // The tolerance turns relative above 1 V: the transconductance case reaches about -29.8 V,
        // where a fixed 1e-5 would be tight for float waves.
        EXPECT_NEAR (voltage (load), v2, 1.0e-5 * std::max (1.0, std::abs (v2)));
        EXPECT_NEAR (voltage (source), v1, 1.0e-5 * std::max (1.0, std::abs (v1)));
    }
}

TEST (WdfElements, WrightOmegaSolvesItsDefiningEquation)
{
    // Fine steps cover the bend between the exponential and the nearly linear region; coarse ones
    // suffice above 10.
    for (double x = -30.0; x <= 1000.0; x += (x < 10.0 ? 0.01 : 1.7))
    {
        // Reference: bisection on w + ln w = x in long double.
        long double lo = 0.0L, hi = std::max (1.0L, static_cast<long double> (x) + 1.0L);
        // w + ln w rises steadily, and the upper bound lies above the root: for x >= 0 it is x +
        // 1, otherwise 1. Starting from 0, 200 halvings still resolve tiny roots such as e^-30.
        for (int i = 0; i < 200; ++i)
        {
            const auto mid = 0.5L * (lo + hi);
            (mid + std::log (mid) < x ? lo : hi) = mid;
        }
        const auto reference = static_cast<double> (0.5L * (lo + hi));
        ASSERT_NEAR (wrightOmega (x), reference, 1.0e-10 * reference) << "x = " << x;
    }
    EXPECT_EQ (wrightOmega (-1000.0), 0.0) << "far left omega underflows like e^x";
}

TEST (WdfElements, DiodePairClipsSymmetricallyAndMatchesTheShockleySolution)
{
    constexpr double is = 2.52e-9, vt = 0.02585, rs = 4700.0;
    ResistiveVoltageSourceT<float> source (rs);
    DiodePairT<float, decltype (source)> diodes (source, is, vt);

    // Same wave order as runRoot. The diodes sit directly on the source's port, so the source's
    // port voltage is the diode voltage.
    const auto diodeVoltage = [&] (float vIn)
    {
        source.setVoltage (vIn);
        diodes.incident (source.reflected());
        source.incident (diodes.reflected());
        return voltage (source);
    };

    for (double vIn = -10.0; vIn <= 10.0; vIn += 0.05)
    {
        // Exact anti-parallel pair: (vIn - v) / Rs = 2 Is sinh (v / Vt), solved by bisection.
        double lo = -std::abs (vIn), hi = std::abs (vIn);
        // The balance falls as v rises and changes sign between -|vIn| and |vIn|, so a positive
        // value moves the lower bound. The sinh argument stays below 10 / 0.02585, about 387,
        // which a double can hold.
        for (int i = 0; i < 200; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            ((vIn - mid) / rs - 2.0 * is * std::sinh (mid / vt) > 0.0 ? lo : hi) = mid;
        }
        const double exact = 0.5 * (lo + hi);
        const float modelled = diodeVoltage (static_cast<float> (vIn));

        // Float waves of up to 10 V carry about 1e-6 V of rounding; the neglected reverse diode
        // adds less than Is * Rs = 1.2e-5 V.
        EXPECT_NEAR (modelled, exact, 2.0e-5) << "vIn = " << vIn;
        // Exact equality also requires the result to depend on the present input alone, since this
        // call directly follows the one for +vIn.
        EXPECT_EQ (diodeVoltage (static_cast<float> (-vIn)), -modelled) << "the pair is symmetric";
    }
    EXPECT_LT (std::abs (diodeVoltage (10.0f)), 0.6f) << "a silicon pair clamps near 0.5 V";
}

TEST (WdfElements, SeriesAndParallelScatteringMatchTheirClosedForms)
{
    // The junction solver, given a three-port loop and a three-port node, must reproduce the
    // textbook adaptors: series b = a - 2 R (sum a) / sum R, parallel b = 2 (G . a) / sum G - a.
    const PortResistances<3> r{100.0, 220.0, 470.0};
    const double sumR = r[0] + r[1] + r[2];
    const double sumG = 1.0 / r[0] + 1.0 / r[1] + 1.0 / r[2];

    // Nodes are counted including node 0. The loop's ports run 1-0, 2-1 and 0-2, so their voltages
    // sum to zero in one direction; turning one port round would flip signs in the matrix. The
    // node network puts all three ports across 1 and 0.
    static constexpr auto loopNetwork = RtypeNetwork (3).withPort (1, 0).withPort (2, 1).withPort (0, 2);
    static constexpr auto nodeNetwork = RtypeNetwork (2).withPort (1, 0).withPort (1, 0).withPort (1, 0);
    constexpr auto loop = makeRtypeSolver<loopNetwork>();
    constexpr auto node = makeRtypeSolver<nodeNetwork>();

    ScatteringMatrix<3> series{}, parallel{};
    ASSERT_TRUE (loop.computeScattering (r, series));
    ASSERT_TRUE (node.computeScattering (r, parallel));

    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t k = 0; k < 3; ++k)
        {
            const double delta = j == k ? 1.0 : 0.0;
            // Row j is the reflected port, column k the incident one. Series terms scale with r[j]
            // and parallel terms with r[k], so the unequal resistances also catch a transposed
            // matrix. For j = k = 0 the series entry is 1 - 200 / 790, about 0.747.
            EXPECT_NEAR (series[j][k], delta - 2.0 * r[j] / sumR, 1.0e-12);
            EXPECT_NEAR (parallel[j][k], 2.0 / r[k] / sumG - delta, 1.0e-12);
        }

    double seen = 0.0;
    ASSERT_TRUE (loop.computeResistanceSeenAt (0, r, seen));
    // The port looked into does not count itself: 220 + 470 = 690 ohm here, and about 149.9 ohm
    // for the node.
    EXPECT_NEAR (seen, r[1] + r[2], 1.0e-9);
    ASSERT_TRUE (node.computeResistanceSeenAt (0, r, seen));
    EXPECT_NEAR (seen, 1.0 / (1.0 / r[1] + 1.0 / r[2]), 1.0e-9);
}

namespace
{
/** A series divider written as an adapted three-port junction: up-port from node 1 to ground,
    R1 from node 1 to node 2, R2 from node 2 to ground. */
struct DividerJunction
{
    static constexpr auto network = RtypeNetwork (3).withPort (1, 0).withPort (1, 2).withPort (2, 0);
    static constexpr auto solver = makeRtypeSolver<network>();

    static bool calcImpedance (PortResistances<3>& r, ScatteringMatrix<3>& s)
    {
        // The order matters: r[0] must hold the resistance seen by the up-port before scattering
        // is computed, as that match makes s[0][0] zero. If the first step fails, the second is
        // skipped and false is returned.
        return solver.computeResistanceSeenAt (0, r, r[0]) && solver.computeScattering (r, s);
    }
};
} // namespace

TEST (WdfElements, AdaptedRtypeJunctionRecomputesItsUpPortAndDividesLikeASeriesPair)
{
    ResistorT<float> r1 (1000.0), r2 (3000.0);
    // Index 0 names the up-port; r1 and r2 take ports 1 and 2 in order. The port directions make
    // the up-port voltage the sum of both, so no inverter is needed.
    RtypeAdaptor<float, 0, DividerJunction, ResistorT<float>, ResistorT<float>> junction (r1, r2);
    IdealVoltageSourceT<float, decltype (junction)> source (junction);

    EXPECT_NEAR (junction.getPortResistance(), 4000.0, 1.0e-9);
    EXPECT_EQ (junction.getScatteringMatrix()[0][0], 0.0) << "the adapted port reflects nothing of its own wave";

    source.setVoltage (1.0f);
    runRoot (source, junction);
    EXPECT_NEAR (voltage (r2), 0.75, 1.0e-6);

    // Compared as a difference, so evaluations made during construction do not matter.
    const auto before = junction.getNumImpedanceEvaluations();
    r1.setResistanceValue (1000.0);
    EXPECT_EQ (junction.getNumImpedanceEvaluations(), before) << "an unchanged value recomputes nothing";

    r1.setResistanceValue (9000.0);
    EXPECT_EQ (junction.getNumImpedanceEvaluations(), before + 1);
    EXPECT_NEAR (junction.getPortResistance(), 12000.0, 1.0e-9);
    // The source still holds 1 V; the new split is 3000 / 12000 = 0.25.
    runRoot (source, junction);
    EXPECT_NEAR (voltage (r2), 0.25, 1.0e-6);
}

TEST (WdfElements, HeldPortsStopPropagationUntilReleased)
{
    ResistorT<float> a1 (100.0), a2 (100.0), b1 (100.0), b2 (100.0);
    WDFSeriesT<float, ResistorT<float>, ResistorT<float>> left (a1, a2);
    WDFSeriesT<float, ResistorT<float>, ResistorT<float>> right (b1, b2);
    RtypeAdaptor<float, 0, DividerJunction, decltype (left), decltype (right)> junction (left, right);
    IdealVoltageSourceT<float, decltype (junction)> source (junction);

    const auto before = junction.getNumImpedanceEvaluations();
    {
        // Holds both children of the junction, so the three changes below stop at the series
        // adaptors rather than costing an evaluation apiece.
        ScopedImpedanceHold<float, 2> hold (left, right);
        a1.setResistanceValue (200.0);
        a2.setResistanceValue (300.0);
        b1.setResistanceValue (400.0);
        EXPECT_EQ (junction.getNumImpedanceEvaluations(), before);
    }
    // The series adaptors themselves must be up to date after the hold: 200 + 300 on the left, and
    // 400 + 100 on the right, where b2 was never changed.
    EXPECT_DOUBLE_EQ (left.getPortResistance(), 500.0);
    EXPECT_DOUBLE_EQ (right.getPortResistance(), 500.0);
    junction.propagateImpedanceChange();
    // Counts from before the hold, so release and the explicit call together may cost just one
    // evaluation. The up-port goes from 400 to 500 + 500 = 1000 ohm.
    EXPECT_EQ (junction.getNumImpedanceEvaluations(), before + 1) << "one evaluation for the whole change";
    EXPECT_NEAR (junction.getPortResistance(), 1000.0, 1.0e-9);
}
