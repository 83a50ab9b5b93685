#pragma once

#include "framework/core/PresetManager.h"
#include "tests/support/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane::uitest
{
/** A bare processor owning a parameter tree of the kit's test parameters:
    "Bypass" and "Oversampling" switches, "Blend" (0..1, default 0.5), "Drive" and "Tone" (0..1,
    default 0.25), "Gain" (-24..24 dB), "Mode" (choice of 2), "Voicing" (choice of 3) and the
    meter read-out "GrValue". */
class UiProcessor final : public test::TestProcessor
{
public:
    UiProcessor();

    juce::AudioProcessorValueTreeState state;
};

/** The preset parameters of the test product, in file order ("Missing" names no parameter). */
juce::StringArray presetParameterIds();

/** A processor, its preset manager (factory presets "Default" and "Warm") and a clean user
    preset folder; the state shows "Default". */
struct PresetFixture
{
    PresetFixture();
    ~PresetFixture();

    /** Sets a parameter from the message thread as an editor control would. */
    void setParameter (const juce::String& id, float normalisedValue);
    /** Writes a user preset file with the given Drive value. */
    void writeUserPreset (const juce::String& name, float drive);

    UiProcessor processor;
    PresetManager manager;
    juce::AudioProcessorValueTreeState& state;
};

/** Registers the test resources once per process: "Default.preset", "Warm.preset", the images
    ("MainOnOff", "Oversampling", "vombel_knob", "filter_knob", "mystery_knob", "grMeter",
    "mode_test", "genericBackground", "dirt", "optionsBackground", "optionsBackground2", "save",
    "delete", "prev", "next", "PRESETS") and "Baumans-Regular.ttf". */
void registerUiResources();

/** A mouse event at a point of a component, as the component would receive it. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<int> position,
                             juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier, int clicks = 1,
                             juce::Component* originator = nullptr);

/** Counts the change gestures and value changes of one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& parameterToWatch);
    ~GestureCounter() override;
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { starting ? ++begins : ++ends; }

    juce::AudioProcessorParameter& parameter;
    int changes = 0, begins = 0, ends = 0;
};

/** True when a display is available for real windows. */
bool hasDisplay();

/** Renders a component and writes it as PNG into the test run's snapshot folder (beside the
    test executable); returns the image. */
juce::Image saveSnapshot (juce::Component& component, const juce::String& name);

/** Number of pixels of an image that are not fully transparent. */
int countVisiblePixels (const juce::Image& image);
} // namespace orvane::uitest
