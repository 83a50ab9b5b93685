#pragma once

#include <cstddef>

namespace orvane
{
/** The row of a product's control table (an array of rows with a `name` text) whose name equals
    that text, or null. Usable at compile time; any thread. */
template <typename Row, std::size_t N>
constexpr const Row* findNamedRow (const Row (&rows)[N], const char* name) noexcept
{
    for (const auto& row : rows)
    {
        const char* a = row.name;
        const char* b = name;
        while (*a != 0 && *a == *b)
        {
            ++a;
            ++b;
        }
        if (*a == *b)
            return &row;
    }
    return nullptr;
}
} // namespace orvane
