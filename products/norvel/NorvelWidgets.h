#pragma once

#include "framework/ui/kit/StyledKnob.h"
#include "framework/ui/presetbar/AmpsTransparentPresetBox.h"

namespace norvel
{
/** Norvel's preset bar over the bar painted into the 352 x 25 box: the name field (0, 0, 256, 26)
    in grey 0xFF787878, its name a block of at most 300 px with a 14 px font, then previous, next,
    save and delete, 28 x 28 each, at x 253, 277, 301 and 329 (y 0; the previous button overlaps
    the field's last 3 pixels). */
class NorvelPresetBox final : public orvane::AmpsTransparentPresetBox
{
public:
    NorvelPresetBox (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& manager,
                     juce::StringArray presetParameterIds);

    static Style norvelStyle();
};

/** The value texts of Norvel's film-strip knobs; v is the value in the knob's display range and n
    its whole number (orvane::ampKnobWholeNumber). */
juce::String toneText (float v);   ///< "Tone: ", n, " dB"
juce::String levelText (float v);  ///< "Level: ", n, " %"
juce::String gainText (float v);   ///< "Gain: ", n, " %"
juce::String springText (float v); ///< "Spring: ", n, " %"
juce::String slapText (float v);   ///< "Slap: ", n, " %"

/** Norvel's knob looks as style records: the small vector knob (15, 16, 32, 32) with its value
    box (0, 82, 62, 30) below it, and the film strip "norvel_knob" filling its 94 x 94 bounds with
    its labelled value box (7, 0, 80, 30) on top of it (the Spring box is (0, 0, 95, 30)). */
orvane::KnobStyle plainKnobStyle (juce::Colour ringColour, juce::String (*valueText) (float));
orvane::KnobStyle stripKnobStyle (juce::String (*valueText) (float), juce::Rectangle<int> textBox = {7, 0, 80, 30});
} // namespace norvel

namespace norvel::Norvel
{
/** The small decibel knob ("+3.0 dB"). */
class PlaindBOnBottom final : public orvane::StyledKnobWithTextBox
{
public:
    PlaindBOnBottom (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                     float maximum, juce::Colour colour);
};

/** The small percent knob ("100 %"), its value box below it. */
class PlainPercentageOnRight final : public orvane::StyledKnobWithTextBox
{
public:
    PlainPercentageOnRight (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                            float maximum, juce::Colour colour);
};

/** The film-strip tone knob ("Tone: 2 dB"). */
class NorvelDbTone final : public orvane::StyledKnobWithTextBox
{
public:
    NorvelDbTone (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                  float maximum);
};

/** The film-strip level knob ("Level: 11 %"); NorvelPercentageGain replaces its text. */
class NorvelPercentageLevel : public orvane::StyledKnobWithTextBox
{
public:
    NorvelPercentageLevel (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                           float maximum);
};

/** The film-strip gain knob ("Gain: 11 %"). */
class NorvelPercentageGain final : public NorvelPercentageLevel
{
public:
    NorvelPercentageGain (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                          float maximum);
};

/** The film-strip spring knob ("Spring: 5 %"), its value box the knob's whole width. */
class NorvelPercentageSpring final : public orvane::StyledKnobWithTextBox
{
public:
    NorvelPercentageSpring (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                            float maximum);
};

/** The film-strip slap knob ("Slap: 0 %"). */
class NorvelPercentageSlap final : public orvane::StyledKnobWithTextBox
{
public:
    NorvelPercentageSlap (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                          float maximum);
};
} // namespace norvel::Norvel
