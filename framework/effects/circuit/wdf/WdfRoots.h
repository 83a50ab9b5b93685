#pragma once

#include "framework/effects/circuit/wdf/WdfBase.h"
#include "framework/effects/circuit/wdf/WrightOmega.h"

#include <cmath>

// Roots of a tree: elements that can take any port resistance because their reflection does not
// have to be independent of their incident wave (ideal sources, the diode pair). Each is the
// parent of one child and runs one sample as
//     root.incident (child.reflected());  child.incident (root.reflected());

namespace orvane::wdft
{
/** An ideal voltage source: reflects 2 Vs - a. */
template <typename T, typename Port> class IdealVoltageSourceT final : public ImpedanceListener
{
public:
    explicit IdealVoltageSourceT (Port& child) : port (child) { port.connectToParent (this); }

    void propagateImpedanceChange() override {}

    /** Sets the source voltage in volts (audio thread, per sample). */
    void setVoltage (T newVoltage) noexcept { sourceVoltage = newVoltage; }

    void incident (T x) noexcept { a = x; }

    T reflected() noexcept
    {
        b = static_cast<T> (2) * sourceVoltage - a;
        return b;
    }

    T a{}, b{};

private:
    Port& port;
    T sourceVoltage{};
};

/** An ideal current source driving its current out of its + terminal: reflects a + 2 R Is, with
    R the child's port resistance (the product is kept up to date with it). */
template <typename T, typename Port> class IdealCurrentSourceT final : public ImpedanceListener
{
public:
    explicit IdealCurrentSourceT (Port& child) : port (child)
    {
        port.connectToParent (this);
        propagateImpedanceChange();
    }

    void propagateImpedanceChange() override
    {
        twoRIs = static_cast<T> (2.0 * port.getPortResistance() * static_cast<double> (sourceCurrent));
    }

    /** Sets the source current in amperes. */
    void setCurrent (T newCurrent) noexcept
    {
        sourceCurrent = newCurrent;
        propagateImpedanceChange();
    }

    void incident (T x) noexcept { a = x; }

    T reflected() noexcept
    {
        b = a + twoRIs;
        return b;
    }

    T a{}, b{};

private:
    Port& port;
    T sourceCurrent{}, twoRIs{};
};

/** Two identical diodes in anti-parallel (Shockley model, saturation current Is, thermal voltage
    Vt, n diodes in series per direction). Each half-wave is solved for the diode that conducts:
        b = sgn(a) (|a| + 2 R Is - 2 n Vt omega (ln (R Is / (n Vt)) + (|a| + R Is) / (n Vt))),
    with omega the Wright omega function (K. J. Werner et al., "An improved and generalized diode
    clipper model for wave digital filters", AES Convention 139, 2015). The reverse diode's current
    (below Is) is neglected, which is exact at a = 0 and for large |a|. Evaluated in double. */
template <typename T, typename Port> class DiodePairT final : public ImpedanceListener
{
public:
    DiodePairT (Port& child, double saturationCurrent, double thermalVoltage, double diodesInSeries = 1.0)
        : port (child), is (saturationCurrent), vt (thermalVoltage * diodesInSeries)
    {
        port.connectToParent (this);
        propagateImpedanceChange();
    }

    /** Recomputes the terms that depend on the child's port resistance. */
    void propagateImpedanceChange() override
    {
        rIs = port.getPortResistance() * is;
        logTerm = std::log (rIs / vt) + rIs / vt;
    }

    void incident (T x) noexcept { a = x; }

    T reflected() noexcept
    {
        const auto incidentWave = static_cast<double> (a);
        const auto magnitude = std::abs (incidentWave);
        const auto w = wrightOmega (logTerm + magnitude / vt);
        const auto result = magnitude + 2.0 * rIs - 2.0 * vt * w;
        b = static_cast<T> (incidentWave < 0.0 ? -result : result);
        return b;
    }

    T a{}, b{};

private:
    Port& port;
    double is, vt;
    double rIs = 0.0, logTerm = 0.0;
};
} // namespace orvane::wdft
