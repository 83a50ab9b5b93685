/*
 * Draws and lays out the product's own controls: picture toggles, knobs with value boxes, a
 * film-strip meter and the preset box. The toggles differ just in the picture, the cuts and the
 * click area they pass to CutImageToggle, which does the work. The knobs share setUpValueBox and
 * place their parts at fixed coordinates in resized. The meter picks its frame while painting,
 * from the last level set. The preset box is built in two steps, where the derived class replaces
 * the colours and rectangles its base class has set.
 */
#include "QuenbyWidgets.h"

#include "framework/core/ResourceIndex.h"
#include "framework/core/TextHelpers.h"

#include <cmath>

namespace quenby
{
namespace
{
// Shared by PrePost and MK1, which cut slightly different rectangles from it.
constexpr const char* threeWaySwitchImage = "three way vertical switch";
} // namespace

CutImageToggle::CutImageToggle (juce::AudioProcessorValueTreeState& valueTree, const juce::String& parameterId,
                                const juce::String& imageName, juce::Rectangle<int> offCut,
                                juce::Rectangle<int> onCut, juce::Rectangle<int> clickArea)
    : OrvaneImageToggleButton (valueTree, parameterId)
{
    setComponentID (parameterId);
    const auto picture = orvane::getImageNamed (imageName);
    // When no such picture is found, both images stay null and the toggle is still set up.
    if (picture.isValid())
    {
        normalImage = picture.getClippedImage (offCut);
        onImage = picture.getClippedImage (onCut);
    }
    installImages (true);
    hitArea = clickArea;
}

// Rectangles are x, y, width, height: the off cut covers rows 8 to 165 of the picture, the on cut
// rows 422 to 608.
PrePost::PrePost (juce::AudioProcessorValueTreeState& valueTree, const juce::String& parameterId)
    : CutImageToggle (valueTree, parameterId, threeWaySwitchImage, {56, 8, 182, 158}, {56, 422, 182, 187},
                      {31, -3, 51, 135})
{
}

Oversampling::Oversampling (juce::AudioProcessorValueTreeState& valueTree, const juce::String& parameterId)
    : CutImageToggle (valueTree, parameterId, "oversampling", {0, 130, 350, 130}, {0, 0, 350, 130}, {4, 23, 168, 63})
{
}

// The empty id keeps the base toggle unbound, since "Speed" has three choices and a toggle just
// two states. The base constructor has then set an empty component ID, so the real one must be set
// afterwards, in the body.
MK1::MK1 (juce::AudioProcessorValueTreeState& valueTree, const juce::String& parameterId)
    : CutImageToggle (valueTree, {}, threeWaySwitchImage, {55, 9, 182, 182}, {51, 440, 189, 181}, {33, -7, 43, 102})
{
    setComponentID (parameterId);
}

// The two cuts differ in width, 169 pixels off and 96 on, as well as in place.
Yellow::Yellow (juce::AudioProcessorValueTreeState& valueTree, const juce::String& parameterId)
    : CutImageToggle (valueTree, parameterId, "yellow_led", {80, 251, 169, 294}, {115, 11, 96, 298}, {48, 19, 43, 55})
{
}

OnOffButton::OnOffButton (juce::AudioProcessorValueTreeState& valueTree, const juce::String& parameterId)
    : CutImageToggle (valueTree, parameterId, "OnOffButton", {0, 104, 104, 104}, {0, 0, 104, 104}, {0, 0, 104, 104})
{
}
} // namespace quenby

//==============================================================================
namespace QUENBY
{
namespace
{
constexpr float valueFontHeight = 24.0f;

// The text function must be in place before refreshText, which rewrites the box in the new format.
void setUpValueBox (orvane::OrvaneTextBox& box, std::function<juce::String (float)> text)
{
    box.textFromValue = std::move (text);
    box.getEditor().setFont (juce::Font (valueFontHeight));
    box.refreshText();
}
} // namespace

LEVELDB::LEVELDB (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                  float maximum)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, minimum, maximum)
{
    // The wrapper and its inner knob both carry the parameter id, so a lookup by component ID
    // works on either of them.
    setComponentID (parameterId);
    knob->setComponentID (parameterId);
    setKnobImage ("QUENBY KNOB");
    setUpValueBox (textBox, [] (float v) { return orvane::gainDbText (v); });
}

