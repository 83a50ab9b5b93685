#pragma once

#include <array>
#include <cstddef>

namespace orvane::wdft
{
/** Square matrices and port lists of an R-type junction, in double precision. */
constexpr std::size_t maxRtypePorts = 8;
template <std::size_t N>
using ScatteringMatrix = std::array<std::array<double, N>, N>;
template <std::size_t N>
using PortResistances = std::array<double, N>;

/** The network inside an R-type junction, described by its nodes, its ports and its internal
    elements (resistors and voltage-controlled voltage sources), and solved by modified nodal
    analysis. Node 0 is the reference (ground).

    Scattering: each port j, with resistance R_j and wave a_j arriving from its element, acts as a
    source a_j behind R_j (Thevenin), so b_j = 2 v_j - a_j, with v_j = V(+) - V(-). Driving one port
    at a time with a_k = 1 gives column k of S, b = S a (K. J. Werner, J. O. Smith, J. S. Abel,
    "Wave digital filter adaptors for arbitrary topologies and multiport linear elements", DAFx-15).

    A literal type: circuits describe their junction as a constexpr value. Solving allocates nothing. */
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
        copy.ports[static_cast<size_t> (copy.numPorts++)] = { plus, minus };
        return copy;
    }

    /** Adds a resistor (ohms, non-zero; a negative value is allowed) between two nodes. */
    constexpr RtypeNetwork withResistor (int nodeA, int nodeB, double ohms) const
    {
        auto copy = *this;
        copy.resistors[static_cast<size_t> (copy.numResistors++)] = { nodeA, nodeB, 1.0 / ohms };
        return copy;
    }

    /** Adds a voltage source V(plus) - V(minus) = gain (V(controlPlus) - V(controlMinus)). */
    constexpr RtypeNetwork withControlledSource (int plus, int minus, int controlPlus, int controlMinus, double gain) const
    {
        auto copy = *this;
        copy.sources[static_cast<size_t> (copy.numSources++)] = { plus, minus, controlPlus, controlMinus, gain };
        return copy;
    }

    constexpr int getNumPorts() const noexcept { return numPorts; }

    /** Fills the first getNumPorts() rows and columns of scattering (row-major, rowStride entries per
        row) from the port resistances. Returns false when the network is singular for them. */
    bool computeScattering (const double* portResistances, double* scattering, int rowStride) const noexcept;

    /** The resistance seen between the terminals of one port with every other port replaced by its
        resistance. Returns false when the network is singular. */
    bool computeResistanceSeenAt (int port, const double* portResistances, double& resistance) const noexcept;

    /** The same, on fixed-size arrays. */
    template <std::size_t N>
    bool computeScattering (const PortResistances<N>& r, ScatteringMatrix<N>& s) const noexcept
    {
        return computeScattering (r.data(), s[0].data(), static_cast<int> (N));
    }

private:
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

    static constexpr std::size_t maxUnknowns = maxNodes - 1 + maxSources;
    using System = std::array<std::array<double, maxUnknowns + maxRtypePorts>, maxUnknowns>;

    int numUnknowns() const noexcept { return numNodes - 1 + numSources; }
    void stampNetwork (System& system, const double* portResistances, int openPort) const noexcept;
    bool solve (System& system, int numRightHandSides) const noexcept;
    double portVoltage (const System& system, int port, int column) const noexcept;

    int numNodes = 1, numPorts = 0, numResistors = 0, numSources = 0;
    std::array<Port, maxRtypePorts> ports {};
    std::array<Resistor, maxResistors> resistors {};
    std::array<Source, maxSources> sources {};
};
} // namespace orvane::wdft
