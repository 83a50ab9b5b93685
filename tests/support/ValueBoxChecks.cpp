#include "tests/support/ValueBoxChecks.h"

#include "framework/ui/valuebox/MsecTextbox.h"
#include "framework/ui/valuebox/OrvaneTextBox.h"
#include "framework/ui/valuebox/ValueTextFormats.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace orvane::test
{
namespace
{
void collectValueBoxes (juce::Component& component, std::vector<FoundValueBox>& boxes)
{
    if (auto* msec = dynamic_cast<MsecTextbox*> (&component))
    {
        if (auto* parameter = msec->getParameter())
            boxes.push_back ({parameter->paramID, msec, &msec->getEditor()});
        return;
    }
    if (auto* plain = dynamic_cast<OrvaneTextBox*> (&component))
    {
        if (auto* parameter = plain->getParameter())
            boxes.push_back ({parameter->paramID, plain, &plain->getEditor()});
        return;
    }
    for (auto* child : component.getChildren())
        collectValueBoxes (*child, boxes);
}
} // namespace

std::vector<FoundValueBox> findValueBoxes (juce::Component& root)
{
    std::vector<FoundValueBox> boxes;
    collectValueBoxes (root, boxes);
    return boxes;
}

namespace
{
/** The knob that opens a box: the slider holding it, or the first slider beside it in its holder. */
juce::Slider* knobOf (juce::Component& box)
{
    auto* holder = box.getParentComponent();
    if (auto* slider = dynamic_cast<juce::Slider*> (holder))
        return slider;
    if (holder != nullptr)
        for (auto* child : holder->getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                return slider;
    return nullptr;
}

bool showsWithin (const juce::Component& component, const juce::Component& root)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (!c->isVisible())
            return false;
        if (c == &root)
            return true;
    }
    return false;
}
} // namespace

void openValueBoxAsAUser (juce::Component& editor, const FoundValueBox& box)
{
    auto* knob = knobOf (*box.box);
    ASSERT_NE (knob, nullptr) << box.parameterId << ": the box has a knob";

    // The point of the knob nearest its centre where the knob takes the mouse (a holder may take
    // it in a smaller area than the knob's bounds).
    const auto isKnob = [knob] (const juce::Component* c)
    { return c != nullptr && (c == knob || knob->isParentOf (c) || c->isParentOf (knob)); };
    const auto bounds = editor.getLocalArea (knob, knob->getLocalBounds());
    std::optional<juce::Point<int>> point;
    auto nearest = std::numeric_limits<float>::max();
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j)
        {
            const juce::Point<int> candidate (bounds.getX() + bounds.getWidth() * i / 16,
                                              bounds.getY() + bounds.getHeight() * j / 16);
            const auto distance = candidate.toFloat().getDistanceFrom (bounds.getCentre().toFloat());
            if (distance < nearest && editor.getLocalBounds().contains (candidate)
                && isKnob (editor.getComponentAt (candidate)))
            {
                point = candidate;
                nearest = distance;
            }
        }
    ASSERT_TRUE (point.has_value()) << box.parameterId << ": the pointer can reach the knob";

    // The events JUCE sends the component under the pointer for a double click.
    auto* target = editor.getComponentAt (*point);
    const auto at = target->getLocalPoint (&editor, *point).toFloat();
    const auto button = juce::ModifierKeys::leftButtonModifier;
    target->mouseEnter (mouseEventAt (*target, at, {}, 0));
    target->mouseDown (mouseEventAt (*target, at, button, 1));
    target->mouseUp (mouseEventAt (*target, at, {}, 1));
    target->mouseDown (mouseEventAt (*target, at, button, 2));
    target->mouseUp (mouseEventAt (*target, at, {}, 2));
    target->mouseDoubleClick (mouseEventAt (*target, at, {}, 2));
    pumpMessages (20);
}

