/*
 * Checks a registry that ties components to the rows of a constexpr table. Each test builds its
 * own registry over one of the two tables below, or over none, and adds plain components under row
 * names. It then reads back what was placed, what mono hides or what bounds a parsed layout text
 * gives.
 */
#include "framework/ui/kit/ControlTable.h"
#include "framework/ui/kit/PlacedControls.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
enum class Kind
{
    knob,
    meter
};

using Row = ControlRow<Kind>;

/** A row that carries more than the common fields, as some panels' rows do. */
struct RangedRow : ControlRow<Kind>
{
    float shownMinimum = 0.0f, shownMaximum = 1.0f;
};

constexpr Row rows[] = {
    {"IN", "", Kind::meter},
    {"GAIN", "Gain", Kind::knob},
    {"WIDTH", "Width", Kind::knob, true},
};

// FREQ braces its common part so that the range can follow. SIDE gives just the common values and
// keeps the default range of 0 to 1.
constexpr RangedRow rangedRows[] = {
    {{"FREQ", "Freq", Kind::knob}, 20.0f, 200.0f},
    {"SIDE", "Side", Kind::knob, true},
};
} // namespace

TEST (PlacedControls, NamesFindTheirRowsAndAnUnknownOrMissingNamePlacesNothing)
{
    static_assert (findNamedRow (rows, "GAIN") == &rows[1]);
    static_assert (findNamedRow (rows, "NONE") == nullptr);

    PlacedControls<Row> placed{rows};
    juce::Component meter, gain, stray;
    placed.add (meter, "IN");
    placed.add (gain, "GAIN");
    placed.add (stray, "NOT IN THE TABLE");
    // The same component is refused twice, for an unknown and for a null name, so the count below
    // stays at 2.
    placed.add (stray, static_cast<const char*> (nullptr));

    EXPECT_EQ (placed.rowNamed ("WIDTH"), &rows[2]);
    EXPECT_EQ (placed.find ("IN"), &meter);
    EXPECT_EQ (placed.find ("GAIN"), &gain);
    EXPECT_EQ (placed.find ("WIDTH"), nullptr); // in the table, never placed
    EXPECT_EQ (placed.find ("NOT IN THE TABLE"), nullptr);
    EXPECT_EQ (std::distance (placed.begin(), placed.end()), 2);

    // Without a table only rows added by hand are known.
    PlacedControls<Row> byHand;
    byHand.add (gain, rows[1]);
    EXPECT_EQ (byHand.find (&rows[1]), &gain);
    // Names are resolved through the table, so this row answers to its address but not to its
    // name.
    EXPECT_EQ (byHand.find ("GAIN"), nullptr);
}

TEST (PlacedControls, MonoHidesOnlyTheStereoOnlyRowsAndActsOnlyOnAChange)
{
    PlacedControls<RangedRow> placed{rangedRows};
    juce::Component frequency, side;
    placed.add (frequency, "FREQ");
    placed.add (side, "SIDE");
    EXPECT_FLOAT_EQ (placed.rowNamed ("FREQ")->shownMaximum, 200.0f);
    EXPECT_FALSE (placed.rowNamed ("FREQ")->stereoOnly);

    // JUCE components start hidden; without this the check that mono hides SIDE would prove
    // nothing.
    frequency.setVisible (true);
    side.setVisible (true);
    EXPECT_TRUE (placed.followMono (true));
    EXPECT_TRUE (placed.showsMono());
    EXPECT_TRUE (frequency.isVisible());
    EXPECT_FALSE (side.isVisible());
    // The result reports a change of mode, so a repeated call gives false.
    EXPECT_FALSE (placed.followMono (true));

    EXPECT_TRUE (placed.followMono (false));
    EXPECT_TRUE (side.isVisible());
    EXPECT_FALSE (placed.showsMono());
}

TEST (PlacedControls, LayOutGivesEachControlItsRowsBounds)
{
    PlacedControls<Row> placed{rows};
    juce::Component gain, meter;
    placed.add (gain, "GAIN");
    placed.add (meter, "IN");

    // The last four fields are x, y, width and height. GAIN comes before IN here but after it in
    // the table, so the table's order cannot decide the bounds.
    const auto layout = PanelLayout::parse ("knob | GAIN | GAIN | 10 | 20 | 30 | 40\nmeter | IN | | 1 | 2 | 3 | 4\n");
    placed.layOut (layout);
    EXPECT_EQ (gain.getBounds(), juce::Rectangle<int> (10, 20, 30, 40));
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}
