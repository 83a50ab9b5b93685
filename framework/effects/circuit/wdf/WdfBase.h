#pragma once

#include <cstddef>

// A small wave-digital-filter layer: one-port elements, adaptors and roots wired into a tree at
// construction. Waves follow the voltage-wave definition a = v + R i, b = v - R i, where i is the
// current entering the element at its + terminal and R is the port resistance
// (A. Fettweis, "Wave digital filters: theory and practice", Proc. IEEE 74(2), 1986).
//
// Per sample a tree is run from the root: the root takes its child's reflected wave (which each
// adaptor gathers from its children), reflects, and sends its wave back down through incident().
// A change of a component value recomputes the port resistances from that element up to the root.
// Port resistances are kept in double precision; waves use the element's sample type T.

namespace orvane::wdft
{
/** Whatever a port hands its impedance changes to: an adaptor or a root. */
class ImpedanceListener
{
public:
    ImpedanceListener() = default;
    virtual ~ImpedanceListener() = default;

    // Elements hold references to one another: a tree is wired once and never copied.
    ImpedanceListener (const ImpedanceListener&) = delete;
    ImpedanceListener& operator= (const ImpedanceListener&) = delete;

    /** Called by a child whose port resistance changed. Any thread; never allocates. */
    virtual void propagateImpedanceChange() = 0;
};

/** A one-port of the tree: its port resistance, its last incident and reflected waves and the
    link to its parent. Adaptors are one-ports too (towards their parent). */
template <typename T> class BaseWDF : public ImpedanceListener
{
public:
    /** Links this port to the adaptor or root above it. */
    void connectToParent (ImpedanceListener* newParent) noexcept { parent = newParent; }

    /** Recomputes this port's resistance and hands the change on to the parent. While propagation
        is held, the resistance is recomputed here and the change stops at this port. */
    void propagateImpedanceChange() override
    {
        calcImpedance();
        if (parent != nullptr && !propagationHeld)
            parent->propagateImpedanceChange();
    }

    /** Holds (true) or releases (false) the propagation of impedance changes through this port.
        Releasing recomputes this port's resistance without passing it on: the caller recomputes the
        parent once when every held port has been released. */
    void holdImpedancePropagation (bool shouldHold)
    {
        propagationHeld = shouldHold;
        if (!shouldHold)
            calcImpedance();
    }

    bool isImpedancePropagationHeld() const noexcept { return propagationHeld; }

    /** Port resistance in ohms, and its inverse in siemens. */
    double getPortResistance() const noexcept { return portResistance; }
    double getPortConductance() const noexcept { return portConductance; }

    /** Recomputes the port resistance from the element's own values (and its children's). */
    virtual void calcImpedance() = 0;

    /** The wave last sent into this port (incident) and the wave it last sent back (reflected). */
    T a{}, b{};

protected:
    void setPortResistance (double newResistance) noexcept
    {
        portResistance = newResistance;
        portConductance = 1.0 / newResistance;
    }

    ImpedanceListener* parent = nullptr;

private:
    double portResistance = 1.0e-9, portConductance = 1.0e9;
    bool propagationHeld = false;
};

/** The voltage across a port: half the sum of its incident and reflected waves. */
template <typename T> T voltage (const BaseWDF<T>& port) noexcept
{
    return static_cast<T> (0.5) * (port.a + port.b);
}

/** The current into a port's + terminal: half the difference of its waves over its resistance. */
template <typename T> T current (const BaseWDF<T>& port) noexcept
{
    return static_cast<T> (0.5 * port.getPortConductance()) * (port.a - port.b);
}

/** Holds the propagation of several ports for its lifetime and releases them (recomputing each)
    when it ends, also when the code in between leaves early. */
template <typename T, std::size_t NumPorts> class ScopedImpedanceHold
{
public:
    template <typename... Ports> explicit ScopedImpedanceHold (Ports&... portsToHold) : ports{&portsToHold...}
    {
        static_assert (sizeof...(Ports) == NumPorts);
        for (auto* port : ports)
            port->holdImpedancePropagation (true);
    }

    ~ScopedImpedanceHold()
    {
        for (auto* port : ports)
            port->holdImpedancePropagation (false);
    }

    ScopedImpedanceHold (const ScopedImpedanceHold&) = delete;
    ScopedImpedanceHold& operator= (const ScopedImpedanceHold&) = delete;

private:
    BaseWDF<T>* ports[NumPorts];
};
} // namespace orvane::wdft
