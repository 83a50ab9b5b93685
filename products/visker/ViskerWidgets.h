#pragma once

#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/StyledKnob.h"
#include "framework/ui/presetbar/PresetBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace visker
{
/** The preset bar: the kit's preset box under the picture "PRESETS" (stretched over the box), in
    white text, with the "prev", "next", "save" and "delete" picture buttons; neither the list nor
    the buttons take the keyboard focus. The list's "PRESETS" header is drawn in 0xFF43376B. */
class ViskerPresetBox final : public orvane::PresetBox
{
public:
    /** The look of the bar and its list: the kit's, with white as its colour and its own header. */
    class ViskerLookAndFeel final : public orvane::CustomLookAndFeel
    {
    public:
        ViskerLookAndFeel();

        /** The header: 0xFF43376B, the current font at height 16, one line, centred. */
        void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                         const juce::String& sectionName) override;

        static constexpr juce::uint32 headerColour = 0xFF43376B;
    };

    ViskerPresetBox (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& manager);
    ~ViskerPresetBox() override;

    ViskerLookAndFeel viskerLookAndFeel;
};

namespace classics::VISKER
{
/** The knob kinds of the panel as style records (widget pixels): knob, value box, hit area. */
const orvane::KnobStyle& bigDbStyle();   ///< (3, 10, 150, 150), (49, 10, 63, 30), (29, 37, 98, 98); "+3.6 dB"
const orvane::KnobStyle& bigHzStyle();   ///< (3, 27, 150, 150), (50, 27, 56, 30), (29, 38, 98, 98); "0.21 Hz"
const orvane::KnobStyle& smallHzStyle(); ///< (7, 4, 102, 102), (31, 100, 56, 30), (24, 22, 67, 67); "750 Hz", "2.8 KHz"
const orvane::KnobStyle& bigPercentageStyle();   ///< (3, 10, 150, 150), (57, 10, 46, 30), (29, 38, 98, 98); "40 %"
const orvane::KnobStyle& smallPercentageStyle(); ///< (7, 4, 102, 102), (36, 90, 46, 30), (24, 22, 67, 67)
const orvane::KnobStyle& plainOnLeftStyle();     ///< vector ring 0xFF3C3264: knob (52, 16, 50, 50), box (0, 28, 50, 30)
const orvane::KnobStyle& plainOnRightStyle();    ///< vector ring 0xFF3C3264: knob (0, 16, 50, 50), box (53, 28, 50, 30)

/** The large decibel knob of "Input" and "Output" ("visker_knob"). */
class BigDB final : public orvane::StyledKnobWithTextBox
{
public:
    BigDB (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum, float maximum)
        : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, bigDbStyle())
    {
    }
};

/** The large rate knob ("visker_knob"). */
class BigHZ final : public orvane::StyledKnobWithTextBox
{
public:
    BigHZ (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum, float maximum)
        : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, bigHzStyle())
    {
    }
};

/** The small frequency knob of the filter ("visker_knob"). */
class SmallHZ final : public orvane::StyledKnobWithTextBox
{
public:
    SmallHZ (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum, float maximum)
        : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, smallHzStyle())
    {
    }
};

/** The large percent knob ("visker_knob"). */
class BigPercentage final : public orvane::StyledKnobWithTextBox
{
public:
    BigPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                   float maximum)
        : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, bigPercentageStyle())
    {
    }
};

/** The small percent knob ("visker_knob"). */
class SmallPercentage final : public orvane::StyledKnobWithTextBox
{
public:
    SmallPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                     float maximum)
        : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, smallPercentageStyle())
    {
    }
};

/** The small vector percent knob with its value box on its left. */
class PlainPercentageOnLeft final : public orvane::StyledKnobWithTextBox
{
public:
    PlainPercentageOnLeft (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                           float maximum)
        : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, plainOnLeftStyle())
    {
    }
};

/** The small vector percent knob with its value box on its right. */
class PlainPercentageOnRight final : public orvane::StyledKnobWithTextBox
{
public:
    PlainPercentageOnRight (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                            float maximum)
        : StyledKnobWithTextBox (tree, parameterId, minimum, maximum, plainOnRightStyle())
    {
    }
};
} // namespace classics::VISKER
} // namespace visker
