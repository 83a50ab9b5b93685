#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace orvane::wdft
{
/** Square matrices and port lists of an R-type junction, in double precision. */
constexpr std::size_t maxRtypePorts = 8;
template <std::size_t N> using ScatteringMatrix = std::array<std::array<double, N>, N>;
template <std::size_t N> using PortResistances = std::array<double, N>;

/** The network inside an R-type junction: its nodes, its ports and its internal elements
    (resistors and voltage-controlled voltage sources). Node 0 is the reference (ground). A literal
    type: circuits describe their junction as a constexpr value and solve it with an RtypeSolver. */
class RtypeNetwork
{
public:
    static constexpr std::size_t maxNodes = 8;
    static constexpr std::size_t maxResistors = 4;
    static constexpr std::size_t maxSources = 2;

    /** A network of the given number of nodes, ground included. */
    constexpr explicit RtypeNetwork (int numberOfNodes) : numNodes (numberOfNodes) {}

    /** Adds a port from node plus to node minus (its voltage is V(plus) - V(minus)). */
    constexpr RtypeNetwork withPort (int plus, int minus) const
    {
        auto copy = *this;
        copy.ports[copy.numPorts++] = {plus, minus};
        return copy;
    }

    /** Adds a resistor (ohms, non-zero; a negative value is allowed) between two nodes. */
    constexpr RtypeNetwork withResistor (int nodeA, int nodeB, double ohms) const
    {
        auto copy = *this;
        copy.resistors[copy.numResistors++] = {nodeA, nodeB, 1.0 / ohms};
        return copy;
    }

    /** Adds a voltage source V(plus) - V(minus) = gain (V(controlPlus) - V(controlMinus)). */
    constexpr RtypeNetwork withControlledSource (int plus, int minus, int controlPlus, int controlMinus,
                                                 double gain) const
    {
        auto copy = *this;
        copy.sources[copy.numSources++] = {plus, minus, controlPlus, controlMinus, gain};
        return copy;
    }

    constexpr std::size_t getNumPorts() const noexcept { return numPorts; }
    /** Node voltages (ground excluded) and source currents: the size of the nodal system. */
    constexpr std::size_t getNumUnknowns() const noexcept
    {
        return static_cast<std::size_t> (numNodes - 1) + numSources;
    }

private:
    template <std::size_t, std::size_t> friend class RtypeSolver;

    struct Port
    {
        int plus = 0, minus = 0;
    };
    struct Resistor
    {
        int a = 0, b = 0;
        double conductance = 0.0;
    };
    struct Source
    {
        int plus = 0, minus = 0, controlPlus = 0, controlMinus = 0;
        double gain = 0.0;
    };

    int numNodes = 1;
    std::size_t numPorts = 0, numResistors = 0, numSources = 0;
    std::array<Port, maxRtypePorts> ports{};
    std::array<Resistor, maxResistors> resistors{};
    std::array<Source, maxSources> sources{};
};

/** Solves an RtypeNetwork by modified nodal analysis, on systems of fixed size.

    Scattering: each port j, with resistance R_j and wave a_j arriving from its element, acts as a
    source a_j behind R_j (Thevenin), so b_j = 2 v_j - a_j, with v_j = V(+) - V(-). Driving one port
    at a time with a_k = 1 gives column k of S, b = S a (K. J. Werner, J. O. Smith, J. S. Abel,
    "Wave digital filter adaptors for arbitrary topologies and multiport linear elements", DAFx-15).
    The internal elements are stamped once at construction. Never allocates. */
template <std::size_t Unknowns, std::size_t Ports> class RtypeSolver
{
public:
    constexpr explicit RtypeSolver (const RtypeNetwork& network)
    {
        const auto unknown = [] (int node) { return node - 1; }; // -1: ground
        for (std::size_t i = 0; i < network.numResistors; ++i)
        {
            const auto& r = network.resistors[i];
            stampConductance (base, unknown (r.a), unknown (r.b), r.conductance);
        }
        for (std::size_t s = 0; s < network.numSources; ++s)
        {
            const auto& source = network.sources[s];
            const auto row = static_cast<int> (network.numNodes - 1) + static_cast<int> (s);
            add (base, unknown (source.plus), row, 1.0);
            add (base, unknown (source.minus), row, -1.0);
            add (base, row, unknown (source.plus), 1.0);
            add (base, row, unknown (source.minus), -1.0);
            add (base, row, unknown (source.controlPlus), -source.gain);
            add (base, row, unknown (source.controlMinus), source.gain);
        }
        for (std::size_t p = 0; p < Ports; ++p)
            portNodes[p] = {unknown (network.ports[p].plus), unknown (network.ports[p].minus)};
    }

    /** The scattering matrix for the port resistances. Returns false when the network is singular
        for them. */
    bool computeScattering (const PortResistances<Ports>& resistances,
                            ScatteringMatrix<Ports>& scattering) const noexcept
    {
        auto system = base;
        std::array<double, Ports> g{};
        for (std::size_t k = 0; k < Ports; ++k)
        {
            g[k] = 1.0 / resistances[k];
            stampConductance (system, portNodes[k].first, portNodes[k].second, g[k]);
        }

        if constexpr (Unknowns < Ports)
        {
            // Fewer unknowns than ports: invert the system once, then v_j for a_k = 1 is
            // g_k times the inverse's entries between the ports' nodes.
            std::array<std::array<double, Unknowns>, Unknowns> inverse{};
            for (std::size_t i = 0; i < Unknowns; ++i)
                inverse[i][i] = 1.0;
            if (!solve (system, inverse))
                return false;

            const auto entry = [&] (int row, int column) {
                return row >= 0 && column >= 0
                           ? inverse[static_cast<std::size_t> (row)][static_cast<std::size_t> (column)]
                           : 0.0;
            };
            for (std::size_t j = 0; j < Ports; ++j)
                for (std::size_t k = 0; k < Ports; ++k)
                {
                    const auto [pj, mj] = portNodes[j];
                    const auto [pk, mk] = portNodes[k];
                    const auto transfer = entry (pj, pk) - entry (pj, mk) - entry (mj, pk) + entry (mj, mk);
                    scattering[j][k] = 2.0 * g[k] * transfer - (j == k ? 1.0 : 0.0);
                }
            return true;
        }
        else
        {
            std::array<std::array<double, Ports>, Unknowns> rhs{};
            for (std::size_t k = 0; k < Ports; ++k)
            {
                add (rhs, portNodes[k].first, static_cast<int> (k), g[k]);
                add (rhs, portNodes[k].second, static_cast<int> (k), -g[k]);
            }
            if (!solve (system, rhs))
                return false;

            for (std::size_t j = 0; j < Ports; ++j)
                for (std::size_t k = 0; k < Ports; ++k)
                    scattering[j][k] = 2.0 * portVoltage (rhs, j, k) - (j == k ? 1.0 : 0.0);
            return true;
        }
    }

    /** The resistance between the terminals of one port with every other port replaced by its
        resistance. Returns false when the network is singular. */
    bool computeResistanceSeenAt (std::size_t port, const PortResistances<Ports>& resistances,
                                  double& resistance) const noexcept
    {
        auto system = base;
        for (std::size_t k = 0; k < Ports; ++k)
            if (k != port)
                stampConductance (system, portNodes[k].first, portNodes[k].second, 1.0 / resistances[k]);

        std::array<std::array<double, 1>, Unknowns> rhs{};
        add (rhs, portNodes[port].first, 0, 1.0);
        add (rhs, portNodes[port].second, 0, -1.0);
        if (!solve (system, rhs))
            return false;

        resistance = portVoltage (rhs, port, 0);
        return true;
    }

private:
    using Matrix = std::array<std::array<double, Unknowns>, Unknowns>;

    template <typename M> static constexpr void add (M& m, int row, int column, double value) noexcept
    {
        if (row >= 0 && column >= 0)
            m[static_cast<std::size_t> (row)][static_cast<std::size_t> (column)] += value;
    }

    static constexpr void stampConductance (Matrix& m, int a, int b, double g) noexcept
    {
        add (m, a, a, g);
        add (m, b, b, g);
        if (a >= 0 && b >= 0)
        {
            add (m, a, b, -g);
            add (m, b, a, -g);
        }
    }

    template <std::size_t Columns>
    double portVoltage (const std::array<std::array<double, Columns>, Unknowns>& x, std::size_t port,
                        std::size_t column) const noexcept
    {
        const auto [plus, minus] = portNodes[port];
        return (plus >= 0 ? x[static_cast<std::size_t> (plus)][column] : 0.0) -
               (minus >= 0 ? x[static_cast<std::size_t> (minus)][column] : 0.0);
    }

    /** Gaussian elimination with partial pivoting; the solutions replace the right-hand sides. */
    template <std::size_t Columns>
    static bool solve (Matrix& a, std::array<std::array<double, Columns>, Unknowns>& b) noexcept
    {
        for (std::size_t column = 0; column < Unknowns; ++column)
        {
            auto pivot = column;
            for (auto row = column + 1; row < Unknowns; ++row)
                if (std::abs (a[row][column]) > std::abs (a[pivot][column]))
                    pivot = row;

            if (!(std::abs (a[pivot][column]) > 0.0) || !std::isfinite (a[pivot][column]))
                return false;
            if (pivot != column)
            {
                std::swap (a[pivot], a[column]);
                std::swap (b[pivot], b[column]);
            }

            const auto inverse = 1.0 / a[column][column];
            for (auto row = column + 1; row < Unknowns; ++row)
            {
                const auto factor = a[row][column] * inverse;
                if (factor == 0.0)
                    continue;
                for (auto k = column + 1; k < Unknowns; ++k)
                    a[row][k] -= factor * a[column][k];
                for (std::size_t k = 0; k < Columns; ++k)
                    b[row][k] -= factor * b[column][k];
            }
        }

        for (auto row = Unknowns; row-- > 0;)
        {
            const auto inverse = 1.0 / a[row][row];
            for (std::size_t k = 0; k < Columns; ++k)
            {
                auto sum = b[row][k];
                for (auto j = row + 1; j < Unknowns; ++j)
                    sum -= a[row][j] * b[j][k];
                b[row][k] = sum * inverse;
            }
        }
        return true;
    }

    Matrix base{};
    std::array<std::pair<int, int>, Ports> portNodes{};
};

/** The solver of a constexpr network, sized from it: makeRtypeSolver<network>(). */
template <const RtypeNetwork& Network> constexpr auto makeRtypeSolver()
{
    return RtypeSolver<Network.getNumUnknowns(), Network.getNumPorts()> (Network);
}
} // namespace orvane::wdft
