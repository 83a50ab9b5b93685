/*
 * Shows a parameter as a multi-position image switch and lets presses change it. A press runs from
 * mouseDown through regionAt to selectPosition, which sets the parameter; the repaint then comes
 * from the parameter's own callback, through parameterValueChanged and handleAsyncUpdate. The
 * position is not stored here, since paint asks the parameter for it each time. Resizing renews
 * the hit area but not the regions, so layoutRegions has to run again after new bounds.
 */
#include "framework/ui/kit/ModeSelector.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/CtrlClickFlag.h"

namespace orvane
{
namespace
{
juce::Image loadModeImage (const juce::String& imageName)
{
    if (!imageName.endsWithIgnoreCase (".png"))
        return getImageNamed (imageName);

    // Both branches look the picture up without its extension: "mode.png" and "mode" lead to the
    // same image.
    return getImageNamed (imageName.dropLastCharacters (4));
}
} // namespace

ModeSelector::ModeSelector (juce::AudioProcessorValueTreeState& tree, const juce::String& imageName,
                            const juce::String& parameterId)
    : ModeSelector (tree, imageName, parameterId, Options{})
{
}

ModeSelector::ModeSelector (juce::AudioProcessorValueTreeState& tree, const juce::String& imageName,
                            const juce::String& parameterId, Options optionsToUse)
    : options (optionsToUse)
{
    if (options.identifyAndPoint)
        setComponentID (parameterId);

    modeImage = loadModeImage (imageName);

    if (parameterId.isNotEmpty())
        parameter = tree.getParameter (parameterId);

    if (parameter != nullptr)
        parameter->addListener (this);

    if (options.identifyAndPoint)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ModeSelector::~ModeSelector()
{
    // The listener goes first: a value change arriving after the cancel could otherwise queue a
    // new update for a dying object.
    if (parameter != nullptr)
        parameter->removeListener (this);
    cancelPendingUpdate();
}

void ModeSelector::layoutRegions (int positions, Direction direction)
{
    // At least one position, which keeps the divisor count - i above zero in both loops.
    const auto count = juce::jmax (1, positions);
    const auto w = getWidth();
    const auto h = getHeight();
    const auto imageWidth = static_cast<float> (modeImage.getWidth());
    const auto imageHeight = static_cast<float> (modeImage.getHeight());
    const auto horizontal = direction == Direction::horizontal;

    clickRegions.clear();
    auto start = 0;
    auto rest = horizontal ? w : h;

    for (int i = 0; i < count; ++i)
    {
        // A width of 100 in three positions gives 100 / 3 = 33, then 67 / 2 = 33, then 34 / 1 =
        // 34, so the regions fill the width without gaps.
        const auto size = juce::jmin (rest, rest / (count - i));
        clickRegions.push_back (horizontal ? juce::Rectangle<int> (start, 0, size, h)
                                           : juce::Rectangle<int> (0, start, w, size));
        start += size;
        rest -= size;
    }
    clickRegions.push_back (horizontal ? juce::Rectangle<int> (w, 0, 0, h) : juce::Rectangle<int> (0, h, w, 0));

    sourceRects.clear();
    auto top = 0.0f;
    auto imageRest = imageHeight;

    for (int i = 0; i < count; ++i)
    {
        const auto sliceHeight = juce::jmin (imageRest, imageRest / static_cast<float> (count - i));
        sourceRects.emplace_back (0.0f, top, imageWidth, sliceHeight);
        top += sliceHeight;
        imageRest -= sliceHeight;
    }
    sourceRects.emplace_back (0.0f, imageHeight, imageWidth, 0.0f);
}

void ModeSelector::resized()
{
    // This overwrites an area the owner has set, so a custom one must be set again after each
    // resize.
    hitArea = getLocalBounds();
}

bool ModeSelector::hitTest (int x, int y)
{
    return options.useHitArea ? hitArea.contains (x, y) : juce::Component::hitTest (x, y);
}

int ModeSelector::regionAt (juce::Point<int> position) const
{
    // Where regions overlap, the one with the lowest index wins.
    for (size_t i = 0; i < clickRegions.size(); ++i)
        if (clickRegions[i].contains (position))
            return static_cast<int> (i);

    return -1;
}

void ModeSelector::mouseDown (const juce::MouseEvent& event)
{
    // The press is recorded before the options are looked at, so ignored presses are recorded too.
    const auto ctrlHeld = CtrlClickFlag::recordPress (event);
    if (options.ignoreCtrlPress && ctrlHeld)
        return;

    const auto index = regionAt (event.getPosition());
    if (index >= 0)
        selectPosition (index);
}

void ModeSelector::selectPosition (int index)
{
    if (parameter == nullptr || index < 0)
        return;

    // The host works with values from 0 to 1: with a linear range of 0 to 2, index 1 is sent as
    // 0.5.
    const auto value = parameter->convertTo0to1 (static_cast<float> (index));
    if (options.changeGesture)
        parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    if (options.changeGesture)
        parameter->endChangeGesture();
}

int ModeSelector::getCurrentIndex() const
{
    if (parameter == nullptr)
        return -1;

    return juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));
}

void ModeSelector::paint (juce::Graphics& g)
{
    const auto index = getCurrentIndex();
    // Before layoutRegions has run, sourceRects is empty and the size check ends the call here.
    if (index < 0 || static_cast<size_t> (index) >= sourceRects.size() || !modeImage.isValid())
        return;

    const auto source = sourceRects[static_cast<size_t> (index)];
    // The slice is cut to whole pixels, then stretched over the component: a top of 33.3 starts at
    // image row 33.
    g.drawImage (modeImage, 0, 0, getWidth(), getHeight(), static_cast<int> (source.getX()),
                 static_cast<int> (source.getY()), static_cast<int> (source.getWidth()),
                 static_cast<int> (source.getHeight()));
}

void ModeSelector::parameterValueChanged (int, float)
{
    // The callback can come on the audio thread, where repaint must not be called, so the work is
    // handed over.
    triggerAsyncUpdate();
}

void ModeSelector::handleAsyncUpdate()
{
    repaint();
}
} // namespace orvane
