/*
 * Dresses the preset bar in the product's pictures and supplies the button looks and the needle
 * scale for the main panel. The looks are plain values that the panel passes to its toggle buttons
 * when it creates them. The needle scale is a pure function, called for the needles and the dial
 * marks alike so that the two line up.
 */
#include "OsmikWidgets.h"

#include "OsmikParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/NeedleMarks.h"

#include <array>
#include <utility>

namespace osmik
{
OsmikPresetBox::OsmikPresetBox (juce::AudioProcessorValueTreeState& parameterTree, orvane::PresetManager& manager)
    : PresetBox (parameterTree, manager, presetParameterIds(), Options{{}, "Default", {}})
{
    headerText = "PRESETS";
    backgroundImage = orvane::getImageNamed ("PRESETS");
    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colours::black);
    presetComboBox.setTextWhenNoChoicesAvailable ("(no choices)");

    createPictureButtons();

    // The list fills the box's height (a height of 0 stands for it).
    layout = {{19, 0, 156, 0}, {171, -2, 24, 24}, {192, -2, 24, 24}, {214, -2, 24, 24}, {235, -2, 24, 24}};
    setUpButtons();
}

OsmikPresetBox::~OsmikPresetBox() = default;

orvane::ImageToggleButton::Look ledLook()
{
    // Both states share one picture with two areas side by side: x from 0 to 90 for on, 90 to 145
    // for off.
    orvane::ImageToggleButton::Look look;
    look.offImageName = look.onImageName = "led_button";
    look.onArea = {0, 0, 90, 115};
    look.offArea = {90, 0, 55, 115};
    look.style = juce::DrawableButton::ImageFitted;
    return look;
}

orvane::ImageToggleButton::Look selectorLook()
{
    orvane::ImageToggleButton::Look look;
    look.offImageName = look.onImageName = "ReelCassete";
    // Two equal halves of one picture, 200 pixels wide each, with the on state on the left.
    look.onArea = {0, 0, 200, 160};
    look.offArea = {200, 0, 200, 160};
    look.style = juce::DrawableButton::ImageFitted;
    return look;
}

// Turns a VU level into radians. The scale is uneven: the ten steps from -20 to -10 turn the
// needle by 0.25, while the single step from 0 to 1 turns it by 0.115.
float needleAngleFor (float vu) noexcept
{
    // Levels and angles both rise from entry to entry. The panel's dial drawing lists the same
    // eleven levels, so a mark added or moved here has to change there too.
    static constexpr std::array<std::pair<float, float>, 11> marks{{{-20.0f, -3.85f},
                                                                    {-10.0f, -3.6f},
                                                                    {-7.0f, -3.445f},
                                                                    {-5.0f, -3.29f},
                                                                    {-3.0f, -3.15f},
                                                                    {-2.0f, -3.03f},
                                                                    {-1.0f, -2.915f},
                                                                    {0.0f, -2.815f},
                                                                    {1.0f, -2.7f},
                                                                    {2.0f, -2.51f},
                                                                    {3.0f, -2.35f}}};
    return orvane::valueThroughMarks (marks, vu);
}
} // namespace osmik
