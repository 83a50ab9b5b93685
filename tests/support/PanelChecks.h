#pragma once

#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** The frame index a generated film strip carries at this point of a snapshot (the centre of a
    knob, lamp or needle pivot): the low four bits of red, green and blue (see tools/assetgen). */
int frameMarkerAt (const juce::Image& snapshot, int x, int y);

/** The editor's snapshot at its current size, written as PNG under `fileName` beside the test
    executable, for a person to look at. */
juce::Image writeEditorSnapshot (juce::Component& editor, const juce::String& fileName);

/** Expects every name of the panel table to show as text on the editor at design size: inside each
    control's label area the snapshot differs from one whose background was generated from the same
    table with every name left out (so a control covering its name fails too). The names must stay
    readable at half size (at least 12 pixels high at design size), and the title must be drawn in
    `accent`. `background` is the panel's background picture (at the editor's size, or a larger one painted
    with "design=" the editor's size); it is put back afterwards. `unnamed` lists the keys this
    background leaves unnamed (a variant of the panel without those controls). */
void expectPanelShowsItsNames (juce::Component& editor, juce::Image& background, const char* panelTable,
                               juce::Colour accent, const juce::StringArray& unnamed = {});

/** Expects each level readout of the panel in the top 25 pixels of its area (the whole area when
    lower): with a level of 1 behind it the area differs from the area with silence behind it, and
    only there. inputLevel and outputLevel are the meter values the readouts show; both are left
    at 0. */
void expectReadoutsInTheirTopBand (OrvaneMainPanel& panel, std::atomic<float>& inputLevel,
                                   std::atomic<float>& outputLevel);
} // namespace orvane::test
