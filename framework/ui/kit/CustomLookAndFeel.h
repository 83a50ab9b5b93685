#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The look-and-feel a product editor installs on itself, so that every child without one of its
    own draws with it: combo boxes without a box and with a scrolling text label, dark pop-up
    menus in the product's accent colour, a gradient bar for linear sliders and a dark call-out box.
    Message thread. */
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** How a product's build of the look-and-feel differs from the plain one. */
    struct Options
    {
        /** Make the embedded "Baumans-Regular.ttf" the default sans-serif typeface. */
        bool useEmbeddedTypeface = false;
        /** Fill the linear slider's gradient up to the accent colour made fully opaque. */
        bool opaqueSliderAccent = false;
    };

    CustomLookAndFeel();
    explicit CustomLookAndFeel (Options options);
    ~CustomLookAndFeel() override = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;

    /** Widest block, in pixels, that a combo box gives its text. */
    static constexpr int maximumComboTextWidth = 200;

    /** The product's colour for the preset list's header, separators, ticked and highlighted items
        and the slider bar; transparent until the editor sets it. */
    juce::Colour accentColour{0x00000000};

private:
    Options options;
};

/** A label whose text, when wider than the label, slides into view while the pointer rests on it:
    after `scrollDelayMs` the text eases from its start to its end over about 10 s (a tick every
    41 ms), and jumps back when the pointer leaves. Combo boxes drawn by CustomLookAndFeel use it
    for their text. Message thread. */
class TextScrollLabel : public juce::Label, private juce::Timer
{
public:
    TextScrollLabel();
    ~TextScrollLabel() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** Follows the pointer over its parent too: a combo box whose text can't be edited keeps the
        mouse to itself, so the label listens to it. */
    void parentHierarchyChanged() override;

    /** One scrolling step (the timer's callback, public so its rule can be driven directly). */
    void timerCallback() override;

    /** Whether the last paint found the text wider than its space. */
    bool isOverflowing() const noexcept { return overflowing; }
    float getScrollOffset() const noexcept { return scrollOffset; }
    float getScrollProgress() const noexcept { return scrollProgress; }
    bool isScrolling() const noexcept { return isTimerRunning(); }

    /** Progress added per tick, and the tick interval in milliseconds. */
    static constexpr float progressPerTick = 0.004f;
    static constexpr int tickIntervalMs = 41;

    /** Delay between the pointer entering and the start of scrolling, in milliseconds. */
    int scrollDelayMs = 500;

protected:
    /** Whether the pointer is over the label (a seam for tests without a real pointer). */
    virtual bool isPointerOver() const;

private:
    juce::Component::SafePointer<juce::Component> watchedParent;
    float scrollProgress = 0.0f;
    float scrollOffset = 0.0f;
    bool overflowing = false;
};
} // namespace orvane
