#pragma once

#include "framework/core/MessageThreadUpdater.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace orvane
{
/** An image switch for a choice parameter: `modeImage` holds every position stacked from top to
    bottom, the selector draws the slice of the current choice, and a press inside click region i
    selects choice i (one change gesture unless the options say otherwise). The owner gives it bounds, then calls layoutRegions,
    and may then replace regions and the hit area. Until then it draws nothing and ignores
    presses. Parameter changes from any thread repaint it on the message thread. */
class ModeSelector : public juce::Component,
                     private juce::AudioProcessorParameter::Listener,
                     private orvane::MessageThreadUpdater
{
public:
    /** How a product's selector differs from the two-position switch. */
    struct Options
    {
        /** Ignore a press made with Ctrl held. */
        bool ignoreCtrlPress = true;
        /** Take the mouse only inside `hitArea` (the whole component after each resize);
            otherwise everywhere. */
        bool useHitArea = true;
        /** Give the selector the parameter id as component ID and the pointing-hand cursor. */
        bool identifyAndPoint = true;
        /** Wrap a selection in a change gesture; otherwise the value is only sent to the host and
            the listeners. */
        bool changeGesture = true;
    };

    /** Which way the click regions split the component. */
    enum class Direction
    {
        horizontal,
        vertical
    };

    /** imageName names the picture (the resource "<imageName>.png"; a name ending in ".png" is taken
        as the file name itself). An id the tree lacks gives a selector that draws and selects
        nothing. */
    ModeSelector (juce::AudioProcessorValueTreeState& tree, const juce::String& imageName,
                  const juce::String& parameterId);
    ModeSelector (juce::AudioProcessorValueTreeState& tree, const juce::String& imageName,
                  const juce::String& parameterId, Options options);
    ~ModeSelector() override;

    /** Splits the current bounds into `positions` click regions (left to right, or top to bottom)
        and the image into as many slices from the top, each followed by an empty remainder entry.
        Integer region sizes: each region takes the rest divided by the regions left, so the later
        regions take the remainder. */
    void layoutRegions (int positions = 2, Direction direction = Direction::horizontal);

    void resized() override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The position whose region holds the point, or -1. */
    int regionAt (juce::Point<int> position) const;

    /** Selects a position as a press would (the host is notified, inside one change gesture
        when the options ask for it). */
    void selectPosition (int index);

    /** The current choice index (the parameter's plain value rounded), or -1 without a parameter. */
    int getCurrentIndex() const;

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** Repaints on the message thread (also what an owner calls for the first drawing). */
    using orvane::MessageThreadUpdater::triggerAsyncUpdate;

    juce::Image modeImage;
    std::vector<juce::Rectangle<float>> sourceRects;
    std::vector<juce::Rectangle<int>> clickRegions;
    juce::Rectangle<int> hitArea;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;

    juce::RangedAudioParameter* parameter = nullptr;
    Options options;
};
} // namespace orvane
