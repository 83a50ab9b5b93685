#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane
{
/** A film strip: frames stacked top to bottom in one picture, frame 0 (the minimum position) on
    top. A control at position p in 0..1 draws one frame scaled into its bounds.

    Two ways of cutting the picture are in use:
    - square frames (`frameCount` 0): frames = picture height / picture width (integer division,
      leftover rows ignored), each frame w × w, one frame every w rows;
    - a fixed number of frames: one frame every (picture height / frameCount) rows, the source
      rectangle either w × w (`squareSource`) or w × that step.
    The frame for p is firstFrame + min(trunc((frames - 1) × p), frames - 1 - firstFrame), with p
    clamped to 0..1 (NaN reads as 0), computed in double precision. */
struct FilmStrip
{
    FilmStrip() = default;
    explicit FilmStrip (juce::Image picture, int fixedFrameCount = 0, int lowestFrame = 0, bool squareFrames = true)
        : image (std::move (picture)), frameCount (fixedFrameCount), firstFrame (lowestFrame),
          squareSource (squareFrames)
    {
    }

    /** The picture embedded under name + ".png" (an invalid image when there is none). */
    static FilmStrip fromResource (const juce::String& name, int fixedFrameCount = 0, int lowestFrame = 0,
                                   bool squareFrames = true);

    /** The frame count of the shared knob film-strip table for that resource name, or 0 (square
        frames) when the table does not know it. */
    static int frameCountFromTable (const juce::String& resourceName);

    /** False when there is nothing to draw (no picture, or a picture without width). */
    bool isDrawable() const noexcept { return image.isValid() && image.getWidth() > 0; }

    /** Number of frames (at least 1 for a drawable strip, 0 otherwise). */
    int getNumFrames() const noexcept;
    /** Rows from one frame's top to the next's. */
    int getFrameStep() const noexcept;
    /** The frame drawn at position p. */
    int frameIndexFor (double position) const noexcept;
    /** The picture rectangle drawn at position p. */
    juce::Rectangle<int> sourceFor (double position) const noexcept;

    /** Draws the frame for p into the destination with high resampling quality, each axis scaled
        on its own. Draws nothing when the strip is not drawable. */
    void draw (juce::Graphics& g, juce::Rectangle<int> destination, double position) const;

    juce::Image image;
    int frameCount = 0;
    int firstFrame = 0;
    bool squareSource = true;
};
} // namespace orvane
