/*
 * Finds where a control sits on the panel: a search by parameter id, name or kind yields a place,
 * whose name then selects its bounds in a table parsed once from embedded data.
 */
#include "DrovilLayout.h"
#include "DrovilPanelTable.h"

#include <cstring>

namespace drovil::layout
{
const orvane::PanelLayout& panelTable()
{
    static const auto table = orvane::PanelLayout::parse (DrovilBinaryData::panelTable);
    return table;
}

juce::Rectangle<int> Place::bounds() const
{
    return panelTable().bounds (name);
}

// A bound place answers to its parameter id alone: "Input" finds the knob, "INPUT" finds nothing,
// and "IN" finds the unbound meter.
const Place* find (const char* key) noexcept
{
    for (const auto& place : places)
        if ((place.parameterId[0] != '\0' && std::strcmp (place.parameterId, key) == 0)
            || (place.parameterId[0] == '\0' && std::strcmp (place.name, key) == 0))
            return &place;
    return nullptr;
}

const Place* findKind (Kind kind) noexcept
{
    for (const auto& place : places)
        if (place.kind == kind)
            return &place;
    return nullptr;
}

juce::Rectangle<int> boundsOf (const char* key) noexcept
{
    const auto* place = find (key);
    return place != nullptr ? place->bounds() : juce::Rectangle<int>();
}

juce::Rectangle<int> boundsOf (Kind kind) noexcept
{
    const auto* place = findKind (kind);
    return place != nullptr ? place->bounds() : juce::Rectangle<int>();
}
} // namespace drovil::layout
