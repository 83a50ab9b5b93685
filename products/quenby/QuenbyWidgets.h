#pragma once

#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/Knobs.h"
#include "framework/ui/presetbar/PresetBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace quenby
{
/** A toggle whose off and on pictures are cut from one image; only `clickArea` takes the mouse.
    Bound to the bool parameter of that id (none for an empty id). Message thread. */
struct CutImageToggle : public orvane::OrvaneImageToggleButton
{
    CutImageToggle (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                    const juce::String& imageName, juce::Rectangle<int> offCut, juce::Rectangle<int> onCut,
                    juce::Rectangle<int> clickArea);
};

/** The Pre/Post slide switch on "PrePostType", cut from "three way vertical switch". */
struct PrePost final : public CutImageToggle
{
    PrePost (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
};

/** The oversampling switch, cut from "oversampling" (on in the upper half). */
struct Oversampling final : public CutImageToggle
{
    Oversampling (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
};

/** The two-speed switch of "MK 1": bound to nothing (its owner's click handler sets "Speed");
    the given id becomes its component ID, so hosts map it to that parameter. */
struct MK1 final : public CutImageToggle
{
    MK1 (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
};

/** The bypass lamp, cut from "yellow_led". */
struct Yellow final : public CutImageToggle
{
    Yellow (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
};

/** The bypass switch, cut from "OnOffButton" (off in the lower half). */
struct OnOffButton final : public CutImageToggle
{
    OnOffButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
};
} // namespace quenby

namespace QUENBY
{
/** The three decibel knobs: the film strip "QUENBY KNOB" with a value box showing "+3.5 dB" style
    text over the given display range: knob (-28, 11, 266, 266), value box (60, 28, 100, 41),
    taking the mouse in (29, 63, 161, 161). */
struct LEVELDB final : public orvane::OrvaneRotaryKnobWithTextBox
{
    LEVELDB (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum, float maximum);
    void resized() override;
};

/** The small vector knob of the blend in the given colour, showing whole percents: knob
    (6, 16, 66, 66), value box (0, 84, 78, 40); the knob takes the mouse. */
struct PlainPercentage final : public orvane::OrvaneRotaryKnobWithTextBox
{
    PlainPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                     float maximum, juce::Colour colour);
    void resized() override;
};
} // namespace QUENBY

namespace OrvaneGUI
{
/** A level meter drawn from a vertical film strip of ten frames 800 pixels wide, one frame per
    level band (frame 8 is never shown). It takes no mouse input; its owner sets the level and
    repaints it. Message thread. */
class FilmStripMeter final : public juce::Component
{
public:
    FilmStripMeter();

    /** Takes the named image as the strip: ten frames, each a tenth of its height. */
    void setFilmStripImage (const juce::String& imageName);

    /** The level in dB to show from the next paint on. */
    void setLevel (float levelDb) noexcept { level = levelDb; }
    float getLevel() const noexcept { return level; }

    /** The frame a level selects: 9 from 3 dB, 7 from 0, 6 from -3, 5 from -6, 4 from -9.5,
        3 from -18, 2 from -27, 1 from -36, else 0 (minus infinity too); -1 for a level that is
        not a number, which keeps the frame on show. */
    static int frameForLevel (float levelDb) noexcept;

    /** The frame the last paint showed (0 before the first). */
    int getShownFrame() const noexcept { return shownFrame; }

    void paint (juce::Graphics& g) override;

    juce::Image filmStrip;
    std::array<int, 11> frameOffsets{};
    int frameCount = 10;
    int frameWidth = 800;
    int frameHeight = 0;

private:
    float level = -70.0f;
    int shownFrame = 0;
    int currentOffset = 0;
};
} // namespace OrvaneGUI

namespace quenby
{
/** A preset box that draws no frame of its own: white list text and four invisible click areas
    (previous, next, save, delete) over the panel art; nothing takes the keyboard focus. */
class TransparentTapeHeadsPresetBox : public orvane::PresetBox
{
public:
    TransparentTapeHeadsPresetBox (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& manager,
                                   juce::StringArray presetParameterIds);
};

/** Quenby's preset box: the list across 406 pixels, previous above next at its right, then save
    and delete, drawn with its own look-and-feel in 0xFFFAFAFA. */
class QuenbyPresetBox final : public TransparentTapeHeadsPresetBox
{
public:
    /** The list's text placement and its pop-up menu's items and section headers. */
    class QuenbyLookAndFeel final : public orvane::CustomLookAndFeel
    {
    public:
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;
        void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                         const juce::String& sectionName) override;

        int comboTextX = 3;
        int comboTextMaximumWidth = 390;
    };

    static constexpr juce::uint32 textColour = 0xFFFAFAFA;

    QuenbyPresetBox (juce::AudioProcessorValueTreeState& tree, orvane::PresetManager& manager,
                     juce::StringArray presetParameterIds);
    ~QuenbyPresetBox() override;

    QuenbyLookAndFeel quenbyLookAndFeel;
};
} // namespace quenby
