/*
 * Builds and solves the nodal equations of a junction in one augmented matrix: the unknowns take
 * the first columns and the right-hand sides follow them. Both public calculations stamp the
 * network, add their driving currents, eliminate in place and read port voltages from the solved
 * columns. That order matters, because stamping clears the whole matrix and solving overwrites it.
 * The network itself stays unchanged, as each call works on its own local system.
 */
#include "framework/effects/circuit/wdf/RtypeNetwork.h"

#include <cmath>
#include <utility>

namespace orvane::wdft
{
namespace
{
void stampConductance (auto& system, int nodeA, int nodeB, double g) noexcept
{
    // Node 0 is ground and has no row, so node n sits at index n - 1 and a grounded end adds only
    // the other end's diagonal term.
    if (nodeA > 0)
        system[static_cast<size_t> (nodeA - 1)][static_cast<size_t> (nodeA - 1)] += g;
    if (nodeB > 0)
        system[static_cast<size_t> (nodeB - 1)][static_cast<size_t> (nodeB - 1)] += g;
    if (nodeA > 0 && nodeB > 0)
    {
        system[static_cast<size_t> (nodeA - 1)][static_cast<size_t> (nodeB - 1)] -= g;
        system[static_cast<size_t> (nodeB - 1)][static_cast<size_t> (nodeA - 1)] -= g;
    }
}

// Callers pass node - 1, so ground arrives as -1 and its entry is dropped.
void addAt (auto& system, int row, int column, double value) noexcept
{
    if (row >= 0 && column >= 0)
        system[static_cast<size_t> (row)][static_cast<size_t> (column)] += value;
}
} // namespace

void RtypeNetwork::stampNetwork (System& system, const double* portResistances, int openPort) const noexcept
{
    // Whole rows are cleared, right-hand sides included, because everything afterwards accumulates
    // with +=.
    for (auto& row : system)
        row.fill (0.0);

    for (int i = 0; i < numResistors; ++i)
    {
        const auto& r = resistors[static_cast<size_t> (i)];
        stampConductance (system, r.a, r.b, r.conductance);
    }

    // An openPort of -1 matches no port, so every port is then loaded with its resistance.
    for (int p = 0; p < numPorts; ++p)
        if (p != openPort)
            stampConductance (system, ports[static_cast<size_t> (p)].plus, ports[static_cast<size_t> (p)].minus,
                              1.0 / portResistances[p]);

    // Each controlled source adds its current as an unknown and its voltage law as an equation.
    for (int s = 0; s < numSources; ++s)
    {
        const auto& source = sources[static_cast<size_t> (s)];
        // Source rows follow the node rows: with six nodes, ground included, nodes use 0 to 4 and
        // the first source uses 5.
        const int row = numNodes - 1 + s;
        addAt (system, source.plus - 1, row, 1.0);
        addAt (system, source.minus - 1, row, -1.0);
        addAt (system, row, source.plus - 1, 1.0);
        addAt (system, row, source.minus - 1, -1.0);
        addAt (system, row, source.controlPlus - 1, -source.gain);
        addAt (system, row, source.controlMinus - 1, source.gain);
    }
}

// Gaussian elimination with row pivoting. On false the system is left partly eliminated and must
// not be read.
bool RtypeNetwork::solve (System& system, int numRightHandSides) const noexcept
{
    const int n = numUnknowns();
    const int width = n + numRightHandSides;

    for (int column = 0; column < n; ++column)
    {
        // Taking the largest entry limits rounding error and is needed for correctness too: a
        // source's row has a zero diagonal unless elimination fills it.
        int pivot = column;
        for (int row = column + 1; row < n; ++row)
            if (std::abs (system[static_cast<size_t> (row)][static_cast<size_t> (column)])
                > std::abs (system[static_cast<size_t> (pivot)][static_cast<size_t> (column)]))
                pivot = row;

        const auto pivotValue = system[static_cast<size_t> (pivot)][static_cast<size_t> (column)];
        if (pivotValue == 0.0 || ! std::isfinite (pivotValue))
            return false;
        // Swapping full rows carries the right-hand sides along, so the solutions stay in node
        // order without a record of the swaps.
        if (pivot != column)
            std::swap (system[static_cast<size_t> (pivot)], system[static_cast<size_t> (column)]);

        auto& pivotRow = system[static_cast<size_t> (column)];
        for (int row = column + 1; row < n; ++row)
        {
            auto& current = system[static_cast<size_t> (row)];
            const auto factor = current[static_cast<size_t> (column)] / pivotValue;
            if (factor == 0.0)
                continue;
            for (int k = column; k < width; ++k)
                current[static_cast<size_t> (k)] -= factor * pivotRow[static_cast<size_t> (k)];
        }
    }

    // Back substitution; the solutions replace the right-hand sides.
    for (int rhs = n; rhs < width; ++rhs)
        for (int row = n - 1; row >= 0; --row)
        {
            // Rows are solved from the bottom up, so the entries read below this row already hold
            // solutions, not right-hand sides.
            auto& current = system[static_cast<size_t> (row)];
            auto sum = current[static_cast<size_t> (rhs)];
            for (int k = row + 1; k < n; ++k)
                sum -= current[static_cast<size_t> (k)] * system[static_cast<size_t> (k)][static_cast<size_t> (rhs)];
            current[static_cast<size_t> (rhs)] = sum / current[static_cast<size_t> (row)];
        }
    return true;
}

// Valid only after a successful solve, with column counted from the start of the matrix, so the
// first solution is at numUnknowns().
double RtypeNetwork::portVoltage (const System& system, int port, int column) const noexcept
{
    const auto& p = ports[static_cast<size_t> (port)];
    const auto at = [&] (int node)
    { return node > 0 ? system[static_cast<size_t> (node - 1)][static_cast<size_t> (column)] : 0.0; };
    return at (p.plus) - at (p.minus);
}

// Returns false without touching the output when the system can't be solved. The rowStride is the
// distance in doubles between output rows, which may exceed the port count.
bool RtypeNetwork::computeScattering (const double* portResistances, double* scattering, int rowStride) const noexcept
{
    System system;
    stampNetwork (system, portResistances, -1);

    const int n = numUnknowns();
    for (int k = 0; k < numPorts; ++k)
    {
        const auto& p = ports[static_cast<size_t> (k)];
        // A unit wave behind the port resistance equals a current of 1 / R into the plus node and
        // out of the minus node: 0.02 A for 50 ohms.
        const auto g = 1.0 / portResistances[k];
        addAt (system, p.plus - 1, n + k, g);
        addAt (system, p.minus - 1, n + k, -g);
    }

    if (! solve (system, numPorts))
        return false;

    // Column k holds the response to port k alone, so the incident wave is subtracted only where j
    // equals k. A port seeing a resistance equal to its own has 0.5 V across it, giving 2 x 0.5 -
    // 1 = 0, no reflection.
    for (int j = 0; j < numPorts; ++j)
        for (int k = 0; k < numPorts; ++k)
            scattering[j * rowStride + k] = 2.0 * portVoltage (system, j, n + k) - (j == k ? 1.0 : 0.0);
    return true;
}

bool RtypeNetwork::computeResistanceSeenAt (int port, const double* portResistances, double& resistance) const noexcept
{
    System system;
    // The measured port is left unloaded, so its own entry in portResistances is never read and
    // may be unset.
    stampNetwork (system, portResistances, port);

    const int n = numUnknowns();
    const auto& p = ports[static_cast<size_t> (port)];
    // With 1 A driven through the port, its voltage in volts equals the resistance in ohms: 1000 V
    // means 1 kohm.
    addAt (system, p.plus - 1, n, 1.0);
    addAt (system, p.minus - 1, n, -1.0);

    if (! solve (system, 1))
        return false;
    resistance = portVoltage (system, port, n);
    return true;
}
} // namespace orvane::wdft
