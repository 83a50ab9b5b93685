/*
 * Supplies a preset bar, a fader drawn from a picture, the same fader with a value box, and a
 * level-to-angle curve for a meter needle. The plain fader ties itself to a parameter and to its
 * own look-and-feel, which sets the track's size and paints the thumb. The boxed fader filters
 * drags and double clicks, then passes them to juce::Slider or to the box. The look-and-feel is a
 * member of the slider that uses it, so it has to be detached on destruction.
 */
#include "ZintorWidgets.h"

#include "ZintorParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/NeedleMarks.h"

#include <array>
#include <utility>

namespace zintor
{
namespace
{
/** The kit's units with the suffixes compared ignoring case ("dB" names the decibel unit). */
orvane::MsecUnitTable unitsIgnoringCase()
{
    // The table is copied here, so the flag does not reach the standard one.
    auto units = orvane::MsecUnitTable::standard();
    units.ignoreCase = true;
    return units;
}
} // namespace

ZintorPresetBox::ZintorPresetBox (juce::AudioProcessorValueTreeState& parameterTree, orvane::PresetManager& manager)
    : PresetBox (parameterTree, manager, presetParameterIds(), Options{characterSwitchIds(), "Default", {}})
{
    headerText = "PRESETS";
    backgroundImage = orvane::getImageNamed ("PRESETS");
    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colours::black);
    presetComboBox.setTextWhenNoChoicesAvailable ("(no choices)");

    createPictureButtons();

    // The list fills the box's height (a height of 0 stands for it).
    layout = {{19, 0, 156, 0}, {176, 2, 15, 15}, {196, 2, 15, 15}, {216, 1, 17, 17}, {237, 1, 17, 17}};
    // Runs last, once the buttons and the rectangles are in place. The list ends at 19 + 156 =
    // 175, one pixel short of the next rectangle at 176.
    setUpButtons();
}

ZintorPresetBox::~ZintorPresetBox() = default;

//==============================================================================
SimpleVerticalSlider::SimpleVerticalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setLookAndFeel (&lookAndFeel);
    // An unknown id leaves the fader unattached: it still draws and moves but changes no
    // parameter.
    if (tree.getParameter (parameterId) != nullptr)
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, *this);
        // Comes after the attachment, whose constructor gives the slider the parameter's range.
        orvane::Parameters::stepSliderDrag (*this, tree.getParameter (parameterId));
    }
    setSliderSnapsToMousePosition (false);
}

SimpleVerticalSlider::~SimpleVerticalSlider()
{
    // The lookAndFeel member is destroyed before the juce::Slider base, which would otherwise
    // still point to it.
    setLookAndFeel (nullptr);
}

SimpleVerticalSlider::SimpleVerticalSliderLookAndFeel::SimpleVerticalSliderLookAndFeel()
    : thumb (orvane::getImageNamed ("Slider head"))
{
}

SimpleVerticalSlider::SimpleVerticalSliderLookAndFeel::~SimpleVerticalSliderLookAndFeel() = default;

void SimpleVerticalSlider::SimpleVerticalSliderLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                                                        const juce::Point<float>&,
                                                                        const juce::Rectangle<float>& body)
{
    // The rounded body leaves the corners unpainted, which an opaque component must not do. The
    // tip is ignored, so the bubble has no arrow.
    bubble.setOpaque (false);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (body, 8.0f);
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (body, 7.0f, 1.25f);
}

juce::Rectangle<int> SimpleVerticalSlider::SimpleVerticalSliderLookAndFeel::thumbBounds (int x, int y, float sliderPos) const
{
    // The casts cut fractions off: with y at 0, as getSliderLayout sets it, a 41 x 62 picture at
    // position 42.7 gets top 42 and size 10 x 15.
    return {x, static_cast<int> (sliderPos - static_cast<float> (y)), static_cast<int> (thumb.getWidth() * 0.25),
            static_cast<int> (thumb.getHeight() * 0.25)};
}

