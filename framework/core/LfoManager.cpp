/*
 * Keeps a table of one LFO cycle in step with an editable value tree. Tree edits reach the
 * listener callbacks, which update the handles, copy the changed coordinates into xValues and
 * yValues and raise a request flag. The LFO thread polls those flags, draws straight segments into
 * its private table and publishes a copy, which readTable picks up without a lock. Index 0 of the
 * value lists is the start level at x = 0, so point j of xyTree is entry j + 1 and lies between
 * handles j + 1 and j + 2 of vTree.
 */
#include "framework/core/LfoManager.h"

#include <cmath>
#include <limits>

namespace orvane
{
namespace
{
const juce::Identifier gridSizeId{"GridSize"}, xId{"x"}, yId{"y"}, relId{"rel"};
const juce::Identifier xySliderType{"xySlider"}, vSliderType{"vSlider"}, paramsType{"Params"};

/** trunc(1024 x) in single precision, held inside the int range (NaN gives 0). */
long long tableIndexOf (float x) noexcept
{
    const auto scaled = static_cast<float> (LFO_Manager::tableSize) * x;
    if (!std::isfinite (scaled))
        return scaled > 0.0f ? std::numeric_limits<int>::max() : 0;
    // A finite float can exceed even the long long range, where the conversion is undefined, so it
    // is clamped first.
    return static_cast<long long> (juce::jlimit (-1.0e9f, 1.0e9f, scaled));
}
} // namespace

LFO_Manager::LFO_Manager() : juce::Thread ("LFO Thread")
{
    lfoTree.setProperty (gridSizeId, 4, nullptr);
    paramsTree.appendChild (xyTree, nullptr);
    paramsTree.appendChild (vTree, nullptr);
    lfoTree.appendChild (paramsTree, nullptr);
    lfoTree.addListener (this);

    // The start level must be in vTree before any point is added, because adding a point runs
    // rebuildPoints, which reads its y.
    juce::ValueTree startLevel (vSliderType);
    startLevel.setProperty (xId, 0.0, nullptr);
    startLevel.setProperty (yId, 0.0, nullptr);
    vTree.appendChild (startLevel, nullptr);
    shapeNotice = true;

    juce::ValueTree point (xySliderType);
    point.setProperty (xId, 0.5, nullptr);
    point.setProperty (yId, 1.0, nullptr);
    // Points must stay in ascending x, since renderSegment skips a segment that does not run
    // forwards. An index of -1 appends.
    int insertAt = -1;
    for (int i = 0; i < xyTree.getNumChildren(); ++i)
        if (static_cast<double> (xyTree.getChild (i)[xId]) > 0.5)
        {
            insertAt = i;
            break;
        }
    xyTree.addChild (point, insertAt, nullptr); // rebuildPoints runs from the listener

    if (xyTree.getNumChildren() == 1)
    {
        // Both handles must exist before either height is set: spanOfHandle gives the last handle
        // the start level on its right. With handle 1 alone, its span would run from 0 to 0 and
        // its height would be 0; with both present it runs from 0 to 1, giving 0.5.
        insertHandle (1);
        insertHandle (2);
        updateHandleHeight (2);
        updateHandleHeight (1);
    }
    else
    {
        // The new point splits an existing span: a handle is inserted on its left, and the handle
        // that covered the whole span moves up to j + 2 and is centred again over what remains.
        const auto j = xyTree.indexOf (point);
        insertHandle (j + 1);
        updateHandleHeight (j + 1);
        updateHandleHeight (j + 2);
        centreHandle (j + 2);
    }

    shapeNotice = true;
    startThread (juce::Thread::Priority::highest);
}

LFO_Manager::~LFO_Manager()
{
    signalThreadShouldExit();
    notify();
    stopThread (500);
    lfoTree.removeListener (this);
}

//==============================================================================
void LFO_Manager::run()
{
    while (!threadShouldExit())
    {
        auto expected = true;
        // The flag is cleared before the values are copied, so an edit arriving during the render
        // raises it again and is drawn on the next pass.
        if (rebuildRequest.compare_exchange_strong (expected, false))
        {
            takeSnapshots();
            for (int k = 0; k + 1 < static_cast<int> (points.size()); ++k)
                renderSegment (table, points, k);
            publish();
        }

        expected = true;
        if (partialRequest.compare_exchange_strong (expected, false))
        {
            // The segments next to the change: a moved point takes precedence over a handle; the
            // first handle (the start level) also touches the last segment.
            int first = 0, last = -1;
            bool withLastSegment = false;
            if (const auto j = changedPointIndex.exchange (-1); j >= 0)
            {
                // Point j ends segment j and starts segment j + 1. Indices outside the curve are
                // harmless, as renderSegment ignores them.
                first = juce::jmax (j - 1, 0);
                last = j + 1;
            }
            else if (const auto h = changedHandleIndex.exchange (-1); h >= 0)
            {
                first = h;
                last = h + 1;
                withLastSegment = h == 0;
            }

            takeSnapshots();
            const auto numSegments = static_cast<int> (points.size()) - 1;
            for (int k = first; k <= last; ++k)
                renderSegment (table, points, k);
            if (withLastSegment)
                renderSegment (table, points, numSegments - 1);
            publish();
        }

        wait (15);
    }
}

void LFO_Manager::takeSnapshots()
{
    xValues.copyTo (positionSnapshot);
    yValues.copyTo (levelSnapshot);

    // The two lists are copied one after the other and may differ in length for a moment, so only
    // complete pairs are used.
    const auto count = juce::jmin (positionSnapshot.size(), levelSnapshot.size());
    points.clear();
    if (count == 0)
        return;
    for (size_t k = 0; k < count; ++k)
        points.emplace_back (positionSnapshot[k], levelSnapshot[k]);
    // The cycle closes on its start level, so the end of the table meets its beginning.
    points.emplace_back (1.0f, levelSnapshot[0]);
}

// Draws segment k into the table, upside down: a level of 1 is stored as 0. From (0, 0) to (0.5,
// 1) with 1024 entries, s = 0 and e = 512, so entry 0 is 1 and entry 256 is 0.5. Entry e is left
// to the next segment.
void LFO_Manager::renderSegment (Table& table, const std::vector<std::pair<float, float>>& points, int k) noexcept
{
    if (k < 0 || k + 1 >= static_cast<int> (points.size()))
        return;
    const auto [x0, y0] = points[static_cast<size_t> (k)];
    const auto [x1, y1] = points[static_cast<size_t> (k) + 1];
    const auto s = tableIndexOf (x0), e = tableIndexOf (x1);
    // A segment narrower than one entry is skipped, which also keeps the slope from dividing by
    // zero.
    if (e <= s || !std::isfinite (y0) || !std::isfinite (y1))
        return;

    const auto slope = (y1 - y0) / static_cast<float> (e - s);
    const auto from = juce::jmax (s, 0LL), to = juce::jmin (e, static_cast<long long> (tableSize));
    for (auto i = from; i < to; ++i)
        table[static_cast<size_t> (i)] = 1.0f - (y0 + static_cast<float> (i - s) * slope);
}

void LFO_Manager::publish() noexcept
{
    slots[static_cast<size_t> (back)] = table;
    // Writer and reader each own one slot and swap it through middle, so neither touches the
    // other's. With back = 0 and middle = 1, middle becomes 0 with the fresh bit and the writer
    // continues in slot 1. An unread table is simply replaced by the newer one.
    back = middle.exchange (back | freshBit) & indexMask;
    tablePublished = true;
}

// For one reader thread: the returned reference stays unchanged until the next call, because the
// writer cannot obtain the front slot.
const LFO_Manager::Table& LFO_Manager::readTable() noexcept
{
    if ((middle.load() & freshBit) != 0)
        front = middle.exchange (front) & indexMask;
    return slots[static_cast<size_t> (front)];
}

//==============================================================================
void LFO_Manager::rebuildPoints()
{
    const auto n = xyTree.getNumChildren();
    std::vector<float> positions{0.0f}, levels{static_cast<float> (static_cast<double> (vTree.getChild (0)[yId]))};
    for (int k = 0; k < n; ++k)
    {
        const auto point = xyTree.getChild (k);
        positions.push_back (static_cast<float> (static_cast<double> (point[xId])));
        levels.push_back (static_cast<float> (static_cast<double> (point[yId])));
    }
    xValues.assign (positions);
    yValues.assign (levels);
    rebuildRequest = true;
    shapeChanged = true;
}

// Handle i lies between points i - 2 and i - 1; at either end of the cycle the start level stands
// in for the missing point.
LFO_Manager::HandleSpan LFO_Manager::spanOfHandle (int i) const
{
    const auto n = xyTree.getNumChildren();
    const auto startLevel = static_cast<double> (vTree.getChild (0)[yId]);
    const auto point = [this] (int index) { return xyTree.getChild (index); };

    HandleSpan span;
    span.leftX = i == 1 || i - 2 >= n ? 0.0 : static_cast<double> (point (i - 2)[xId]);
    span.rightX = i >= n + 1 ? 1.0 : static_cast<double> (point (i - 1)[xId]);
    span.leftY = i == 1 || i - 2 >= n ? startLevel : static_cast<double> (point (i - 2)[yId]);
    span.rightY = i == vTree.getNumChildren() - 1 || i - 1 >= n ? startLevel : static_cast<double> (point (i - 1)[yId]);
    return span;
}

void LFO_Manager::insertHandle (int i)
{
    if (i < 1)
        return;
    const auto span = spanOfHandle (i);
    juce::ValueTree handle (vSliderType);
    // The properties are set before the handle joins vTree, so the listener is not called for
    // them. Its height is left to updateHandleHeight.
    handle.setProperty (xId, (span.leftX + span.rightX) * 0.5, nullptr);
    handle.setProperty (relId, 0.5, nullptr);
    vTree.addChild (handle, juce::jmin (i, vTree.getNumChildren()), nullptr);
}

void LFO_Manager::updateHandleHeight (int i)
{
    if (i < 1 || i >= vTree.getNumChildren())
        return;
    const auto span = spanOfHandle (i);
    auto handle = vTree.getChild (i);
    const auto low = juce::jmin (span.leftY, span.rightY), high = juce::jmax (span.leftY, span.rightY);
    // The ratio counts from the lower level, whether the segment rises or falls: levels 0.8 and
    // 0.2 with a ratio of 0.25 give 0.35.
    handle.setProperty (yId, static_cast<double> (handle[relId]) * (high - low) + low, nullptr);
}

void LFO_Manager::centreHandle (int i)
{
    if (i < 1 || i >= vTree.getNumChildren())
        return;
    const auto span = spanOfHandle (i);
    vTree.getChild (i).setProperty (xId, (span.rightX - span.leftX) * 0.5 + span.leftX, nullptr);
}

//==============================================================================
void LFO_Manager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree.hasType (xySliderType) && tree.getParent() == xyTree)
    {
        const auto j = xyTree.indexOf (tree);
        const auto value = static_cast<float> (static_cast<double> (tree[property]));
        if (property == yId)
        {
            yValues.set (j + 1, value);
            updateHandleHeight (j + 1);
            updateHandleHeight (j + 2);
        }
        else if (property == xId)
        {
            xValues.set (j + 1, value);
            centreHandle (j + 1);
            centreHandle (j + 2);
        }
        // The index is stored before the flag is raised, so the thread that takes the request
        // finds it.
        changedPointIndex = j;
        partialRequest = true;
        changedPointNoticeIndex = j;
        changedPointNotice = true;
    }
    else if (tree.hasType (vSliderType) && tree.getParent() == vTree)
    {
        const auto i = vTree.indexOf (tree);
        if (i == 0)
        {
            if (property != yId)
                return;
            yValues.set (0, static_cast<float> (static_cast<double> (tree[yId])));
            if (vTree.getNumChildren() >= 2)
            {
                // The start level bounds both the first and the last handle.
                updateHandleHeight (1);
                updateHandleHeight (vTree.getNumChildren() - 1);
                changedPointNoticeIndex = -1;
                changedPointNotice = true;
            }
        }
        // Set after the height updates, whose nested callbacks store their own handle index here;
        // for the start level, 0 must be the final value so that the last segment is redrawn too.
        changedHandleIndex = i;
        partialRequest = true;
    }
}

void LFO_Manager::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (xySliderType))
        rebuildPoints();
    else if (child.hasType (paramsType))
        shapeNotice = true;
}

void LFO_Manager::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int j)
{
    if (parent != xyTree)
        return;

    // Removing point j merges two spans: handle j + 2 goes and handle j + 1 is reset to the middle
    // of the joined span. The nested callback for the handle returns at the parent check.
    if (j + 2 < vTree.getNumChildren())
        vTree.removeChild (j + 2, nullptr);
    // No point is left, so the remaining handle goes too and the curve is flat at the start level.
    if (vTree.getNumChildren() == 2)
    {
        vTree.removeChild (1, nullptr);
    }
    else if (j + 1 < vTree.getNumChildren())
    {
        vTree.getChild (j + 1).setProperty (relId, 0.5, nullptr);
        updateHandleHeight (j + 1);
        centreHandle (j + 1);
    }
    rebuildPoints();
}
} // namespace orvane
