#pragma once

#include <cstddef>

namespace orvane
{
/** One row of a panel's control table: its name (the key of its row in the panel table, which
    gives its bounds and the name the picture shows), the parameter it moves (empty for controls
    bound to none: a preset box, a meter), its kind (the product's own list of what can stand at a
    place) and whether it exists for a stereo input only (`stereoOnly` controls are hidden, and
    unnamed on the picture, for a mono input). A panel whose rows carry more derives its row from
    this one. */
template <typename Kind> struct ControlRow
{
    const char* name;
    const char* parameterId;
    Kind kind;
    bool stereoOnly = false;
};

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
