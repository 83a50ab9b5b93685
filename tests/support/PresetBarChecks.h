#pragma once

#include "framework/core/PresetManager.h"
#include "framework/ui/presetbar/PresetBox.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProductChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane::test
{
/** The first preset bar in the component's tree (the component itself included), or null. */
PresetBox* findPresetBox (juce::Component& root);

/** The share (0 to 1) of the component's pixels in the snapshot (taken of `root`) whose
    brightness differs clearly (by more than 40 of 255) from the most common brightness of that
    area: a drawn arrow or icon gives a part of its area, a bare background none. */
float sharePaintedOver (const juce::Image& snapshot, juce::Component& root, juce::Component& component);

/** What one editor-driven preset step is compared with: the parameter values of a fresh instance
    that loaded the preset by name, and the title the bar should show. */
struct PresetReference
{
    juce::String title;
    juce::StringArray ids;
    std::vector<float> values;
};

/** Expects the instance's parameters (ids of the reference) to hold the reference's values and
    the bar to show its title; `step` names the case in a failure. */
void expectPresetInForce (PresetBox& box, const std::function<float (const juce::String&)>& valueOf,
                          const PresetReference& reference, const juce::String& step);

/** Clicks the button as a user does (through the button's click, with the message loop run). */
void clickButton (juce::Button& button);

/** Chooses the list entry at the item index as the pop-up does, with the message loop run. */
void chooseFromList (PresetBox& box, int itemIndex);

/** Expects the bar's dialog to be open and of type Dialog, then answers it with Escape. */
template <typename Dialog> void expectDialogOpenThenDismiss (PresetBox& box, const char* what)
{
    auto* dialog = box.getOpenDialog();
    EXPECT_NE (dynamic_cast<Dialog*> (dialog), nullptr) << what;
    if (dialog != nullptr)
        dialog->exitModalState (0);
}

/** Expects the four preset controls of the bar to be visible on the editor's snapshot: each one
    showing, inside the editor, with at least 2.5 % of its pixels painted over the bare background
    (a small arrow in a 13-pixel button covers about 3 %, a bare background none). */
void expectPresetControlsShow (juce::Component& editor, PresetBox& box);

/** The reference of the last of these factory presets: a fresh instance of the product loads
    them by name in this order (a preset keeps what it doesn't name as the ones before left it). */
template <typename Instance> PresetReference presetReference (const juce::StringArray& names)
{
    Instance reference;
    auto& presets = *reference.plugin().presetManager;
    for (const auto& name : names)
        EXPECT_TRUE (presets.loadPreset (name)) << name;
    PresetReference result{presets.getTitleFor (names[names.size() - 1]), allParameterIds (reference.processor), {}};
    for (const auto& id : result.ids)
        result.values.push_back (reference.value (id));
    return result;
}

/** Drives the product's preset bar through its editor as a user does: "next" shows the
    neighbouring factory preset's title and loads its values, "previous" goes back to the preset
    before it (the one in force before, or the last one when no preset of the list was in force),
    choosing an entry of the list loads that preset, save opens the name dialog
    and delete of a factory preset its refusal; the four controls show on the snapshot. */
template <typename Editor, typename Instance> void expectPresetBarWorksThroughTheEditor()
{
    Instance instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    auto* box = findPresetBox (*editor);
    ASSERT_NE (box, nullptr) << "the editor shows a preset bar";
    for (auto* button : {box->previousButton.get(), box->nextButton.get(), box->saveButton.get(),
                         box->deleteButton.get()})
        ASSERT_NE (button, nullptr) << "the bar has previous, next, save and delete";

    auto& presets = *instance.plugin().presetManager;
    const auto names = presets.getFactoryPresetNames();
    ASSERT_GE (names.size(), 3) << "the product has factory presets to step through";
    ASSERT_TRUE (presets.getUserPresetNames().isEmpty()) << "the test runs in an empty preset folder";

    const auto valueOf = [&instance] (const juce::String& id) { return instance.value (id); };
    // From a preset of the list its neighbours; from a state no preset names, the first and last.
    const auto startIndex = names.indexOf (presets.currentPresetKey);
    const auto nextIndex = (startIndex + 1) % names.size();
    const auto previousIndex = (nextIndex + names.size() - 1) % names.size();
    const auto chosenIndex = previousIndex == names.size() - 1 ? 1 : names.size() - 1;
    const auto nextReference = presetReference<Instance> ({names[nextIndex]});
    pumpMessages (20);
    std::vector<float> valuesBefore;
    for (const auto& id : nextReference.ids)
        valuesBefore.push_back (instance.value (id));
    EXPECT_NE (valuesBefore, nextReference.values) << "the neighbouring preset holds other values";

    clickButton (*box->nextButton);
    expectPresetInForce (*box, valueOf, nextReference, "next");

    clickButton (*box->previousButton);
    expectPresetInForce (*box, valueOf, presetReference<Instance> ({names[nextIndex], names[previousIndex]}),
                         "previous");

    chooseFromList (*box, chosenIndex);
    expectPresetInForce (*box, valueOf,
                         presetReference<Instance> ({names[nextIndex], names[previousIndex], names[chosenIndex]}),
                         "chosen from the list");

    clickButton (*box->saveButton);
    expectDialogOpenThenDismiss<CreatePresetWindow> (*box, "save asks for a name");
    pumpMessages (20);
    clickButton (*box->deleteButton);
    expectDialogOpenThenDismiss<CantDeleteAlertWindow> (*box, "delete of a factory preset says it can't");
    pumpMessages (20);

    expectPresetControlsShow (*editor, *box);
    closeEditor (instance, editor);
}
} // namespace orvane::test