void LEVELDB::resized()
{
    // The knob's square runs from x -28 to 238, past the component's left edge; the smaller click
    // area leaves out that outer margin. None of these numbers follow the component's size.
    knob->setBounds (-28, 11, 266, 266);
    textBox.setBounds (60, 28, 100, 41);
    hitArea = {29, 63, 161, 161};
}

PlainPercentage::PlainPercentage (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                  float minimum, float maximum, juce::Colour colour)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, minimum, maximum)
{
    setComponentID (parameterId);
    knob->setComponentID (parameterId);
    // The colour is stored in the knob's own look-and-feel, so knobs of this type can differ in
    // colour.
    knob->plainLookAndFeel.arcColour = colour;
    knob->setLookAndFeel (&knob->plainLookAndFeel);
    setUpValueBox (textBox, [] (float v) { return orvane::percentText (v); });
}

void PlainPercentage::resized()
{
    knob->setBounds (6, 16, 66, 66);
    textBox.setBounds (0, 84, 78, 40);
    // Copies the bounds set above, so it has to follow the knob's setBounds. The value box starts
    // at y 84, two pixels below the knob's lower edge at 82.
    hitArea = knob->getBounds();
}
} // namespace QUENBY

//==============================================================================
namespace OrvaneGUI
{
FilmStripMeter::FilmStripMeter()
{
    // Lets clicks on the meter, and on any child, pass to what lies beneath.
    setInterceptsMouseClicks (false, false);
}

void FilmStripMeter::setFilmStripImage (const juce::String& imageName)
{
    filmStrip = orvane::getImageNamed (imageName);
    frameCount = 10;
    frameWidth = 800;
    // Integer division: a strip 1005 pixels high gives frames of 100 and leaves the last 5 rows
    // unused. A picture that was not found has height 0, which makes paint draw nothing. The
    // offsets array has eleven entries, so its last one marks the end of the tenth frame.
    frameHeight = filmStrip.getHeight() / frameCount;
    for (size_t i = 0; i < frameOffsets.size(); ++i)
        frameOffsets[i] = static_cast<int> (i) * frameHeight;
}

int FilmStripMeter::frameForLevel (float levelDb) noexcept
{
    // Tested first because every comparison with NaN is false, so it would otherwise fall through
    // to frame 0.
    if (std::isnan (levelDb))
        return -1;
    // The lower bound of each band, loudest first.
    constexpr std::pair<float, int> bands[]{{3.0f, 9},  {0.0f, 7},   {-3.0f, 6},  {-6.0f, 5},
                                            {-9.5f, 4}, {-18.0f, 3}, {-27.0f, 2}, {-36.0f, 1}};
    // The first bound reached wins, so the table must stay in falling order. For -7 dB the bounds
    // 3, 0, -3 and -6 fail and -9.5 holds, giving frame 4. A level exactly on a bound belongs to
    // that band.
    for (const auto& [bound, frame] : bands)
        if (levelDb >= bound)
            return frame;
    return 0;
}

void FilmStripMeter::paint (juce::Graphics& g)
{
    // A result of -1 skips the update, so the previous offset is drawn again.
    if (const auto frame = frameForLevel (level); frame >= 0)
    {
        shownFrame = frame;
        currentOffset = frameOffsets[static_cast<size_t> (frame)];
    }
    if (!filmStrip.isValid() || frameHeight <= 0)
        return;
    // Stretches one frame over the whole component. With frames 100 pixels high, frame 5 is read
    // from row 500 of the strip.
    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), 0, currentOffset, frameWidth, frameHeight);
}
} // namespace OrvaneGUI

