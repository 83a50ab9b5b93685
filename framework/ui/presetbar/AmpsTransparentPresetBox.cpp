/*
 * Places the preset bar's controls over artwork by replacing the layout and text colour that
 * ModernPresetBox has already set. When the style asks for a name block, the box also owns a
 * look-and-feel and installs it on itself, from where the child controls inherit it. That
 * look-and-feel must be detached before it is destroyed.
 */
#include "framework/ui/presetbar/AmpsTransparentPresetBox.h"

namespace orvane
{
AmpsTransparentPresetBox::NameLookAndFeel::NameLookAndFeel (int maximumWidth, float fontHeight)
    : maximumTextWidth (maximumWidth), textHeight (fontHeight)
{
}

void AmpsTransparentPresetBox::NameLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The block never exceeds the box and is flush with its right edge: a 400 px box with a
    // maximum of 300 puts the label at x 100, a 192 px box gives it the full width at x 0.
    const auto width = juce::jmin (box.getWidth(), maximumTextWidth);
    label.setBounds (box.getWidth() - width, 0, width, box.getHeight());

    if (label.getJustificationType() != juce::Justification (juce::Justification::centred))
        label.setJustificationType (juce::Justification::centred);

    // The kerning factor is set, not added, so repeated layouts do not widen the text further.
    label.setFont (label.getFont().withHeight (textHeight).withExtraKerningFactor (0.15f));
}

AmpsTransparentPresetBox::AmpsTransparentPresetBox (juce::AudioProcessorValueTreeState& parameterTree,
                                                    PresetManager& manager, juce::StringArray presetParameterIds)
    : AmpsTransparentPresetBox (parameterTree, manager, std::move (presetParameterIds), Style{})
{
}

AmpsTransparentPresetBox::AmpsTransparentPresetBox (juce::AudioProcessorValueTreeState& parameterTree,
                                                    PresetManager& manager, juce::StringArray presetParameterIds,
                                                    const Style& style)
    : ModernPresetBox (parameterTree, manager, std::move (presetParameterIds))
{
    layout = style.layout;
    presetComboBox.setColour (juce::ComboBox::textColourId, style.textColour);

    if (style.nameBlockWidth > 0)
    {
        nameLookAndFeel = std::make_unique<NameLookAndFeel> (style.nameBlockWidth, style.nameFontHeight);
        nameLookAndFeel->accentColour = style.accentColour;
        // The box keeps only a plain pointer to the look-and-feel, so nameLookAndFeel must stay
        // alive while it is installed.
        setLookAndFeel (nameLookAndFeel.get());
    }
}

AmpsTransparentPresetBox::~AmpsTransparentPresetBox()
{
    // nameLookAndFeel is destroyed before the base class and its combo box, which would otherwise
    // still refer to it.
    setLookAndFeel (nullptr);
}

PresetBox::Layout AmpsTransparentPresetBox::standardLayout() noexcept
{
    return {{72, 0, 198, 0}, {35, 7, 28, 28}, {282, 7, 28, 28}, {337, 7, 28, 28}, {375, 7, 28, 28}};
}
} // namespace orvane
