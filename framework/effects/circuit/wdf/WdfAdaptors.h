#pragma once

#include "framework/effects/circuit/wdf/WdfBase.h"

// Three-port series and parallel adaptors (adapted towards the parent), the polarity inverter and
// a linear two-port given by its admittance (Y) parameters. Each holds references to its
// children and links them to itself at construction.

namespace orvane::wdft
{
/** Series connection of two ports: the ports carry one current and their voltages sum to zero
    around the loop, so the adaptor presents minus the sum of its children's voltages upward.
    Port resistance R1 + R2. */
template <typename T, typename Port1, typename Port2> class WDFSeriesT final : public BaseWDF<T>
{
public:
    WDFSeriesT (Port1& first, Port2& second) : port1 (first), port2 (second)
    {
        port1.connectToParent (this);
        port2.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        const auto r = port1.getPortResistance() + port2.getPortResistance();
        this->setPortResistance (r);
        port1Reflect = static_cast<T> (port1.getPortResistance() / r);
    }

    T reflected() noexcept
    {
        this->b = -(port1.reflected() + port2.reflected());
        return this->b;
    }

    void incident (T x) noexcept
    {
        const auto b1 = port1.b - port1Reflect * (x + port1.b + port2.b);
        port1.incident (b1);
        port2.incident (-(x + b1));
        this->a = x;
    }

private:
    Port1& port1;
    Port2& port2;
    T port1Reflect{};
};

/** Parallel connection of two ports: one voltage across all three ports. Port conductance G1 + G2. */
template <typename T, typename Port1, typename Port2> class WDFParallelT final : public BaseWDF<T>
{
public:
    WDFParallelT (Port1& first, Port2& second) : port1 (first), port2 (second)
    {
        port1.connectToParent (this);
        port2.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        const auto g = port1.getPortConductance() + port2.getPortConductance();
        this->setPortResistance (1.0 / g);
        port1Share = static_cast<T> (port1.getPortConductance() / g);
        port2Share = static_cast<T> (port2.getPortConductance() / g);
    }

    T reflected() noexcept
    {
        this->b = port1Share * port1.reflected() + port2Share * port2.reflected();
        return this->b;
    }

    void incident (T x) noexcept
    {
        const auto sum = x + this->b;
        port1.incident (sum - port1.b);
        port2.incident (sum - port2.b);
        this->a = x;
    }

private:
    Port1& port1;
    Port2& port2;
    T port1Share{}, port2Share{};
};

/** Swaps the terminals of its child: same resistance, waves negated both ways. */
template <typename T, typename Port> class PolarityInverterT final : public BaseWDF<T>
{
public:
    explicit PolarityInverterT (Port& child) : port (child)
    {
        port.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override { this->setPortResistance (port.getPortResistance()); }

    T reflected() noexcept
    {
        this->b = -port.reflected();
        return this->b;
    }

    void incident (T x) noexcept
    {
        port.incident (-x);
        this->a = x;
    }

private:
    Port& port;
};

/** A linear two-port given by its admittance parameters (currents into both ports):
        i1 = y11 v1 + y12 v2,   i2 = y21 v1 + y22 v2.
    Port 1 faces the child, port 2 the parent. Seen from port 2 the two-port loaded by the child
    (a source a1 behind R1) is a Norton equivalent with conductance
        Geff = y22 - y12 y21 R1 / (1 + y11 R1),
    so port 2 is adapted with R = 1 / Geff and reflects b2 = -R y21 a1 / (1 + y11 R1) upward;
    the wave sent down is b1 = 2 v1 - a1 with v1 = (a1 - R1 y12 v2) / (1 + y11 R1).
    The admittances must keep 1 + y11 R1 and Geff positive for every child resistance (a passive
    input and a positive output conductance, as in a transistor's small-signal model). */
template <typename T, typename Port> class YParameterT final : public BaseWDF<T>
{
public:
    YParameterT (Port& child, double y11In, double y12In, double y21In, double y22In)
        : port (child), y11 (y11In), y12 (y12In), y21 (y21In), y22 (y22In)
    {
        port.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        const auto r1 = port.getPortResistance();
        const auto inputTerm = 1.0 / (1.0 + y11 * r1);
        const auto effectiveConductance = y22 - y12 * y21 * r1 * inputTerm;
        this->setPortResistance (1.0 / effectiveConductance);

        upGain = static_cast<T> (-this->getPortResistance() * y21 * inputTerm);
        downFromChild = static_cast<T> (inputTerm);
        downFromParent = static_cast<T> (-r1 * y12 * inputTerm);
    }

    T reflected() noexcept
    {
        this->b = upGain * port.reflected();
        return this->b;
    }

    void incident (T x) noexcept
    {
        const auto v2 = static_cast<T> (0.5) * (x + this->b);
        const auto v1 = downFromChild * port.b + downFromParent * v2;
        port.incident (static_cast<T> (2) * v1 - port.b);
        this->a = x;
    }

private:
    Port& port;
    double y11, y12, y21, y22;
    T upGain{}, downFromChild{}, downFromParent{};
};
} // namespace orvane::wdft