//==============================================================================
namespace quenby
{
TransparentTapeHeadsPresetBox::TransparentTapeHeadsPresetBox (juce::AudioProcessorValueTreeState& valueTree,
                                                              orvane::PresetManager& manager,
                                                              juce::StringArray presetParameterIds)
    : PresetBox (valueTree, manager, std::move (presetParameterIds))
{
    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    // The buttons must exist before the focus loop and setUpButtons use them.
    previousButton = std::make_unique<orvane::OrvaneBaseButton>();
    nextButton = std::make_unique<orvane::OrvaneBaseButton>();
    saveButton = std::make_unique<orvane::OrvaneBaseButton>();
    deleteButton = std::make_unique<orvane::OrvaneBaseButton>();

    presetComboBox.setWantsKeyboardFocus (false);
    for (auto* button : {previousButton.get(), nextButton.get(), saveButton.get(), deleteButton.get()})
        button->setWantsKeyboardFocus (false);

    // The rectangles stand for the list, previous, next, save and delete, in that order.
    layout = {{72, 0, 198, 0}, {35, 7, 28, 28}, {282, 7, 28, 28}, {337, 7, 28, 28}, {375, 7, 28, 28}};
    setUpButtons();
}

//==============================================================================
QuenbyPresetBox::QuenbyPresetBox (juce::AudioProcessorValueTreeState& valueTree, orvane::PresetManager& manager,
                                  juce::StringArray presetParameterIds)
    : TransparentTapeHeadsPresetBox (valueTree, manager, std::move (presetParameterIds))
{
    quenbyLookAndFeel.accentColour = juce::Colour (textColour);
    setLookAndFeel (&quenbyLookAndFeel);
    presetComboBox.setLookAndFeel (&quenbyLookAndFeel);
    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colour (textColour));
    // Replaces the base class's rectangles in the same order; this works because the base
    // constructor has already finished.
    layout = {{0, 0, 406, 0}, {417, -5, 28, 28}, {417, 20, 28, 28}, {459, 0, 47, 50}, {510, 0, 47, 50}};
}

QuenbyPresetBox::~QuenbyPresetBox()
{
    // The look-and-feel is a member of this class and is destroyed before the base class's combo
    // box, so both users must let go of it here.
    presetComboBox.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void QuenbyPresetBox::QuenbyLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // In the 406 pixel wide list the label is capped at 390 and runs from x 3 to 393.
    label.setBounds (comboTextX, 0, juce::jmin (box.getWidth(), comboTextMaximumWidth), box.getHeight());
    if (label.getJustificationType() != juce::Justification (juce::Justification::centred))
        label.setJustificationType (juce::Justification::centred);
    // Height and kerning are set as absolute values, so repeated calls do not add up.
    label.setFont (label.getFont().withHeight (20.0f).withExtraKerningFactor (0.15f));
}

void QuenbyPresetBox::QuenbyLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                            bool isSeparator, bool, bool isHighlighted, bool isTicked,
                                                            bool, const juce::String& text, const juce::String&,
                                                            const juce::Drawable*, const juce::Colour*)
{
    g.setFont (18.0f);
    if (isSeparator)
    {
        // The line spans the middle three quarters of the row: in a row 400 wide starting at 0,
        // from 50 to 350.
        const auto y = static_cast<float> (area.getY()) + static_cast<float> (area.getHeight()) * 0.5f;
        const auto width = static_cast<float> (area.getWidth());
        g.setColour (juce::Colours::white);
        g.drawLine (static_cast<float> (area.getX()) + width * 0.125f, y,
                    static_cast<float> (area.getX()) + width * 0.875f, y, 0.5f);
        return;
    }

    const auto inner = area.reduced (3).toFloat();
    // The tick takes precedence over the highlight: a ticked row is filled white with black text,
    // whether or not the mouse is on it. A highlighted row gets just an outline. The colour left
    // set by either branch is the one the text is drawn in.
    if (isTicked)
    {
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (inner, 4.0f);
        g.setColour (juce::Colours::black);
    }
    else
    {
        if (isHighlighted)
        {
            g.setColour (juce::Colours::white);
            g.drawRoundedRectangle (inner, 4.0f, 1.5f);
        }
        // Alpha 0xB2 is 178 of 255, about 70 percent. It is set after the outline, which stays
        // fully white.
        g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xB2)));
    }

    const juce::Rectangle<int> textArea (area.getX() + 10, area.getY() + 1, area.getWidth() - 20, area.getHeight() - 2);
    // Draws a single line; the scale of 0 selects JUCE's default limit for squeezing long text.
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1, 0.0f);
}

void QuenbyPresetBox::QuenbyLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g,
                                                                     const juce::Rectangle<int>& area,
                                                                     const juce::String& sectionName)
{
    // Alpha 0x80 is about half, so headers look dimmer than the items, though their font is
    // larger, 22 against 18.
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x80)));
    g.setFont (juce::Font (22.0f).withExtraKerningFactor (0.15f));
    g.drawFittedText (sectionName, area, juce::Justification::centred, 1);
}
} // namespace quenby
