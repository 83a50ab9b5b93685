/*
 * Draws the combo boxes, pop-up menus, linear sliders and call-out boxes of an editor, and
 * supplies the label that scrolls long combo text. The drawing methods read accentColour at each
 * call, so a new colour shows at the next repaint. In TextScrollLabel, paint measures the text and
 * sets the overflow flag, the mouse handlers act only when that flag is set, and the timer
 * advances the offset that the next paint uses.
 */
#include "framework/ui/kit/CustomLookAndFeel.h"

#include "framework/ui/kit/EmbeddedTypeface.h"

#include <cmath>

namespace orvane
{
namespace
{
const juce::Colour popupBackground = juce::Colour::fromString ("FF141414");
const juce::Colour popupOutline = juce::Colour::fromString ("FF434343");
// The six-digit literal has an alpha of zero, so without withAlpha the outline would be invisible;
// 0x2B makes it about 17 % opaque.
const juce::Colour sliderOutline = juce::Colour (0xF5F5F5).withAlpha (static_cast<juce::uint8> (0x2B));
const juce::Colour callOutOutline{0xFFA66E6E};
} // namespace

CustomLookAndFeel::CustomLookAndFeel() : CustomLookAndFeel (Options{}) {}

CustomLookAndFeel::CustomLookAndFeel (Options optionsToUse) : options (optionsToUse)
{
    // When the font can't be loaded the pointer is null and the default sans-serif typeface stays
    // in place.
    if (options.useEmbeddedTypeface)
        if (auto typeface = loadEmbeddedTypeface())
            setDefaultSansSerifTypeface (typeface);
}

// Deliberately empty: this suppresses the standard box and arrow, leaving only the text label
// visible.
void CustomLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Label* CustomLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box takes ownership of the returned label and deletes it.
    return new TextScrollLabel();
}

void CustomLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto width = juce::jmin (box.getWidth(), maximumComboTextWidth);
    // The text block is held against the right edge: a box 260 wide puts it at x 60 with width
    // 200, while a box 150 wide is filled from x 0.
    label.setBounds (box.getWidth() - width, 0, width, box.getHeight());

    if (label.getJustificationType() != juce::Justification (juce::Justification::centred))
        label.setJustificationType (juce::Justification::centred);

    label.setFont (label.getFont().withHeight (12.0f).withExtraKerningFactor (0.15f));
}

void CustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (popupBackground);
    g.setColour (popupOutline);
    g.drawRect (0, 0, width, height, 1);
}

void CustomLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool,
                                           bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                           const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    const auto w = static_cast<float> (area.getWidth());
    const auto h = static_cast<float> (area.getHeight());
    g.setColour (accentColour);

    if (isSeparator)
    {
        g.drawLine (0.125f * w, 0.5f * h, 0.875f * w, 0.5f * h, 0.5f);
        return;
    }

    const auto itemBox = area.reduced (3).toFloat();
    auto textColour = juce::Colours::white;

    // Ticked is tested before highlighted, so a ticked item under the pointer keeps its filled
    // look and gets no outline. Its text turns black to stay readable on the accent fill.
    if (isTicked)
    {
        g.fillRoundedRectangle (itemBox, 4.0f);
        textColour = juce::Colours::black;
    }
    else if (isHighlighted)
    {
        g.drawRoundedRectangle (itemBox, 4.0f, 1.5f);
    }

    g.setColour (textColour);
    // The text keeps 15 % of the width free on both sides: an item 200 wide draws it from x 30
    // over 140 pixels.
    g.drawFittedText (text, static_cast<int> (0.15f * w), 0, static_cast<int> (0.7f * w), area.getHeight(),
                      juce::Justification::centredLeft, 1, 0.0f);
}

void CustomLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    g.setColour (accentColour);
    g.setFont (g.getCurrentFont().withExtraKerningFactor (0.15f).withHeight (16.0f));
    g.drawFittedText (sectionName, area, juce::Justification::centred, 1, 0.0f);
}

void CustomLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                          juce::Slider& slider)
{
    // These two styles keep the stock JUCE drawing; the others get the gradient bar.
    if (style == juce::Slider::LinearVertical || style == juce::Slider::TwoValueHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    const auto accent = options.opaqueSliderAccent ? accentColour.withAlpha (1.0f) : accentColour;
    // The gradient runs diagonally across the whole track, not just the filled part, so a low
    // value shows only its faint end and the colour grows stronger as the bar lengthens.
    juce::ColourGradient gradient (accent.withAlpha (0.0f), 0.0f, 0.0f, accent.withAlpha (1.0f),
                                   static_cast<float> (width), static_cast<float> (height), false);
    g.setGradientFill (gradient);
    g.fillRect (0, 0, static_cast<int> (sliderPos), height);

    g.setColour (sliderOutline);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (slider.getWidth()),
                                        static_cast<float> (slider.getHeight())),
                1.0f);
}

void CustomLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path&,
                                                  juce::Image&)
{
    // The one-pixel inset leaves room for the outline, and jmax keeps the size from going negative
    // for a box narrower than two pixels.
    const juce::Rectangle<float> area (1.0f, 1.0f, static_cast<float> (juce::jmax (0, box.getWidth() - 2)),
                                       static_cast<float> (juce::jmax (0, box.getHeight() - 2)));
    g.setColour (juce::Colours::black);
    g.fillRect (area);
    g.setColour (callOutOutline);
    g.drawRoundedRectangle (area, 5.0f, 1.0f);
}

//==============================================================================
TextScrollLabel::TextScrollLabel() : juce::Label ({}, {}) {}

TextScrollLabel::~TextScrollLabel()
{
    stopTimer();
    // The safe pointer reads null if the parent was deleted first, so the listener is removed only
    // from a living component.
    if (auto* parent = watchedParent.getComponent())
        parent->removeMouseListener (this);
}

void TextScrollLabel::parentHierarchyChanged()
{
    juce::Label::parentHierarchyChanged();

    auto* parent = getParentComponent();
    // This callback also arrives when a more distant ancestor changes; returning here leaves the
    // existing registration alone.
    if (parent == watchedParent.getComponent())
        return;

    if (auto* previous = watchedParent.getComponent())
        previous->removeMouseListener (this);

    watchedParent = parent;
    if (parent != nullptr)
        parent->addMouseListener (this, false);
}

bool TextScrollLabel::isPointerOver() const
{
    if (!isShowing())
        return false;

    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    return getScreenBounds().toFloat().contains (pointer);
}

void TextScrollLabel::mouseEnter (const juce::MouseEvent& event)
{
    juce::Label::mouseEnter (event);

    if (!overflowing)
        return;

    // The label may be deleted during the delay, so the callback holds a safe pointer and does
    // nothing once it is null.
    juce::Component::SafePointer<TextScrollLabel> self (this);
    juce::Timer::callAfterDelay (scrollDelayMs,
                                 [self]
                                 {
                                     // The pointer may have left by now; the first tick then finds
                                     // it outside and stops the timer.
                                     if (self != nullptr)
                                         self->startTimer (tickIntervalMs);
                                 });
}

void TextScrollLabel::mouseExit (const juce::MouseEvent& event)
{
    juce::Label::mouseExit (event);

    if (!overflowing)
        return;

    // Only the position is reset here. A running timer stops itself at its next tick once the
    // pointer is outside.
    scrollProgress = 0.0f;
    scrollOffset = 0.0f;
    repaint();
}

void TextScrollLabel::timerCallback()
{
    if (isPointerOver() && scrollProgress < 1.0f)
    {
        scrollProgress = juce::jmin (1.0f, scrollProgress + progressPerTick);
        // A half cosine eases the movement at both ends: progress 0 gives offset 0, 0.25 gives
        // about 0.15, 0.5 gives 0.5 and 1 gives 1.
        scrollOffset =
            0.5f * std::cos (juce::MathConstants<float>::pi * scrollProgress - juce::MathConstants<float>::pi) + 0.5f;
        repaint();
        return;
    }

    // Reached when the pointer is away or the end is shown; in the second case the offset stays at
    // 1, so the end of the text remains visible.
    stopTimer();
}

void TextScrollLabel::paint (juce::Graphics& g)
{
    const auto labelFont = getFont();
    const auto textArea = getBorderSize().subtractedFrom (getLocalBounds());
    const auto textWidth = static_cast<int> (std::ceil (labelFont.getStringWidthFloat (getText())));

    overflowing = textWidth > textArea.getWidth();

    auto textBounds = textArea;
    // The shift is the excess width times the offset: text 300 wide in a space of 200 moves 50
    // pixels left at offset 0.5 and 100 at offset 1, where its end meets the right edge.
    if (overflowing && scrollOffset > 0.0f)
        textBounds = {textArea.getX() -
                          static_cast<int> (static_cast<float> (textWidth - textArea.getWidth()) * scrollOffset),
                      textArea.getY(), textWidth, textArea.getHeight()};

    g.setColour (findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (labelFont);
    g.drawFittedText (getText(), textBounds, getJustificationType(), 1, 1.0f);
}
} // namespace orvane
