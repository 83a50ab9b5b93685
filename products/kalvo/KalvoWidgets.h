#pragma once

#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/Knobs.h"
#include "framework/ui/kit/ModeSelector.h"
#include "framework/ui/presetbar/PicturePresetBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace kalvo
{
/** The preset bar: the kit's picture preset box, its name in black. */
using PngPresetBox = orvane::PicturePresetBox;

/** The picture switch of a choice parameter in any number of positions, split into as many click
    regions across its width; the whole component takes presses, Ctrl held or not. */
class ModeSelector final : public orvane::ModeSelector
{
public:
    ModeSelector (juce::AudioProcessorValueTreeState& tree, const juce::String& imageName,
                  const juce::String& parameterId);

    /** The selector's choices made in the kit's switch. */
    static Options kalvoOptions() noexcept { return {false, false, false}; }
};

/** The needle's frame position (0 to 119) for a level in dB: 0 at -20 dB and below (and for a
    level that is not a number), 84 at 0 dB, 119 at +3 dB and above, linear between the marks
    -10, -7, -5, -3, -2, -1, 0, +1 and +2 dB. */
float needlePositionFor (float levelDb) noexcept;

/** The needle meter: one frame of the 120-frame film strip "meter1", chosen by the input level or
    the output level as "VUType" says ("In" or "Out"). It has no ballistics of its own and takes no
    mouse input; its owner repaints it. Message thread (the levels are read without locking). */
class KalvoNeedleComponent2 final : public juce::Component
{
public:
    KalvoNeedleComponent2 (const std::atomic<float>& inputLevelDb, const std::atomic<float>& outputLevelDb,
                           juce::AudioParameterChoice* vuTypeParameter);
    ~KalvoNeedleComponent2() override;

    void paint (juce::Graphics& g) override;

    /** The frame the current levels and choice select. */
    int currentFrame() const noexcept;

    juce::Image meterStrip;
    const std::atomic<float>& inputLevel;
    const std::atomic<float>& outputLevel;
    juce::AudioParameterChoice* vuTypeParameter;
    int frameCount = 120;
    float frameHeight = 0.0f;
    float stripWidth = 0.0f;
};

namespace classics::YUVIK
{
/** The large film-strip knob ("yuvik_knob") with a decibel value box over the given display
    range: knob (-3, 20, 122, 122), value box (34, 5, 61, 30), taking the mouse in (20, 11, 88, 88). */
class BigDB final : public orvane::OrvaneRotaryKnobWithTextBox
{
public:
    BigDB (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum, float maximum);
    void resized() override;
};

/** The small film-strip knob ("yuvik_knob") showing 0 to 100 %: knob (2, 0, 76, 76), value box
    (20, 62, 46, 30), taking the mouse in (11, 6, 58, 55). */
class SmallPercentage final : public orvane::OrvaneRotaryKnobWithTextBox
{
public:
    SmallPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void resized() override;
};
} // namespace classics::YUVIK

namespace classics::Plain
{
/** The small vector knob of the blend, its ring in 0xFF1C7882, showing 0 to 100 % on its right:
    knob (0, 16, 43, 43), value box (50, 22, 50, 30); the knob takes the mouse. */
class PercentageOnRight final : public orvane::OrvaneRotaryKnobWithTextBox
{
public:
    PercentageOnRight (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void resized() override;
};
} // namespace classics::Plain
} // namespace kalvo