void SimpleVerticalSlider::SimpleVerticalSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int, int,
                                                                              float sliderPos, float, float,
                                                                              juce::Slider::SliderStyle, juce::Slider&)
{
    if (!thumb.isValid() || thumb.getWidth() == 0 || thumb.getHeight() == 0)
        return;

    g.drawImage (thumb, thumbBounds (x, y, sliderPos).toFloat(),
                 juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
}

juce::Slider::SliderLayout SimpleVerticalSlider::SimpleVerticalSliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout result;
    // The jmin keeps the height from going negative: a fader 200 high has a track of 130, one 50
    // high a track of 0.
    result.sliderBounds = {0, 0, slider.getWidth(), slider.getHeight() - juce::jmin (slider.getHeight(), 70)};
    return result;
}

//==============================================================================
VerticalSliderWithTextBox::VerticalSliderWithTextBox (juce::AudioProcessorValueTreeState& tree,
                                                      const juce::String& parameterId, float minimum, float maximum,
                                                      const juce::String& suffix)
    : SimpleVerticalSlider (tree, parameterId),
      textBox (tree, juce::Identifier (parameterId), minimum, maximum, suffix,
               {unitsIgnoringCase(), orvane::MsecValueSource::rangeOfNormalised, 5, {}})
{
    addChildComponent (textBox);
}

VerticalSliderWithTextBox::~VerticalSliderWithTextBox() = default;

void VerticalSliderWithTextBox::resized()
{
    juce::Slider::resized();
    // Centred on the whole fader, not on the shorter track: a fader of 71 x 301 puts the box at
    // (10, 135).
    textBox.setBounds ((getWidth() - 51) / 2, (getHeight() - 30) / 2, 51, 30);
}

void VerticalSliderWithTextBox::mouseDrag (const juce::MouseEvent& event)
{
    // The distance is measured from the press, so a drag that comes back to within a pixel of its
    // start is ignored too and the value stays where the last accepted event put it.
    if (juce::roundToInt (event.getDistanceFromDragStart()) < 2)
        return;

    textBox.showValue();
    // A disabled fader still shows its value but does not move.
    if (isEnabled())
        juce::Slider::mouseDrag (event);
}

void VerticalSliderWithTextBox::mouseExit (const juce::MouseEvent& event)
{
    // The box is a child component, so moving onto it also counts as leaving the fader. Hiding it
    // then would take it away from under the pointer.
    if (getLocalBounds().contains (event.getEventRelativeTo (this).getPosition()))
        return;

    textBox.hideBox();
}

void VerticalSliderWithTextBox::mouseDoubleClick (const juce::MouseEvent& event)
{
    // With Shift, Ctrl or Alt held, the double click keeps the meaning juce::Slider gives it, a
    // return to the double-click value if one is set.
    if (event.mods.isShiftDown() || event.mods.isCtrlDown() || event.mods.isAltDown())
    {
        if (isEnabled())
            juce::Slider::mouseDoubleClick (event);
        return;
    }

    textBox.openForTyping();
}

//==============================================================================
float needleAngleFor (float level) noexcept
{
    // The spacing is uneven: the 10 dB from -20 to -10 turn the needle by 0.24 rad, the single dB
    // from 2 to 3 by 0.17. A level of -15 lies halfway between the first two marks and gives
    // -3.68.
    static constexpr std::array<std::pair<float, float>, 11> marks{{{-20.0f, -3.80f},
                                                                    {-10.0f, -3.56f},
                                                                    {-7.0f, -3.43f},
                                                                    {-5.0f, -3.29f},
                                                                    {-3.0f, -3.17f},
                                                                    {-2.0f, -3.06f},
                                                                    {-1.0f, -2.95f},
                                                                    {0.0f, -2.86f},
                                                                    {1.0f, -2.76f},
                                                                    {2.0f, -2.60f},
                                                                    {3.0f, -2.43f}}};
    return orvane::valueThroughMarks (marks, level);
}
} // namespace zintor
