/*
 * Turns a control position into one frame of a stacked picture and paints it. draw takes its
 * rectangle from sourceFor, which multiplies the index from frameIndexFor by the spacing from
 * getFrameStep. The frame count and spacing are worked out from the public fields on each call, so
 * a changed field takes effect at the next draw.
 */
#include "framework/ui/filmstrip/FilmStrip.h"

#include "framework/core/ResourceIndex.h"
#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace orvane
{
FilmStrip FilmStrip::fromResource (const juce::String& name, int fixedFrameCount, int lowestFrame, bool squareFrames)
{
    return FilmStrip (getImageNamed (name), fixedFrameCount, lowestFrame, squareFrames);
}

int FilmStrip::frameCountFromTable (const juce::String& resourceName)
{
    return ChainIds::findKnobFrameCount (resourceName).value_or (0);
}

int FilmStrip::getNumFrames() const noexcept
{
    if (!isDrawable())
        return 0;
    if (frameCount > 0)
        return frameCount;
    // A 40 × 4000 picture gives 100 frames; one shorter than it is wide divides to 0 and is raised
    // to 1.
    return juce::jmax (1, image.getHeight() / image.getWidth());
}

int FilmStrip::getFrameStep() const noexcept
{
    if (!isDrawable())
        return 0;
    return frameCount > 0 ? image.getHeight() / frameCount : image.getWidth();
}

int FilmStrip::frameIndexFor (double position) const noexcept
{
    const auto frames = getNumFrames();
    if (frames <= 0)
        return 0;

    const auto p = std::isnan (position) ? 0.0 : juce::jlimit (0.0, 1.0, position);
    const auto lowest = juce::jlimit (0, frames - 1, firstFrame);
    const auto index = static_cast<int> (static_cast<double> (frames - 1) * p);
    // With 10 frames and firstFrame 3, position 0.5 gives index 4 and frame 7; position 1 gives
    // index 9, capped to 6, hence frame 9.
    return lowest + juce::jmin (index, frames - 1 - lowest);
}

juce::Rectangle<int> FilmStrip::sourceFor (double position) const noexcept
{
    const auto step = getFrameStep();
    const auto width = image.getWidth();
    return {0, frameIndexFor (position) * step, width, squareSource ? width : step};
}

void FilmStrip::draw (juce::Graphics& g, juce::Rectangle<int> destination, double position) const
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // A fixed frameCount above the picture height, such as 100 for 64 rows, makes the step 0 even
    // though the strip is drawable.
    if (!isDrawable() || getFrameStep() <= 0)
        return;

    const auto source = sourceFor (position);
    g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
}
} // namespace orvane
