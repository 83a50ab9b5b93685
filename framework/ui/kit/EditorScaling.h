#pragma once

#include "framework/core/EditorSize.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The size limits of an editor that scales one panel as a whole: from half to twice the design
    width and height (truncated toward zero, never below 0) at the design size's aspect ratio
    (none for a height of 0), whatever size the editor opens at. Message thread. */
void setHalfToTwiceLimits (juce::ComponentBoundsConstrainer& constrainer, int designWidth, int designHeight);

/** Gives a panel its design size at the editor's origin, scaled on both axes by the editor's
    width over the design width (a window whose height does not follow shows the panel cut off
    or with a strip below it). Message thread. */
void scalePanelToWidth (juce::Component& panel, int designWidth, int designHeight, int editorWidth);

/** Opens an editor resizable by the host through the constrainer, with limits from the design
    size (setHalfToTwiceLimits), at the stored size held to those limits keeping the aspect
    ratio, or at the design size when the stored size is not above 0. Message thread. */
void openResizableAtSize (juce::AudioProcessorEditor& editor, juce::ComponentBoundsConstrainer& constrainer,
                          EditorSize designSize, EditorSize storedSize);

/** The index of the host parameter whose id is the component's ID, or -1 (also for an empty ID). */
int parameterIndexOfComponent (juce::AudioProcessorValueTreeState& state, const juce::Component& component);
} // namespace orvane
