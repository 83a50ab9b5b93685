#pragma once

#include "framework/ui/kit/AmpKnobStyles.h"
#include "framework/ui/kit/ImageButtons.h"

namespace orvane
{
/** The effect products' small vector knob in the given ring colour: knob (13, 19, 40, 40), its
    value box (2, 73, 62, 30) below it; the knob takes the mouse. */
KnobStyle ampFxPlainKnobStyle (juce::Colour ringColour, juce::String (*valueText) (float));
} // namespace orvane

namespace orvane::AmpFX
{
/** The small decibel knob ("+4.0 dB", "-12.0 dB"). */
class PlaindBOnBottom final : public StyledKnobWithTextBox
{
public:
    PlaindBOnBottom (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                     float maximum, juce::Colour colour);
};

/** The small percent knob ("100 %"), its value box below it like the decibel knob's. */
class PlainPercentageOnRight final : public StyledKnobWithTextBox
{
public:
    PlainPercentageOnRight (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                            float maximum, juce::Colour colour);
};

/** The large film-strip knob "tr_knob" (110 px) showing its label and whole number ("Reverb: 10"). */
class HarvoxNoPercentage final : public Harvox::HarvoxKnob
{
public:
    HarvoxNoPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                        const juce::String& label, float minimum, float maximum);
};

/** The large film-strip knob "tr_knob" (110 px) showing a period ("Speed: 230 ms"). */
class HarvoxSpeedMS final : public Harvox::HarvoxKnob
{
public:
    HarvoxSpeedMS (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& label,
                   float minimum, float maximum);
};
} // namespace orvane::AmpFX

namespace orvane::modern
{
/** The effect products' automatic-gain toggle, cut from the picture "AutoGain" (160 x 156, two
    frames of 160 x 78): the off image is the lower frame, the on image the upper one. Its whole
    bounds take the mouse; it carries the parameter's id as component ID. Message thread. */
class AutoGainButton final : public OrvaneImageToggleButton
{
public:
    AutoGainButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void resized() override;

    static juce::Rectangle<int> onImageArea() { return {0, 0, 160, 78}; }
    static juce::Rectangle<int> offImageArea() { return {0, 78, 160, 78}; }
};
} // namespace orvane::modern
