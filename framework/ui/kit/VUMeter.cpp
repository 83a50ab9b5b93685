/*
 * Draws two channel values as bars or film-strip frames. Each paint loads the values, picks one of
 * four painters by the mode flags and leaves what it drew in lastView. The three bar painters
 * share one pair of smoothers, which advance one step per paint, so the speed of the bars follows
 * the owner's repaint rate. What the smoothers hold depends on the mode: dB, a reduction, or a
 * positive depth below full scale. Most settings take effect at the next paint, but the bar width
 * and position factors only at the next resized().
 */
#include "framework/ui/kit/VUMeter.h"

#include "framework/core/ResourceIndex.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace orvane
{
VUMeter::VUMeter (const std::atomic<float>* left, const std::atomic<float>* right, const std::atomic<float>* readout)
    : readoutLevel (readout), leftLevel (left), rightLevel (right)
{
    bottomColour = juce::Colour::fromString ("FF006D76");
    topColour = juce::Colour::fromString ("FF75B6BB");
    filmStrip = getImageNamed ("grMeter");
    setBallistics (ballistics);
}

// A ramp of 0 paints makes the bars jump straight to each new level; negative counts are raised to
// 0. With a ramp of 2, a bar going from 100 to 20 shows 60, then 20.
void VUMeter::setBallistics (Ballistics newBallistics)
{
    ballistics = newBallistics;
    ballistics.rampPaints = juce::jmax (0, ballistics.rampPaints);

    for (auto& smoother : smoothers)
    {
        smoother.reset (ballistics.rampPaints);
        smoother.setCurrentAndTargetValue (ballistics.startDb);
    }
}

// The number goes in as the smoothers hold it, so the horizontal and whole-dB modes take a
// positive depth. The next paint sets a new target from the live level, and the bars move on from
// here.
void VUMeter::setDisplayedLevelsDb (float decibels)
{
    for (auto& smoother : smoothers)
        smoother.setCurrentAndTargetValue (decibels);
}

// Relaxed loading is enough because each value is used on its own and orders no other data.
float VUMeter::read (const std::atomic<float>* source) noexcept
{
    return source != nullptr ? source->load (std::memory_order_relaxed) : 0.0f;
}

float VUMeter::getReadoutLevel() const noexcept
{
    return read (readoutLevel);
}

float VUMeter::levelToDb (float level) const noexcept
{
    // Written as a negated comparison so that NaN also lands on the floor; infinity is caught by
    // the second test. A level of 0.5 gives about -6 dB.
    if (!(level > 0.0f) || !std::isfinite (level))
        return ballistics.floorDb;

    return juce::jmax (ballistics.floorDb, 20.0f * std::log10 (level));
}

// At height 200, -15 dB puts the top at 50. A non-finite value counts as -60 and leaves the bar
// empty.
float VUMeter::barTopFor (float displayedDb, float h) noexcept
{
    const auto db = std::isfinite (displayedDb) ? displayedDb : -60.0f;
    return h * (-juce::jlimit (-60.0f, 0.0f, db) / 60.0f);
}

float VUMeter::reductionBarLengthFor (float displayedDb, float h) noexcept
{
    if (!std::isfinite (displayedDb) || displayedDb < 0.0f)
        return 0.0f;

    // The cap of 24 dB keeps the argument at 4.8 or less, within the range of about 5 where the
    // approximation is accurate. 3 dB fills about 53 % of the height, and the longest bar about 99
    // %.
    constexpr float tanhOfOneFifth = 0.19737533f;
    const auto v = 0.2f * juce::jmin (24.0f, displayedDb);
    return h * juce::dsp::FastMathApproximations::tanh (v) * 4.7f / (tanhOfOneFifth * 24.0f);
}

int VUMeter::filmStripFrameFor (float gainDb) const noexcept
{
    // Keeps the division below away from a range of zero; a strip of one frame has nothing to
    // choose.
    if (!(stripRangeDb > 0.0f) || stripFrames <= 1)
        return 0;

    // With the default 19 frames over 60 dB, -20 dB gives 20 x 18 / 60 = frame 6, and -25 dB gives
    // 7.5, cut to 7. Gains above 0 show frame 0. A stripScale above 1 reaches the last frame
    // early, hence the final clamp.
    const auto db = std::isfinite (gainDb) ? juce::jlimit (-stripRangeDb, 0.0f, gainDb) : 0.0f;
    const auto frame = static_cast<int> ((-stripScale * db) * static_cast<float> (stripFrames - 1) / stripRangeDb);
    return juce::jlimit (0, stripFrames - 1, frame);
}

void VUMeter::resized()
{
    width = static_cast<float> (getWidth());
    height = static_cast<float> (getHeight());
    // At width 100 the default factors give bars 40 wide, the second starting at (100 - 40) x 0.95
    // = 57.
    barWidth = width * barWidthFactor;
    secondBarX = (width - barWidth) * secondBarFactor;
}

// hitArea starts out empty, so until the owner sets it the meter takes no clicks.
bool VUMeter::hitTest (int x, int y)
{
    return hitArea.contains (x, y);
}

// The order is the precedence when several flags are set: film strip, horizontal bars, whole-dB
// bars, then plain bars.
void VUMeter::paint (juce::Graphics& g)
{
    if (useFilmStrip)
        paintFilmStrip (g);
    else if (horizontalBars)
        paintHorizontalBars (g);
    else if (wholeDbBars)
        paintWholeDbBars (g);
    else
        paintBars (g);
}

void VUMeter::paintHorizontalBars (juce::Graphics& g)
{
    const std::array<float, 2> levels{read (leftLevel), read (rightLevel)};
    const std::array<float, 2> tops{0.0f, secondBarTopShare * height};
    if (horizontalGradient)
        g.setGradientFill (juce::ColourGradient (bottomColour, 0.0f, 0.0f, topColour, width, 0.0f, false));
    else
        g.setColour (topColour);
    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto& smoother = smoothers[channel];
        // A level of 0.1 becomes a target of 20; from a start of 100 over 2 paints, a meter 200
        // wide draws a bar of 80, then 160.
        smoother.setTargetValue ((float)juce::roundToInt (-levelToDb (levels[channel])));
        const auto below = smoother.getNextValue();
        lastView[channel].displayedDb = -below;
        // Levels above full scale make the depth negative; it is held at 0 so that the bar never
        // outgrows the meter.
        const auto cut = width * juce::jmax (0.0f, below) / 100.0f;
        if (width - cut > 0.0f)
            g.fillRoundedRectangle (0.0f, tops[channel], width - cut, horizontalBarShare * height, cornerSize);
    }
}