namespace
{
/** A turn at the display's input focus. The X server has one input focus for all its clients;
    JUCE gives a component the keyboard focus only if the component's window holds that focus at
    that moment, and takes it away when the window loses it. So test processes that run side by
    side on one display and type into windows take turns: each holds this lock file of the
    display (an flock, let go when the process ends however it ends) from showing its window
    until the window is gone. */
class InputFocusTurn
{
public:
    InputFocusTurn()
    {
        const auto display =
            juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).retainCharacters ("0123456789.");
        const auto* folder = std::getenv ("TMPDIR");
        path = std::string (folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/orvane-input-focus-"
             + display.toStdString() + ".lock";
        descriptor = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0)
            return;

        const auto end = juce::Time::getMillisecondCounterHiRes() + waitMilliseconds;
        while (::flock (descriptor, LOCK_EX | LOCK_NB) != 0)
        {
            if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounterHiRes() >= end)
            {
                ::close (descriptor);
                descriptor = -1;
                return;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    ~InputFocusTurn()
    {
        if (descriptor >= 0)
            ::close (descriptor); // lets the lock go
    }

    bool isHeld() const noexcept { return descriptor >= 0; }
    const std::string& getPath() const noexcept { return path; }

    static constexpr int waitMilliseconds = 60000;

private:
    std::string path;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (InputFocusTurn)
};

/** The typing window's traverser: the editor's own order, but no component to focus by default, so
    that when the display's focus reaches the window JUCE focuses nothing in the editor by itself,
    and only the box's opening can focus its field. */
class NoDefaultFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
};

/** A plain desktop window holding the editor as a host's window does, for the time of one typing.
    It takes no keyboard focus itself. It lies off the visible screen, so that the display's
    pointer (which no test moves) is never over it and sends the editor no mouse events of its
    own; the check's mouse events go to the components directly. */
class TypingWindow : public juce::Component
{
public:
    explicit TypingWindow (juce::Component& editorToHold) : editor (editorToHold)
    {
        setWantsKeyboardFocus (false);
        addAndMakeVisible (editor);
        setBounds (-offScreen - editor.getRight(), 0, editor.getRight(), editor.getBottom());
        setVisible (true);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    ~TypingWindow() override
    {
        if (hasKeyboardFocus (true))
            unfocusAllComponents();
        removeFromDesktop();
        removeChildComponent (&editor);
    }

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        return std::make_unique<NoDefaultFocusTraverser>();
    }

private:
    static constexpr int offScreen = 4096;

    juce::Component& editor;
};

/** The id of the parameter whose value box holds the component, or empty. */
juce::String valueBoxHolding (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        const juce::RangedAudioParameter* parameter = nullptr;
        if (auto* msec = dynamic_cast<const MsecTextbox*> (c))
            parameter = msec->getParameter();
        else if (auto* plain = dynamic_cast<const OrvaneTextBox*> (c))
            parameter = plain->getParameter();
        if (parameter != nullptr)
            return parameter->paramID;
    }
    return {};
}

/** What holds the keyboard focus, for a failure message. */
juce::String describeFocus (const juce::Component* focused, const juce::Component& window)
{
    if (focused == nullptr)
        return "nothing";
    if (focused == &window)
        return "the window";
    if (const auto id = valueBoxHolding (*focused); id.isNotEmpty())
        return "the value box of " + id;
    const auto name = focused->getComponentID().isNotEmpty() ? focused->getComponentID() : focused->getName();
    return "a component outside the value boxes" + (name.isNotEmpty() ? " (" + name + ")" : juce::String());
}

/** How one try at typing ended. */
enum class Typing
{
    typed,
    failed,
    focusNotTaken, ///< the window did not get the display's input focus
    focusTakenAway ///< another window (of another client, as a rule) took the display's input focus meanwhile
};

