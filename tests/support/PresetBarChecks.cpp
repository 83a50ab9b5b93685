/*
 * Finds a preset bar in an editor, works its controls and judges the result from the bar's title,
 * the parameter values and the pixels of a snapshot. The click and list helpers run the message
 * loop themselves, so title and values can be compared straight after they return. The drawing
 * check combines visibility flags, position and a brightness histogram of the button's area.
 */
#include "tests/support/PresetBarChecks.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>

namespace orvane::test
{
PresetBox* findPresetBox (juce::Component& root)
{
    if (auto* box = dynamic_cast<PresetBox*> (&root))
        return box;
    for (auto* child : root.getChildren())
        if (auto* box = findPresetBox (*child))
            return box;
    return nullptr;
}

namespace
{
int brightnessOf (juce::Colour c)
{
    // The weights add up to 1, so black gives 0 and white 255; sharePaintedOver uses the result as
    // an index into its 256 counters.
    return juce::roundToInt (0.3f * c.getRed() + 0.59f * c.getGreen() + 0.11f * c.getBlue());
}

bool isShownWithin (juce::Component& component, juce::Component& root)
{
    // The editor itself is made visible by its host's window.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        // Root is matched before its visibility is read, so a hidden root still counts. A
        // component outside root's tree runs out of parents and gives false.
        if (c == &root)
            return true;
        if (!c->isVisible())
            return false;
    }
    return false;
}
} // namespace

float sharePaintedOver (const juce::Image& snapshot, juce::Component& root, juce::Component& component)
{
    const auto area = root.getLocalArea (&component, component.getLocalBounds()).getIntersection (snapshot.getBounds());
    if (area.isEmpty())
        return 0.0f;

    std::array<int, 256> counts{};
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[static_cast<size_t> (brightnessOf (snapshot.getPixelAt (x, y)))];
    // On a tie max_element returns the first, so the darkest of the equally common brightnesses
    // counts as the background.
    const auto common = static_cast<int> (std::max_element (counts.begin(), counts.end()) - counts.begin());

    int painted = 0;
    for (int b = 0; b < 256; ++b)
        if (std::abs (b - common) > 40)
            painted += counts[static_cast<size_t> (b)];
    return static_cast<float> (painted) / static_cast<float> (area.getWidth() * area.getHeight());
}

void expectPresetInForce (PresetBox& box, const std::function<float (const juce::String&)>& valueOf,
                          const PresetReference& reference, const juce::String& step)
{
    EXPECT_EQ (box.getShownName(), reference.title) << step;
    for (int i = 0; i < reference.ids.size(); ++i)
        EXPECT_NEAR (valueOf (reference.ids[i]), reference.values[static_cast<size_t> (i)], 1.0e-6f)
            << step << ": " << reference.ids[i] << " as in \"" << reference.title << "\"";
}

void clickButton (juce::Button& button)
{
    // triggerClick only posts the click, so the message loop has to run before its effects can be
    // seen.
    button.triggerClick();
    pumpMessages (30);
}

void chooseFromList (PresetBox& box, int itemIndex)
{
    box.presetComboBox.setSelectedItemIndex (itemIndex, juce::sendNotificationAsync);
    pumpMessages (30);
}

void expectPresetControlsShow (juce::Component& editor, PresetBox& box)
{
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
    const std::pair<juce::Button*, const char*> controls[] = {{box.previousButton.get(), "previous"},
                                                              {box.nextButton.get(), "next"},
                                                              {box.saveButton.get(), "save"},
                                                              {box.deleteButton.get(), "delete"}};
    for (const auto& [button, name] : controls)
    {
        ASSERT_NE (button, nullptr) << name;
        EXPECT_TRUE (isShownWithin (*button, editor)) << name << " is shown";
        const auto area = editor.getLocalArea (button, button->getLocalBounds());
        EXPECT_TRUE (editor.getLocalBounds().contains (area)) << name << " lies on the editor, " << area.toString();
        const auto share = sharePaintedOver (snapshot, editor, *button);
        // In a 13 by 13 button (169 pixels) this asks for at least 5 painted pixels, as 4 give
        // only 0.024.
        EXPECT_GE (share, 0.025f) << name << " is drawn where it sits, " << area.toString();
    }
}
} // namespace orvane::test
