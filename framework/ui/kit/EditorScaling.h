#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The size limits of an editor that scales one panel as a whole: from half to twice the stored
    width and height (truncated toward zero, never below 0) at the stored size's aspect ratio
    (none for a height of 0). Message thread. */
void setHalfToTwiceLimits (juce::ComponentBoundsConstrainer& constrainer, int width, int height);

/** Gives a panel its design size at the editor's origin, scaled on both axes by the editor's
    width over the design width (a window whose height does not follow shows the panel cut off
    or with a strip below it). Message thread. */
void scalePanelToWidth (juce::Component& panel, int designWidth, int designHeight, int editorWidth);

/** Opens an editor at the stored size, resizable by the host through the constrainer with
    setHalfToTwiceLimits. Message thread. */
void openResizableAtSize (juce::AudioProcessorEditor& editor, juce::ComponentBoundsConstrainer& constrainer, int width,
                          int height);

/** The index of the host parameter whose id is the component's ID, or -1 (also for an empty ID). */
int parameterIndexOfComponent (juce::AudioProcessorValueTreeState& state, const juce::Component& component);
} // namespace orvane