Typing tryTypingIntoValueBox (juce::Component& editor, const FoundValueBox& box, const juce::String& text,
                              const std::function<void()>& open)
{
    InputFocusTurn turn;
    if (!turn.isHeld())
    {
        ADD_FAILURE() << box.parameterId << ": no turn at the display's input focus within "
                      << InputFocusTurn::waitMilliseconds / 1000 << " s (lock file " << turn.getPath() << ")";
        return Typing::failed;
    }

    TypingWindow window (editor);
    auto* peer = window.getPeer();
    if (peer == nullptr)
    {
        ADD_FAILURE() << box.parameterId << ": the editor's window opens on the display";
        return Typing::failed;
    }

    // The window takes the display's input focus first, so that losing it later can only be
    // another client's doing; JUCE's keyboard focus starts on nothing.
    juce::Component::unfocusAllComponents();
    const auto windowFocused = pumpUntil (
        [peer]
        {
            if (peer->isFocused())
                return true;
            peer->grabFocus();
            return false;
        },
        2000);
    if (!windowFocused)
        return Typing::focusNotTaken;

    auto& field = *box.editor;
    const auto failedBefore = ::testing::Test::HasFatalFailure();
    open();
    if (!failedBefore && ::testing::Test::HasFatalFailure())
        return Typing::failed; // the opening said why
    if (!peer->isFocused())
        return Typing::focusTakenAway;

    if (!showsWithin (field, editor))
    {
        ADD_FAILURE() << box.parameterId << ": the opened box shows";
        return Typing::failed;
    }
    if (field.isReadOnly() || !field.isEnabled())
    {
        ADD_FAILURE() << box.parameterId << ": the opened box takes typing";
        return Typing::failed;
    }
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != &field)
    {
        ADD_FAILURE() << box.parameterId << ": the opened box's field has no keyboard focus (the focus is on "
                      << describeFocus (focused, window) << ")";
        return Typing::failed;
    }

    // The keys as the window receives them from the display, one after the other with nothing in
    // between, each to whatever holds the focus then.
    peer->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    for (auto character : text)
        peer->handleKeyPress (juce::KeyPress (static_cast<int> (character), {}, character));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (20);
    return Typing::typed;
}
} // namespace

bool typeIntoValueBox (juce::Component& editor, const FoundValueBox& box, const juce::String& text,
                       const std::function<void()>& open)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        ADD_FAILURE() << box.parameterId << ": typing into a value box needs a display (DISPLAY is not set)";
        return false;
    }

    // A window of another test process (a dialog) can take the display's input focus from the
    // window; such a try is made again in a new window.
    constexpr int tries = 5;
    auto ending = Typing::failed;
    for (int i = 0; i < tries; ++i)
    {
        ending = tryTypingIntoValueBox (editor, box, text, open);
        if (ending == Typing::typed)
            return true;
        if (ending == Typing::failed)
            return false;
        pumpMessages (50);
    }
    ADD_FAILURE() << box.parameterId
                  << (ending == Typing::focusNotTaken ? ": the window did not get the display's input focus"
                                                      : ": the window lost the display's input focus")
                  << " in each of " << tries << " tries";
    return false;
}

void enterIntoValueBox (juce::TextEditor& field, const juce::String& text, ValueBoxEntry how)
{
    field.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    if (how == ValueBoxEntry::paste)
    {
        field.insertTextAtCaret (text);
        return;
    }
    for (auto character : text)
        field.keyPressed (juce::KeyPress (static_cast<int> (character), {}, character));
}

namespace
{
/** Runs the message loop until every message posted before the call has been delivered. */
void deliverPostedMessages()
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    EXPECT_TRUE (pumpUntil ([delivered] { return *delivered; }, 30000)) << "the message loop runs";
}
} // namespace

void pressReturnInValueBox (juce::TextEditor& field)
{
    // The field hands Return on as a message of its own.
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPostedMessages();
}

