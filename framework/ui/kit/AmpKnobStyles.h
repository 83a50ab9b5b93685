#pragma once

#include "framework/ui/kit/StyledKnob.h"

namespace orvane
{
/** The value texts of the amplifier knobs; v is the value in the knob's display range.
    The whole number n is round (10 v) (JUCE's roundToInt after adding 1.5e-8) divided by 10 in
    integer arithmetic, so toward zero: 2.96 gives 3, 2.6 gives 2, -2.96 gives -3. */
int ampKnobWholeNumber (float v) noexcept;
/** label followed by n: "Treble: " with 2.96 gives "Treble: 3". */
juce::String labelAndWholeNumberText (const juce::String& label, float v);
/** label, n, then " ms": "Speed: " with 230.4 gives "Speed: 230 ms". */
juce::String labelWholeNumberAndMsText (const juce::String& label, float v);

/** The amplifiers' small vector knob in the given ring colour with its value box below it: knob
    (6, 16, 46, 46), value box (0, 82, 62, 30); the knob takes the mouse. */
KnobStyle ampPlainKnobStyle (juce::Colour ringColour, juce::String (*valueText) (float));

/** The amplifiers' large film-strip knob "tr_knob" with its value box above it: knob
    (-3, 27, knobSize, knobSize), value box (2, 12, 96, 30); the knob takes the mouse. The
    amplifiers draw it 108 pixels wide, the effect products 110. */
KnobStyle harvoxKnobStyle (int knobSize = 108);

namespace vombel
{
/** The small vector knob with a decibel value box ("+4.0 dB"). */
class PlaindBOnBottom : public StyledKnobWithTextBox
{
public:
    PlaindBOnBottom (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                     float maximum, juce::Colour colour);
};
} // namespace vombel

namespace Harvox
{
/** The small vector knob with a percent value box ("55 %"). */
class PlainPercentageOnBottom : public StyledKnobWithTextBox
{
public:
    PlainPercentageOnBottom (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                             float maximum, juce::Colour colour);
};

/** The large film-strip knob whose value box shows the label and the whole number
    (HarvoxRangeOf6, HarvoxNoPercentage) or the label, the number and " ms" (HarvoxSpeedMS). */
class HarvoxKnob : public StyledKnobWithTextBox
{
public:
    HarvoxKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& label,
                float minimum, float maximum, bool milliseconds, const KnobStyle& style = harvoxKnobStyle());

    const juce::String label;
};

/** A tone knob over -6 to 6. */
class HarvoxRangeOf6 final : public HarvoxKnob
{
public:
    HarvoxRangeOf6 (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                    const juce::String& labelText, float minimum, float maximum)
        : HarvoxKnob (tree, parameterId, labelText, minimum, maximum, false)
    {
    }
};

/** A knob over 0 to 10. */
class HarvoxNoPercentage final : public HarvoxKnob
{
public:
    HarvoxNoPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                        const juce::String& labelText, float minimum, float maximum)
        : HarvoxKnob (tree, parameterId, labelText, minimum, maximum, false)
    {
    }
};

/** A period knob in milliseconds. */
class HarvoxSpeedMS final : public HarvoxKnob
{
public:
    HarvoxSpeedMS (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& labelText,
                   float minimum, float maximum)
        : HarvoxKnob (tree, parameterId, labelText, minimum, maximum, true)
    {
    }
};
} // namespace Harvox
} // namespace orvane