void VUMeter::paintWholeDbBars (juce::Graphics& g)
{
    const std::array<float, 2> levels{read (leftLevel), read (rightLevel)};
    const std::array<float, 2> lefts{0.0f, secondBarX};
    g.setColour (topColour);
    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto& smoother = smoothers[channel];
        smoother.setTargetValue ((float)juce::roundToInt (-levelToDb (levels[channel])));
        // Clamping after smoothing bounds what is drawn and recorded, while the smoother keeps its
        // own value. At height 200 a depth of 25 puts the top at 50.
        const auto depth = juce::jlimit (0.0f, 100.0f, smoother.getNextValue());
        const auto top = height * depth / 100.0f;
        lastView[channel].displayedDb = -depth;
        lastView[channel].barTop = top;
        if (height - top > 0.0f)
            g.fillRoundedRectangle (lefts[channel], top, barWidth, height - top, cornerSize);
    }
}

void VUMeter::paintBars (juce::Graphics& g)
{
    const std::array<float, 2> levels{read (leftLevel), read (rightLevel)};

    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto& smoother = smoothers[channel];
        // A non-finite value becomes 0, which means no reduction for reduction bars and the floor
        // for levels.
        const auto value = std::isfinite (levels[channel]) ? levels[channel] : 0.0f;
        smoother.setTargetValue (reductionBars ? value : levelToDb (value));
        const auto displayed = smoother.getNextValue();

        lastView[channel].displayedDb = displayed;
        lastView[channel].barTop = reductionBars ? height - juce::jmin (height, reductionBarLengthFor (displayed, height))
                                                 : barTopFor (displayed, height);
    }

    // The other painters leave these two untouched, so needles fed from them need this mode.
    displayedLeftDb.store (juce::jlimit (-60.0f, 6.0f, lastView[0].displayedDb));
    displayedRightDb.store (juce::jlimit (-60.0f, 6.0f, lastView[1].displayedDb));

    // Drawn before the bars, which therefore cover it where they overlap.
    if (!outlineColour.isTransparent())
    {
        g.setColour (outlineColour);
        g.drawRoundedRectangle (1.0f, 1.0f, barWidth - 2.0f, height - 2.0f, outlineCornerSize, 1.0f);
        g.drawRoundedRectangle (secondBarX + 1.0f, 1.0f, barWidth - 2.0f, height - 2.0f, outlineCornerSize, 1.0f);
    }

    // Returns before the gradients, so peakColour has no effect on solid bars.
    if (solidBars)
    {
        g.setColour (topColour);
        g.fillRoundedRectangle (0.0f, lastView[0].barTop, barWidth, height - lastView[0].barTop, cornerSize);
        g.fillRoundedRectangle (secondBarX, lastView[1].barTop, barWidth, height - lastView[1].barTop, cornerSize);
        return;
    }

    // Integer halving matches the clip height used for the peak gradient, so both passes meet on
    // the same pixel row at odd heights too.
    const auto middle = static_cast<float> (getHeight() / 2);
    juce::Path bars;
    bars.addRoundedRectangle (0.0f, lastView[0].barTop, barWidth, height - lastView[0].barTop, cornerSize);
    bars.addRoundedRectangle (secondBarX, lastView[1].barTop, barWidth, height - lastView[1].barTop, cornerSize);

    g.setGradientFill (juce::ColourGradient (bottomColour, 0.0f, height, topColour, 0.0f, middle, false));
    g.fillPath (bars);

    // Fills the same path again, clipped to the upper half. Both gradients have topColour at the
    // middle, so no seam shows.
    if (!peakColour.isTransparent())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, 0, getWidth(), getHeight() / 2);
        g.setGradientFill (juce::ColourGradient (topColour, 0.0f, middle, peakColour, 0.0f, 0.0f, false));
        g.fillPath (bars);
    }
}

void VUMeter::paintFilmStrip (juce::Graphics& g)
{
    const std::array<float, 2> gains{read (leftLevel), read (rightLevel)};
    // Both frames are drawn at the full component width, shifted 3 left and 4 right, so the second
    // channel is painted over the first where they overlap.
    const std::array<float, 2> destinationX{-3.0f, 4.0f};
    const auto frameHeight = filmStrip.isValid() && stripFrames > 0
                                 ? static_cast<float> (filmStrip.getHeight()) / static_cast<float> (stripFrames)
                                 : 0.0f;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto frame = filmStripFrameFor (gains[channel]);
        // Recorded before the picture is checked, so lastView has the frame even when nothing can
        // be drawn.
        lastView[channel].frame = frame;

        if (frameHeight <= 0.0f)
            continue;

        g.drawImage (filmStrip, juce::roundToInt (destinationX[channel]), 0, getWidth(),
                     static_cast<int> (stripDrawHeight), 0, static_cast<int> (frameHeight * static_cast<float> (frame)),
                     filmStrip.getWidth(), static_cast<int> (frameHeight));
    }
}
} // namespace orvane