const std::vector<ValueBoxEntryCase>& valueBoxEntryCases()
{
    static const std::vector<ValueBoxEntryCase> cases{
        {"\u2212" "6", "-6", "-6"}, // the minus sign
        {"\u2013" "6", "-6", "-6"}, // an en dash
        {"-6", "-6", "-6"},
        {"6", "6", "6"},
        {"1e1", "1e1", "1e1"},
        {"abc", nullptr, nullptr},
        {"123456", "12345", nullptr}, // the sixth key is refused; the pasted text whole
    };
    return cases;
}

namespace
{
juce::RangedAudioParameter* parameterOf (const FoundValueBox& box)
{
    if (auto* msec = dynamic_cast<MsecTextbox*> (box.box))
        return msec->getParameter();
    if (auto* plain = dynamic_cast<OrvaneTextBox*> (box.box))
        return plain->getParameter();
    return nullptr;
}

/** Shows the parameter's value in the box at once, as its next refresh would. */
void refreshValueBox (const FoundValueBox& box)
{
    if (auto* msec = dynamic_cast<MsecTextbox*> (box.box))
        msec->formatValueText();
    else if (auto* plain = dynamic_cast<OrvaneTextBox*> (box.box))
        plain->refreshText();
}

/** The normalised value the box gives the number its text says, as the parameter holds it;
    nothing when the text says no number or the box sets nothing for it. */
std::optional<float> landingOf (const FoundValueBox& box, const juce::String& text)
{
    auto* parameter = parameterOf (box);
    std::optional<float> normalised;
    if (auto* msec = dynamic_cast<MsecTextbox*> (box.box))
    {
        if (const auto number = parseTypedNumber (text))
            normalised = msec->normalisedValueForTyped (*number);
    }
    else if (auto* plain = dynamic_cast<OrvaneTextBox*> (box.box))
    {
        if (const auto number = OrvaneTextBox::parseNumber (text))
            normalised = plain->normalisedValueFor (*number);
    }
    if (parameter == nullptr || !normalised.has_value())
        return std::nullopt;

    const auto& range = parameter->getNormalisableRange();
    return range.convertTo0to1 (range.convertFrom0to1 (*normalised));
}
} // namespace

void expectValueBoxesTakeTheirEntriesAsTheySayThem (const std::vector<FoundValueBox>& boxes)
{
    for (const auto& box : boxes)
    {
        auto* parameter = parameterOf (box);
        ASSERT_NE (parameter, nullptr) << box.parameterId << ": the box shows a parameter";
        auto& field = *box.editor;

        for (const auto& entry : valueBoxEntryCases())
            for (const auto how : {ValueBoxEntry::keys, ValueBoxEntry::paste})
            {
                const auto text = juce::String::fromUTF8 (entry.text);
                const auto* held = how == ValueBoxEntry::keys ? entry.heldAfterKeys : entry.heldAfterPaste;
                const auto what = box.parameterId.toStdString() + ": \"" + text.toStdString() + "\" " +
                                  (how == ValueBoxEntry::keys ? "typed key by key" : "pasted");

                // The parameter starts apart from where the entry lands, so that a landing is seen.
                const auto landing = held != nullptr ? landingOf (box, held) : std::nullopt;
                parameter->setValueNotifyingHost (landing.has_value() && std::abs (*landing - 0.5f) < 0.1f ? 0.9f
                                                                                                           : 0.5f);
                deliverPostedMessages(); // the box's refresh
                refreshValueBox (box);
                const auto before = parameter->getValue();
                const auto shown = field.getText();

                enterIntoValueBox (field, text, how);
                const auto expectedText = held != nullptr ? juce::String (held) : shown;
                EXPECT_EQ (field.getText().toStdString(), expectedText.toStdString()) << what << ": the text held";

                pressReturnInValueBox (field);
                const auto expected = landingOf (box, expectedText).value_or (before);
                EXPECT_NEAR (parameter->getValue(), expected, 1.0e-4f)
                    << what << ": the value set with Return (" << before << " before)";
            }
        refreshValueBox (box);
    }
    pumpMessages (20);
}
} // namespace orvane::test
