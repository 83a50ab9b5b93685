#include "KitTestSupport.h"

#include "framework/ui/valuebox/MsecTextbox.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
/** What a double click on a holder's knob does with the keyboard focus. */
enum class Opening
{
    focusesItsField,
    forgetsTheFocus,
    focusesTheOtherField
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
        if (opening == Opening::focusesItsField)
        {
            box.openForTyping();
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
