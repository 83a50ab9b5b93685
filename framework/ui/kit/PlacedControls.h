#pragma once

#include "framework/ui/kit/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace orvane
{
/** The controls a panel placed from its control table, each kept with its row (a ControlRow, or a
    row derived from one: a `name`, its key in the panel table, and a `stereoOnly` flag). The panel
    finds them by row or by name, lays them out from the panel table, and shows or hides the
    stereo-only ones as the input turns mono or stereo. Message thread. */
template <typename Row>
class PlacedControls
{
public:
    /** The control table the names are looked up in (rows added by hand need none). */
    explicit PlacedControls (std::span<const Row> table = {}) noexcept : rows (table) {}

    void add (juce::Component& control, const Row& row) { entries.emplace_back (&control, &row); }

    /** Places the control at the table's row of that name; a name the table lacks places nothing. */
    void add (juce::Component& control, const char* name)
    {
        if (const auto* row = rowNamed (name))
            add (control, *row);
    }

    /** The table's row of that name, or null. */
    const Row* rowNamed (const char* name) const noexcept
    {
        if (name == nullptr)
            return nullptr;
        for (const auto& row : rows)
            if (std::strcmp (row.name, name) == 0)
                return &row;
        return nullptr;
    }

    /** The control placed at the table's row of that name (null for none). */
    juce::Component* find (const char* name) const noexcept { return find (rowNamed (name)); }

    /** The control placed for that row (null for none, or for a null row). */
    juce::Component* find (const Row* row) const noexcept
    {
        for (const auto& [control, placedRow] : entries)
            if (placedRow == row)
                return control;
        return nullptr;
    }

    /** Gives every control the bounds the panel table has for its row. */
    void layOut (const PanelLayout& layout) const
    {
        for (const auto& [control, row] : entries)
            control->setBounds (layout.bounds (row->name));
    }

    /** Hides the stereo-only controls for a mono input and shows them for a stereo one. Acts on
        the first call and whenever the state differs from the last one applied; returns true
        when it acted (the panel then repaints its background). */
    bool followMono (bool mono)
    {
        if (shownMono == mono)
            return false;
        for (const auto& [control, row] : entries)
            if (row->stereoOnly)
                control->setVisible (!mono);
        shownMono = mono;
        return true;
    }

    /** True when the last state applied was mono. */
    bool showsMono() const noexcept { return shownMono.value_or (false); }

    auto begin() const noexcept { return entries.begin(); }
    auto end() const noexcept { return entries.end(); }

private:
    std::span<const Row> rows;
    std::vector<std::pair<juce::Component*, const Row*>> entries;
    std::optional<bool> shownMono;
};
} // namespace orvane
