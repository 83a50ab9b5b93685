#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace orvane
{
/** A two-position slide switch for a bool parameter: the picture "VerticalButtonThumb" (drawn
    stretched into an 11 x 15 thumb) slides between the top (y 1) and the bottom (y height / 2 - 2)
    of the switch slot painted in the panel's background. In the plain form the thumb sits at the
    top while the parameter is on; in the flipped form (VerticalAnimatedButtonFlipped) at the bottom.

    A press (not made with Ctrl held) flips the parameter at once and tells the host; the thumb
    follows through parameterChanged, 2 px per call of animationStep, which the owning panel makes
    from its timer, and stops exactly at its end position. A resize puts the thumb at the end
    position of the current state. parameterChanged may come from any thread and only writes two
    atomics; everything else runs on the message thread. */
class VerticalAnimatedButton : public juce::Component, public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Which end of the slot the thumb takes while the parameter is on. */
    enum class OnPosition
    {
        top,
        bottom
    };

    static constexpr int thumbWidth = 11, thumbHeight = 15, stepPixels = 2;

    VerticalAnimatedButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                            OnPosition onPosition = OnPosition::top);
    ~VerticalAnimatedButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Moves the thumb one step toward the end position of the state and repaints; nothing while
        it rests. Message thread (the panel's timer). */
    void animationStep();

    /** The thumb's end position for a state. */
    int endPositionFor (bool isOn) const noexcept;

    juce::AudioProcessorValueTreeState* tree;
    juce::Image thumbImage;
    const juce::String parameterId;
    std::atomic<bool> state{false};
    juce::Rectangle<int> thumb;
    std::atomic<bool> animating{false};
    int minY = 0, maxY = 0;
    const OnPosition onPosition;
    /** Pixels the thumb moves per animationStep (a panel stepping every 10 ms moves it by 1). */
    int pixelsPerStep = stepPixels;
};

/** The slide switch whose thumb sits at the bottom while the parameter is on (a power switch
    whose slot reads on at the top for a "Bypass" parameter). */
class VerticalAnimatedButtonFlipped final : public VerticalAnimatedButton
{
public:
    VerticalAnimatedButtonFlipped (juce::AudioProcessorValueTreeState& valueTree, const juce::String& parameterID)
        : VerticalAnimatedButton (valueTree, parameterID, OnPosition::bottom)
    {
    }
};
} // namespace orvane
