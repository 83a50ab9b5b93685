/*
 * Sets up the preset bar and supplies the geometry, picture and value text of the panel's knobs.
 * Each style function builds its record on the first call and returns the same one afterwards, so
 * knobs of one kind share it. The knob classes in the header pass these records to their common
 * base and add nothing else.
 */
#include "ViskerWidgets.h"

#include "ViskerParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/valuebox/ValueTextFormats.h"

namespace visker
{
ViskerPresetBox::ViskerLookAndFeel::ViskerLookAndFeel()
{
    accentColour = juce::Colours::white;
}

void ViskerPresetBox::ViskerLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g,
                                                                     const juce::Rectangle<int>& area,
                                                                     const juce::String& sectionName)
{
    g.setColour (juce::Colour (headerColour));
    // Only the height is replaced; the typeface and style of the current font stay.
    g.setFont (g.getCurrentFont().withHeight (16.0f));
    g.drawFittedText (sectionName, area, juce::Justification::centred, 1);
}

ViskerPresetBox::ViskerPresetBox (juce::AudioProcessorValueTreeState& parameterTree, orvane::PresetManager& manager)
    : PresetBox (parameterTree, manager, presetParameterIds())
{
    headerText = "PRESETS";
    backgroundImage = orvane::getImageNamed ("PRESETS");
    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xFFFFFFFF));
    setLookAndFeel (&viskerLookAndFeel);

    // Must come before the loop below, which dereferences the four buttons without a null check.
    createPictureButtons();

    presetComboBox.setWantsKeyboardFocus (false);
    for (auto* button : {nextButton.get(), previousButton.get(), saveButton.get(), deleteButton.get()})
        button->setWantsKeyboardFocus (false);

    // The list fills the box's height (a height of 0 stands for it).
    layout = {{19, 0, 156, 0}, {189, 4, 13, 13}, {212, 4, 13, 13}, {233, 2, 17, 17}, {255, 2, 17, 17}};
    setUpButtons();
}

ViskerPresetBox::~ViskerPresetBox()
{
    // The look is a member and is destroyed before the PresetBox base, which is still a component
    // at that point. Detaching it here keeps the base from pointing at a destroyed look.
    setLookAndFeel (nullptr);
}

//==============================================================================
namespace classics::VISKER
{
namespace
{
// Picture name shared by the five film-strip styles; the two plain styles pass null and a ring
// colour instead.
constexpr const char* knobStrip = "visker_knob";
constexpr juce::uint32 plainRingColour = 0xFF3C3264;
} // namespace

const orvane::KnobStyle& bigDbStyle()
{
    // The hit area is smaller than the drawn knob but centred on it: the knob's middle is (78,
    // 85), the area's (78, 86).
    static const orvane::KnobStyle style{{3, 10, 150, 150},     {49, 10, 63, 30}, {29, 37, 98, 98}, knobStrip, {},
                                         orvane::formatDecibels};
    return style;
}

const orvane::KnobStyle& bigHzStyle()
{
    static const orvane::KnobStyle style{{3, 27, 150, 150},      {50, 27, 56, 30}, {29, 38, 98, 98}, knobStrip, {},
                                         orvane::formatRateHertz};
    return style;
}

const orvane::KnobStyle& smallHzStyle()
{
    // The value box starts at y 100 and the knob ends at 106, so they overlap by 6 pixels.
    static const orvane::KnobStyle style{{7, 4, 102, 102},   {31, 100, 56, 30}, {24, 22, 67, 67}, knobStrip, {},
                                         orvane::formatHertz};
    return style;
}

const orvane::KnobStyle& bigPercentageStyle()
{
    static const orvane::KnobStyle style{{3, 10, 150, 150},          {57, 10, 46, 30}, {29, 38, 98, 98}, knobStrip, {},
                                         orvane::percentOnBottomText};
    return style;
}

const orvane::KnobStyle& smallPercentageStyle()
{
    // Same knob and hit area as smallHzStyle(). The box is 10 pixels narrower and 10 higher, but
    // both boxes are centred at x 59, so the x must move if a width changes.
    static const orvane::KnobStyle style{{7, 4, 102, 102},           {36, 90, 46, 30}, {24, 22, 67, 67}, knobStrip, {},
                                         orvane::percentOnBottomText};
    return style;
}

const orvane::KnobStyle& plainOnLeftStyle()
{
    // The box ends at x 50 and the knob starts at 52, leaving a gap of 2 pixels.
    static const orvane::KnobStyle style{
        {52, 16, 50, 50}, {0, 28, 50, 30}, {}, nullptr, juce::Colour (plainRingColour), orvane::percentOnBottomText};
    return style;
}

const orvane::KnobStyle& plainOnRightStyle()
{
    // Mirrors the left style with a gap of 3 pixels: the knob ends at x 50 and the box starts at
    // 53.
    static const orvane::KnobStyle style{
        {0, 16, 50, 50}, {53, 28, 50, 30}, {}, nullptr, juce::Colour (plainRingColour), orvane::percentOnBottomText};
    return style;
}
} // namespace classics::VISKER
} // namespace visker
