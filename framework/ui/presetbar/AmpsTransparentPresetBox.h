#pragma once

#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/presetbar/PresetBox.h"

namespace orvane
{
/** The preset bar of the amplifier products: the arrows, icons and name field are painted into
    the panel's background, and the box lays invisible buttons (acting on mouse-down) and a
    borderless name field over them. It draws nothing itself; neither the field nor the buttons
    take the keyboard focus. All preset logic is PresetBox's.

    A product gives its own Style: where its controls sit in the box, the name's colour and,
    optionally, a wider name block with a larger font than the editor's look-and-feel gives.
    Message thread. */
class AmpsTransparentPresetBox : public ModernPresetBox
{
public:
    /** The look-and-feel of a box whose name takes a block of its own width and font height at
        the right end of the field (centred, extra kerning 0.15). */
    class NameLookAndFeel : public CustomLookAndFeel
    {
    public:
        NameLookAndFeel (int maximumWidth, float fontHeight);
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

        const int maximumTextWidth;
        const float textHeight;
    };

    struct Style
    {
        Layout layout = standardLayout();
        juce::Colour textColour{0xFFFFFFFF};
        /** Above 0: the box installs a NameLookAndFeel of this width and nameFontHeight on itself;
            otherwise it draws with its parent's look-and-feel. */
        int nameBlockWidth = 0;
        float nameFontHeight = 12.0f;
        /** The name block's look-and-feel's accent colour (the pop-up's header, separators and
            highlighted item); transparent leaves them undrawn. */
        juce::Colour accentColour{0x00000000};
    };

    AmpsTransparentPresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager,
                              juce::StringArray presetParameterIds);
    AmpsTransparentPresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager,
                              juce::StringArray presetParameterIds, const Style& style);
    /** Detaches its own look-and-feel before it goes. */
    ~AmpsTransparentPresetBox() override;

    /** The shared layout: previous (35, 7, 28, 28), the name (72, 0, 198, box height), next
        (282, 7, 28, 28), save (337, 7, 28, 28), delete (375, 7, 28, 28). */
    static Layout standardLayout() noexcept;

    /** The box's own look-and-feel (installed only when its style asks for a name block). */
    NameLookAndFeel* getNameLookAndFeel() const noexcept { return nameLookAndFeel.get(); }

private:
    std::unique_ptr<NameLookAndFeel> nameLookAndFeel;
};
} // namespace orvane
