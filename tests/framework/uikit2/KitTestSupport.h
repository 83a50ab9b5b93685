#pragma once

#include "tests/support/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane::test
{
/** A bare processor owning a parameter tree ("Properties") for the kit's widgets:
    "Gain" (-24..24 dB, 0), "Freq" (20..20000 Hz, 1000), "Time" (0..1000 ms, 250), "Mix" (0..1,
    0.5), "Drive" (0..10, 0), "Switch" and "Bypass" (off). */
class KitProcessor final : public TestProcessor
{
public:
    KitProcessor();

    /** Sets a parameter to a value in its own units, notifying listeners. */
    void setPlain (const juce::String& id, float value);
    float getPlain (const juce::String& id);

    juce::AudioProcessorValueTreeState state;
};

/** Registers once per process the pictures the kit's widgets look up:
    "Knob.png" (40 px wide, 101 square frames, plus 7 spare rows), "knob.png" (20 px, 11 frames),
    "Strip121.png" (30 × 3630, 121 frames of 30 rows), "Off.png" (24 × 24 dark grey) and
    "On.png" (24 × 24 green), "save.png", "delete.png", "prev.png", "next.png" (12 × 12, one colour
    each), "slider_head.png" (50 × 20 white), "PRESETS.png" (335 × 25), "Lamps.png" (20 × 50,
    red top half, blue bottom half), "Default.preset" (Gain 0, Mix 0.5) and "Warm.preset" (Gain -6,
    Mix 0.8) named by "Name", and "Baumans-Regular.ttf" from a system font when one exists.
    Frame i of every strip is filled with the colour frameColour (i). */
void registerKitResources();

/** The colour of frame i of the test strips: red = i, green = 255 - i, blue 40. */
juce::Colour frameColour (int frame);
/** The frame whose colour is closest to c. */
int frameOfColour (juce::Colour c);

/** Renders a component (at its current size) into an image, with no display needed. */
juce::Image snapshotOf (juce::Component& component);
/** Saves an image as PNG into the build folder's "uikit2_snapshots" directory; returns the file. */
juce::File saveSnapshot (const juce::Image& image, const juce::String& name);

/** A mouse event as if from the given component, with the modifiers given. */
juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position,
                                juce::ModifierKeys modifiers = {}, int clicks = 1,
                                juce::Point<float> downPosition = {-1.0f, -1.0f});
} // namespace orvane::test
