#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <utility>
#include <vector>

namespace orvane
{
/** A std::vector<float> with its own lock, for lists that an editing thread and a render thread share. */
struct GuardedVector
{
    std::vector<float> values;
    juce::CriticalSection lock;

    /** A copy of the values, taken under the lock. */
    void copyTo (std::vector<float>& destination) const
    {
        const juce::ScopedLock sl (lock);
        destination = values;
    }
    /** Replaces the values under the lock. */
    void assign (const std::vector<float>& source)
    {
        const juce::ScopedLock sl (lock);
        values = source;
    }
    /** Sets one entry under the lock; an index outside the list changes nothing. */
    void set (int index, float value)
    {
        const juce::ScopedLock sl (lock);
        if (juce::isPositiveAndBelow (index, static_cast<int> (values.size())))
            values[static_cast<size_t> (index)] = value;
    }
};

/** Renders a drawn modulation shape into a 1024-entry lookup table on a background thread.

    The shape is one cycle over x = 0..1: a start level, breakpoints ("xySlider" children of "XY",
    in curve order, never sorted) and straight segments between them, back to the start level at
    x = 1. It lives in the tree "LFO" > "Params" > ("XY", "V"); "V" holds the start-level slider
    (child 0) and one curve handle per segment, kept at the segment's midpoint with a height
    between its end levels (the handles do not shape the table). Every tree change is mirrored
    into two guarded lists (positions and levels); the thread ("LFO Thread", polling every 15 ms)
    renders the whole table or the segments next to a change and publishes it.

    The table holds 1 minus the level. A segment from x_k to x_(k+1) writes the entries
    trunc(1024 x_k) .. trunc(1024 x_(k+1)) - 1 along a straight line; one whose end does not lie
    after its start writes nothing, and entries outside 0..1023 are never written.

    Publication is lock-free (a triple buffer): one reader thread, such as the audio thread, takes
    the latest table with readTable() without blocking or allocating. A new manager holds one
    breakpoint at (0.5, 1) over a start level of 0, so its first table is a V. */
class LFO_Manager : public juce::Thread, public juce::ValueTree::Listener
{
public:
    static constexpr int tableSize = 1024;
    using Table = std::array<float, tableSize>;

    /** Builds the shape tree with its first breakpoint and starts the thread. Message thread. */
    LFO_Manager();
    /** Stops the thread (500 ms time-out), then releases everything. */
    ~LFO_Manager() override;

    /** The thread body: serves rebuild and partial requests, sleeps 15 ms between passes, and
        returns as soon as it is asked to exit. */
    void run() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    /** The latest published table. One reader thread only; never blocks, never allocates. */
    const Table& readTable() noexcept;

    /** Re-reads the breakpoints from the trees into the guarded lists and asks for a full render. */
    void rebuildPoints();
    /** Inserts curve handle i (i >= 1) into "V" at the midpoint of its segment. */
    void insertHandle (int i);
    /** Sets handle i's "y" to rel x (max - min) + min of its segment's end levels. */
    void updateHandleHeight (int i);
    /** Moves handle i's "x" to its segment's midpoint. */
    void centreHandle (int i);

    /** Renders segment k of points into the table (entries outside 0..1023 dropped). */
    static void renderSegment (Table& table, const std::vector<std::pair<float, float>>& points, int k) noexcept;

    // Notices for readers.
    std::atomic<bool> shapeNotice{false};
    std::atomic<bool> changedPointNotice{false};
    std::atomic<int> changedPointNoticeIndex{-1};
    std::atomic<bool> tablePublished{false};

    juce::ValueTree lfoTree{"LFO"}, paramsTree{"Params"}, xyTree{"XY"}, vTree{"V"};

    std::atomic<bool> rebuildRequest{false};
    GuardedVector yValues, xValues;
    std::atomic<bool> shapeChanged{false};
    std::atomic<bool> partialRequest{false};
    std::atomic<int> changedPointIndex{0}, changedHandleIndex{0};

private:
    struct HandleSpan
    {
        double leftX = 0.0, rightX = 1.0, leftY = 0.0, rightY = 0.0;
    };
    HandleSpan spanOfHandle (int i) const;
    void takeSnapshots();
    void publish() noexcept;

    // Render thread only.
    std::vector<float> levelSnapshot, positionSnapshot;
    std::vector<std::pair<float, float>> points;
    Table table{};

    // Triple buffer: the writer fills slots[back], then swaps it with the middle slot.
    static constexpr int freshBit = 4, indexMask = 3;
    std::array<Table, 3> slots{};
    int back = 0, front = 2;
    std::atomic<int> middle{1};

    JUCE_DECLARE_NON_COPYABLE (LFO_Manager)
};
} // namespace orvane
