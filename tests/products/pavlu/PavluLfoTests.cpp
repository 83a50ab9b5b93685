/*
 * Checks how LFO_Manager turns its value trees into a table of levels, and how MacroChain creates
 * and keeps such managers. Tests edit the trees, wait for the manager's thread to publish, then
 * compare samples of the table. The flag tablePublished links the two threads, and reading it here
 * also clears it. Levels are inverted on the way: a point at y gives the table value 1 - y.
 */
#include "framework/core/LfoManager.h"
#include "framework/core/MacroChain.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using orvane::LFO_Manager;

namespace
{
/** Waits (up to 2 s) until the manager publishes a table after the call, and returns it. */
LFO_Manager::Table nextTable (LFO_Manager& manager)
{
    // The exchange consumes the flag, so one publication ends one wait. After 200 rounds of 10 ms
    // the loop gives up and the current table is returned anyway, leaving the caller's assertions
    // to report the failure.
    for (int i = 0; i < 200 && !manager.tablePublished.exchange (false); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return manager.readTable();
}

// For use after an edit: clears the flag, then pauses 40 ms so that several publications caused by
// one edit count as one before the table is read.
LFO_Manager::Table settledTable (LFO_Manager& manager)
{
    manager.tablePublished = false;
    std::this_thread::sleep_for (std::chrono::milliseconds (40));
    return nextTable (manager);
}
} // namespace

TEST (LfoManager, TheFirstTableIsAVAndTheTreeHoldsOnePointAndTwoCentredHandles)
{
    LFO_Manager manager;
    EXPECT_EQ (manager.getThreadName(), "LFO Thread");
    const auto table = nextTable (manager);
    for (int i = 0; i < LFO_Manager::tableSize; ++i)
    {
        // The V falls from 1 at index 0 to 0 at index 512 and climbs back to 511/512 at index
        // 1023, so the last sample stops just short of 1.
        const auto expected = i < 512 ? 1.0f - static_cast<float> (i) / 512.0f : static_cast<float> (i - 512) / 512.0f;
        ASSERT_NEAR (table[static_cast<size_t> (i)], expected, 1.0e-6f) << i;
    }

    ASSERT_EQ (manager.xyTree.getNumChildren(), 1);
    ASSERT_EQ (manager.vTree.getNumChildren(), 3);
    EXPECT_DOUBLE_EQ (static_cast<double> (manager.vTree.getChild (1)["x"]), 0.25);
    EXPECT_DOUBLE_EQ (static_cast<double> (manager.vTree.getChild (2)["x"]), 0.75);
    EXPECT_DOUBLE_EQ (static_cast<double> (manager.vTree.getChild (1)["y"]), 0.5);
    EXPECT_EQ (static_cast<int> (manager.lfoTree["GridSize"]), 4);
}

TEST (LfoManager, EditsReRenderTheirSegmentsAndRemovingTheLastPointLeavesAFlatTable)
{
    LFO_Manager manager;
    nextTable (manager);

    // Moving the point re-centres both handles and renders the new slopes.
    manager.xyTree.getChild (0).setProperty ("x", 0.25, nullptr);
    auto table = settledTable (manager);
    // With the point at x = 0.25 the first segment ends at index 256, so index 128 is halfway
    // down. The second handle sits midway between 0.25 and 1, at 0.625.
    EXPECT_NEAR (table[128], 0.5f, 1.0e-6f);
    EXPECT_NEAR (table[256], 0.0f, 1.0e-6f);
    EXPECT_DOUBLE_EQ (static_cast<double> (manager.vTree.getChild (2)["x"]), 0.625);

    // The start level re-renders the first and the last segment.
    manager.vTree.getChild (0).setProperty ("y", 0.5, nullptr);
    table = settledTable (manager);
    EXPECT_NEAR (table[0], 0.5f, 1.0e-6f);
    EXPECT_NEAR (table[128], 0.25f, 1.0e-6f);
    // The last segment now rises from 0 at index 256 to 0.5 over 768 steps, and index 1023 is step
    // 767. Index 512 is step 256, about 0.167.
    EXPECT_NEAR (table[1023], 767.0f * 0.5f / 768.0f, 1.0e-6f);
    EXPECT_NEAR (table[512], 1.0f - (1.0f - 256.0f * 0.5f / 768.0f), 1.0e-6f) << "segment 1 unchanged in shape";

    // A point moved out of order (or out of range) writes nothing and never past the table.
    manager.xyTree.getChild (0).setProperty ("x", 7.0, nullptr);
    table = settledTable (manager);
    for (const auto value : table)
        EXPECT_TRUE (std::isfinite (value));

    manager.xyTree.removeChild (0, nullptr);
    EXPECT_EQ (manager.vTree.getNumChildren(), 1) << "no breakpoint, no handle";
    // Only the start level is left, at y = 0.5, so every sample is 1 - 0.5.
    table = settledTable (manager);
    for (const auto value : table)
        ASSERT_NEAR (value, 0.5f, 1.0e-6f);
}

TEST (LfoManager, TheChainEngineMakesOneManagerPerLfoElementAndARebuildKeepsThem)
{
    juce::Array<juce::AudioParameterFloat*> macros;
    juce::Array<juce::AudioParameterBool*> switches;
    orvane::MacroChain chain (macros, switches);
    chain.buildChain (false);
    EXPECT_EQ (chain.lfoManagers.size(), 0);

    chain.lfoTree.appendChild (juce::ValueTree ("LFO"), nullptr);
    chain.lfoTree.appendChild (juce::ValueTree ("LFO"), nullptr);
    chain.buildChain (false);
    ASSERT_EQ (chain.lfoManagers.size(), 2);
    // Kept to compare addresses: a rebuild has to reuse this manager, not replace it with an equal
    // one.
    auto* first = chain.lfoManagers[0];
    chain.buildChain (false);
    EXPECT_EQ (chain.lfoManagers.size(), 2);
    EXPECT_EQ (chain.lfoManagers[0], first);
    EXPECT_TRUE (first->isThreadRunning());
}

TEST (LfoManager, RenderSegmentDropsZeroWidthAndOutOfRangeParts)
{
    LFO_Manager::Table table{};
    // The fill value lies outside the 0 to 1 range of rendered levels, so any write would show.
    table.fill (-1.0f);
    LFO_Manager::renderSegment (table, {{0.5f, 0.0f}, {0.5f, 1.0f}}, 0);
    for (const auto value : table)
        ASSERT_EQ (value, -1.0f) << "a zero-width segment writes nothing";

    LFO_Manager::renderSegment (table, {{-1.0f, 0.0f}, {2.0f, 1.0f}}, 0);
    // The line spans three table widths, 3072 steps, and index 0 is 1024 steps along it, hence 1 -
    // 1/3.
    EXPECT_NEAR (table[0], 1.0f - 1.0f / 3.0f, 1.0e-5f);
    EXPECT_NEAR (table[1023], 1.0f - (1024.0f + 1023.0f) / 3072.0f, 1.0e-5f);
    LFO_Manager::renderSegment (table, {{0.0f, 0.0f}}, 0); // no segment 0: nothing, no crash
    LFO_Manager::renderSegment (table, {{0.0f, 0.0f}, {1.0f, 1.0f}}, 5);
}
