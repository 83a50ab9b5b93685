#pragma once

#include "framework/effects/circuit/wdf/RtypeNetwork.h"
#include "framework/effects/circuit/wdf/WdfBase.h"

#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

// R-type junctions: an N-port whose reflected waves are b = S a with a full scattering matrix S
// (K. J. Werner, J. O. Smith, J. S. Abel, "Wave digital filter adaptors for arbitrary topologies and
// multiport linear elements", DAFx-15). The matrix, and for an adapted junction the up-port
// resistance, come from an ImpedanceCalc type with one static operation
//     static bool calcImpedance (PortResistances<N>& resistances, ScatteringMatrix<N>& scattering);
// which reads the port resistances, writes the matrix (and, for an adapted junction, the up-port's
// entry of resistances) and returns false when it cannot (the previous matrix is then kept).
// Matrices, port resistances and the scattering product are in double precision.

namespace orvane::wdft
{
namespace detail
{
template <std::size_t N> bool allFinite (const ScatteringMatrix<N>& s, double upResistance) noexcept
{
    if (!std::isfinite (upResistance))
        return false;
    for (const auto& row : s)
        for (auto value : row)
            if (!std::isfinite (value))
                return false;
    return true;
}

/** What both junction forms share: the children, the scattering matrix and port resistances, and
    the scattering of the waves down to the children. The children fill the matrix ports in order,
    leaving out UpPortIndex (NumPorts for a root, where every port is a child). */
template <typename T, std::size_t NumPorts, std::size_t UpPortIndex, typename ImpedanceCalc, typename... Ports>
class RtypeJunction
{
public:
    static constexpr std::size_t numPorts = NumPorts;
    static_assert (numPorts <= maxRtypePorts);

    const ScatteringMatrix<numPorts>& getScatteringMatrix() const noexcept { return scattering; }
    const PortResistances<numPorts>& getPortResistances() const noexcept { return resistances; }

    /** How many times the scattering matrix has been evaluated since construction. */
    std::uint64_t getNumImpedanceEvaluations() const noexcept { return evaluations; }

protected:
    static constexpr bool hasUpPort = UpPortIndex < NumPorts;

    explicit RtypeJunction (Ports&... children) : ports (children...) {}

    /** Links every child to the junction. */
    void connectChildren (ImpedanceListener* junction)
    {
        forEachPort ([junction] (auto& port, std::size_t) { port.connectToParent (junction); });
    }

    /** Evaluates ImpedanceCalc for the children's present resistances. The new matrix (with a zero
        up-port diagonal) and resistances are kept only when the evaluation succeeds and gives finite
        values; otherwise the previous ones stay and false is returned. */
    bool evaluateImpedance()
    {
        auto newResistances = resistances;
        forEachPort ([&] (auto& port, std::size_t index) { newResistances[index] = port.getPortResistance(); });

        auto newScattering = scattering;
        ++evaluations;
        if (!ImpedanceCalc::calcImpedance (newResistances, newScattering))
            return false;

        if constexpr (hasUpPort)
        {
            if (!allFinite<numPorts> (newScattering, newResistances[UpPortIndex]))
                return false;
            newScattering[UpPortIndex][UpPortIndex] = 0.0;
        }
        else if (!allFinite<numPorts> (newScattering, 1.0))
        {
            return false;
        }

        resistances = newResistances;
        scattering = newScattering;
        return true;
    }

    /** Stores every child's reflected wave. */
    void gatherWaves() noexcept
    {
        forEachPort ([this] (auto& port, std::size_t index) { waves[index] = static_cast<double> (port.reflected()); });
    }

    /** Sends each child its row of the matrix times the stored waves. */
    void scatterDown() noexcept
    {
        forEachPort (
            [this] (auto& port, std::size_t index)
            {
                const auto& row = scattering[index];
                double sum = 0.0;
                for (std::size_t j = 0; j < numPorts; ++j)
                    sum += row[j] * waves[j];
                port.incident (static_cast<T> (sum));
            });
    }

    ScatteringMatrix<numPorts> scattering{};
    PortResistances<numPorts> resistances{};
    std::array<double, numPorts> waves{};

private:
    static constexpr std::size_t matrixIndex (std::size_t portNumber) noexcept
    {
        return portNumber < UpPortIndex ? portNumber : portNumber + 1;
    }

    template <typename Fn> void forEachPort (Fn&& fn) { forEachPortImpl (fn, std::index_sequence_for<Ports...>{}); }

    template <typename Fn, std::size_t... I> void forEachPortImpl (Fn& fn, std::index_sequence<I...>)
    {
        (fn (std::get<I> (ports), matrixIndex (I)), ...);
    }

    std::tuple<Ports&...> ports;
    std::uint64_t evaluations = 0;
};
} // namespace detail

/** An R-type junction adapted towards its parent: port UpPortIndex faces up and reflects
    nothing of its own incident wave; the down ports are the children, in matrix order with the
    up-port's index left out. */
template <typename T, std::size_t UpPortIndex, typename ImpedanceCalc, typename... Ports>
class RtypeAdaptor final : public BaseWDF<T>,
                           public detail::RtypeJunction<T, sizeof...(Ports) + 1, UpPortIndex, ImpedanceCalc, Ports...>
{
    using Junction = detail::RtypeJunction<T, sizeof...(Ports) + 1, UpPortIndex, ImpedanceCalc, Ports...>;

public:
    using Junction::numPorts;
    static_assert (UpPortIndex < numPorts);

    explicit RtypeAdaptor (Ports&... downPorts) : Junction (downPorts...)
    {
        this->connectChildren (this);
        calcImpedance();
    }

    /** Recomputes the up-port resistance and the scattering matrix from the ports' resistances. */
    void calcImpedance() override
    {
        if (this->evaluateImpedance())
            this->setPortResistance (this->resistances[UpPortIndex]);
    }

    T reflected() noexcept
    {
        this->gatherWaves();

        const auto& row = this->scattering[UpPortIndex];
        double sum = 0.0;
        for (std::size_t j = 0; j < numPorts; ++j)
            if (j != UpPortIndex)
                sum += row[j] * this->waves[j];
        this->b = static_cast<T> (sum);
        return this->b;
    }

    void incident (T x) noexcept
    {
        this->waves[UpPortIndex] = static_cast<double> (x);
        this->scatterDown();
        this->a = x;
    }
};

/** An R-type junction at the root of a tree: every port is a child. compute() runs one sample. */
template <typename T, typename ImpedanceCalc, typename... Ports>
class RootRtypeAdaptor final
    : public ImpedanceListener,
      public detail::RtypeJunction<T, sizeof...(Ports), sizeof...(Ports), ImpedanceCalc, Ports...>
{
    using Junction = detail::RtypeJunction<T, sizeof...(Ports), sizeof...(Ports), ImpedanceCalc, Ports...>;

public:
    explicit RootRtypeAdaptor (Ports&... children) : Junction (children...)
    {
        this->connectChildren (this);
        propagateImpedanceChange();
    }

    /** Recomputes the scattering matrix from the ports' resistances. */
    void propagateImpedanceChange() override { this->evaluateImpedance(); }

    /** One sample: gathers the ports' reflected waves, scatters them and sends them back down. */
    void compute() noexcept
    {
        this->gatherWaves();
        this->scatterDown();
    }
};
} // namespace orvane::wdft
