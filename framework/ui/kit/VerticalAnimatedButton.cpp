/*
 * Turns a press into a parameter change and a parameter change into a sliding thumb. The press
 * writes the parameter; the tree's callback then raises the animating flag, so host automation and
 * mouse presses take the same path to the screen. The thumb itself moves only in animationStep,
 * between limits computed in resized.
 */
#include "framework/ui/kit/VerticalAnimatedButton.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/CtrlClickFlag.h"

namespace orvane
{
VerticalAnimatedButton::VerticalAnimatedButton (juce::AudioProcessorValueTreeState& parameterTree,
                                                const juce::String& id, OnPosition position)
    : tree (&parameterTree), parameterId (id), onPosition (position)
{
    // The stored value is taken over without raising animating, so the first resize places the
    // thumb at its end with no slide. An id unknown to the tree leaves the state off.
    setComponentID (parameterId);
    thumbImage = getImageNamed ("VerticalButtonThumb");
    tree->addParameterListener (parameterId, this);
    if (auto* parameter = tree->getParameter (parameterId))
        state = parameter->getValue() != 0.0f;
}

VerticalAnimatedButton::~VerticalAnimatedButton()
{
    tree->removeParameterListener (parameterId, this);
}

int VerticalAnimatedButton::endPositionFor (bool isOn) const noexcept
{
    // Comparing the two booleans covers all four cases: on/top and off/bottom give minY, on/bottom
    // and off/top give maxY.
    return isOn == (onPosition == OnPosition::top) ? minY : maxY;
}

void VerticalAnimatedButton::resized()
{
    minY = 1;
    maxY = getHeight() / 2 - 2;
    thumb = {1, endPositionFor (state.load()), thumbWidth, thumbHeight};
}

void VerticalAnimatedButton::paint (juce::Graphics& g)
{
    if (thumbImage.isValid())
        g.drawImage (thumbImage, thumb.toFloat(), juce::RectanglePlacement::stretchToFit);
}

void VerticalAnimatedButton::mouseDown (const juce::MouseEvent& press)
{
    if (CtrlClickFlag::recordPress (press))
        return;

    if (auto* parameter = tree->getParameter (parameterId))
    {
        const auto turnOn = !state.load();
        // The state is set before the host is told, so a second press flips from the new value.
        state = turnOn;
        parameter->setValueNotifyingHost (turnOn ? 1.0f : 0.0f);
    }
}

void VerticalAnimatedButton::parameterChanged (const juce::String&, float newValue)
{
    state = newValue != 0.0f;
    animating = true;
}

void VerticalAnimatedButton::animationStep()
{
    if (!animating.load())
        return;

    const auto towardsTop = state.load() == (onPosition == OnPosition::top);
    auto y = thumb.getY() + (towardsTop ? -pixelsPerStep : pixelsPerStep);
    // The comparison is strict, so the slide ends by overshooting and clamping. With height 40 the
    // limits are 1 and 18: going down in steps of 2 gives 3, 5 and so on to 17, then 19 becomes 18
    // and the animation stops.
    if (y > maxY)
    {
        y = maxY;
        animating = false;
    }
    else if (y < minY)
    {
        y = minY;
        animating = false;
    }
    thumb.setY (y);
    repaint();
}
} // namespace orvane
