#include "KitTestSupport.h"

#include "framework/ui/valuebox/MsecTextbox.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace orvane;
using namespace orvane::test;

namespace
{
/** What a double click on a holder's knob does with the keyboard focus. */
enum class Opening
{
    focusesItsField,
    forgetsTheFocus,
    focusesTheOtherField,
    givesTheDisplayFocusAwayOnce, ///< focuses its field, but another window then takes the display's focus
    givesTheDisplayFocusAwayAlways
};

/** Another window of the display, which takes its input focus. */
struct OtherWindow : juce::Component
{
    OtherWindow()
    {
        setWantsKeyboardFocus (true);
        setBounds (-8192, 0, 20, 20);
        setVisible (true);
        addToDesktop (0);
        grabKeyboardFocus();
    }
    ~OtherWindow() override { removeFromDesktop(); }
};

/** A knob and a value box beside it, as the products hold them: a double click on the knob opens
    the box for typing, and focuses as `opening` says. */
class BoxHolder : public juce::Component
{
public:
    BoxHolder (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float maximum, Opening openingToUse)
        : box (tree, juce::Identifier (id), 0.0f, maximum, "ms"), opening (openingToUse)
    {
        addAndMakeVisible (knob);
        addChildComponent (box);
        knob.setBounds (0, 0, 40, 40);
        box.setBounds (40, 0, 60, 30);
        setSize (100, 40);
    }

    void mouseDoubleClick (const juce::MouseEvent&) override
    {
        if (opening != Opening::forgetsTheFocus && opening != Opening::focusesTheOtherField)
        {
            box.openForTyping();
            const auto always = opening == Opening::givesTheDisplayFocusAwayAlways;
            if (always || (opening == Opening::givesTheDisplayFocusAwayOnce && otherWindows.empty()))
                otherWindows.push_back (std::make_unique<OtherWindow>());
            return;
        }
        box.setEnabled (true);
        box.setVisible (true);
        box.getEditor().setCaretVisible (true);
        if (opening == Opening::focusesTheOtherField && other != nullptr)
            other->openForTyping();
        box.getEditor().selectAll();
    }

    /** Passes its double clicks on to the holder. */
    struct Knob : juce::Slider
    {
        void mouseDoubleClick (const juce::MouseEvent& event) override
        {
            getParentComponent()->mouseDoubleClick (event.getEventRelativeTo (getParentComponent()));
        }
    };

    Knob knob;
    MsecTextbox box;
    Opening opening;
    MsecTextbox* other = nullptr;
    std::vector<std::unique_ptr<OtherWindow>> otherWindows;
};

/** An editor with the box under test ("Time") and another one ("Gain", which always focuses). */
struct Panel : juce::Component
{
    Panel (juce::AudioProcessorValueTreeState& tree, Opening opening)
        : time (tree, "Time", 1000.0f, opening), gain (tree, "Gain", 24.0f, Opening::focusesItsField)
    {
        addAndMakeVisible (time);
        addAndMakeVisible (gain);
        gain.setTopLeftPosition (0, 50);
        time.other = &gain.box;
        setSize (100, 90);
    }

    BoxHolder time, gain;
};

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
} // namespace

TEST (ValueBoxCheck, TypesOnlyIntoAFieldTheOpeningFocused)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    registerKitResources();

    struct Case
    {
        Opening opening;
        const char* failure; ///< what the check reports, or null when it types
    };
    const Case cases[] = {
        {Opening::focusesItsField, nullptr},
        {Opening::forgetsTheFocus, "Time: the opened box's field has no keyboard focus (the focus is on nothing)"},
        {Opening::focusesTheOtherField,
         "Time: the opened box's field has no keyboard focus (the focus is on the value box of Gain)"},
        {Opening::givesTheDisplayFocusAwayOnce, nullptr}, // typed in the next try
        {Opening::givesTheDisplayFocusAwayAlways, "Time: the window lost the display's input focus in each of 5 tries"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.opening));
        KitProcessor processor;
        Panel panel (processor.state, c.opening);
        panel.setVisible (true);
        const auto boxes = findValueBoxes (panel);
        ASSERT_EQ (boxes.size(), 2u);
        const auto& time = boxes.front();
        ASSERT_EQ (time.parameterId, "Time");
        const auto open = [&] { openValueBoxAsAUser (panel, time); };

        bool typed = true;
        if (c.failure == nullptr)
            typed = typeIntoValueBox (panel, time, "400", open);
        else
            EXPECT_NONFATAL_FAILURE (typed = typeIntoValueBox (panel, time, "400", open), c.failure);

        EXPECT_EQ (typed, c.failure == nullptr);
        EXPECT_NEAR (processor.getPlain ("Time"), c.failure == nullptr ? 400.0f : 250.0f, 1.0e-3f);
        EXPECT_EQ (panel.getPeer(), nullptr) << "the window is gone";
        EXPECT_EQ (panel.getParentComponent(), nullptr);
    }
}
