#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace orvane
{
/** A needle meter's scale: the value on the straight lines through its marks (x ascending), the
    first mark's value at or below the first x (and for a value that is not a number), the last
    mark's at or beyond the last x. Exactly a mark's value at each mark. */
template <size_t N> float valueThroughMarks (const std::array<std::pair<float, float>, N>& marks, float x) noexcept
{
    static_assert (N >= 1);
    if (!(x >= marks.front().first))
        return marks.front().second;
    for (size_t i = 1; i < N; ++i)
        if (x < marks[i].first)
        {
            const auto [x0, y0] = marks[i - 1];
            const auto [x1, y1] = marks[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    return marks.back().second;
}
} // namespace orvane
