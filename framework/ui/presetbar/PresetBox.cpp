/*
 * Keeps the combo box text, the preset name in the state tree and the manager's dirty flag in
 * step. A parameter change on any thread only records a count and posts an update; the message
 * thread then decides whether the mark is due. A choice in the list and the previous/next buttons
 * both end in presetSelected, while saving and deleting run as chains of dialog callbacks that
 * check whether the box still exists. Names are written to the combo box without notification,
 * because its onChange loads a preset. The subclasses at the end add buttons and layouts.
 */
#include "framework/ui/presetbar/PresetBox.h"

#include "framework/core/AppSettings.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
PresetBox::PresetBox (juce::AudioProcessorValueTreeState& treeToUse, PresetManager& manager,
                      juce::StringArray presetParameterIds)
    : PresetBox (treeToUse, manager, std::move (presetParameterIds), Options{})
{
}

PresetBox::PresetBox (juce::AudioProcessorValueTreeState& treeToUse, PresetManager& manager,
                      juce::StringArray presetParameterIds, Options optionsToUse)
    : tree (treeToUse), presetManager (manager), options (std::move (optionsToUse))
{
    addAndMakeVisible (presetComboBox);
    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xFF000000));
    presetComboBox.setTextWhenNothingSelected (options.textWhenNothingSelected);

    parameterIds = std::move (presetParameterIds);
    for (const auto& id : parameterIds)
    {
        // Only ids that pass go into watchedIds, which the destructor uses to unregister. A
        // repeated id is registered once, while parameterIds keeps the full list for saving.
        if (tree.getParameter (id) == nullptr || options.unwatchedParameterIds.contains (id) ||
            watchedIds.contains (id))
            continue;

        tree.addParameterListener (id, this);
        watchedIds.add (id);
    }

    presetState = juce::ValueTree (StateIds::parameters);
    // Must be set before the next two calls, which both read the name from the state through it.
    presetPropertyName = presetManager.getOptions().titleProperty;
    setupPropertyClient();
    refreshPresetList();
}

PresetBox::~PresetBox()
{
    // The client's callback writes to the combo box through this, so it goes first.
    propertyClient.reset();

    for (const auto& id : watchedIds)
        tree.removeParameterListener (id, this);

    // Comes after the listeners are removed; in the other order a change on another thread could
    // post a new update after the cancel.
    cancelPendingUpdate();

    // A dialog still open answers nothing once the box is gone.
    delete openDialog.getComponent();
}

void PresetBox::createPictureButtons()
{
    using Kind = OrvanePresetButton::Kind;
    nextButton = std::make_unique<OrvanePresetButton> (Kind::next);
    previousButton = std::make_unique<OrvanePresetButton> (Kind::previous);
    saveButton = std::make_unique<OrvanePresetButton> (Kind::save);
    deleteButton = std::make_unique<OrvanePresetButton> (Kind::remove);
}

void PresetBox::setUpButtons()
{
    for (auto* button : {nextButton.get(), previousButton.get(), saveButton.get(), deleteButton.get()})
        if (button != nullptr)
            addAndMakeVisible (*button);

    // Wired here and not in the constructor, so a subclass that never calls setUpButtons gets no
    // loading from the list.
    presetComboBox.onChange = [this] { presetSelected(); };

    if (saveButton != nullptr)
        saveButton->onClick = [this] { savePresetClicked(); };
    if (previousButton != nullptr)
        previousButton->onClick = [this] { previousPresetClicked(); };
    if (nextButton != nullptr)
        nextButton->onClick = [this] { nextPresetClicked(); };
    if (deleteButton != nullptr)
        deleteButton->onClick = [this] { deletePresetClicked(); };

    // A box built while the manager is already dirty has to show the mark again. Noting a change
    // at the current applied count lets handleAsyncUpdate accept it, and posting it means the mark
    // is added after a subclass constructor has finished rebuilding the list.
    if (presetManager.dirty.load())
    {
        noteChange (presetManager.appliedCount.load());
        triggerAsyncUpdate();
    }
}

void PresetBox::setupPropertyClient()
{
    propertyClient.reset();
    propertyClient = std::make_unique<Parameters::PropertyClient> (tree, presetPropertyName);
    // The property holds the plain name, so a change of it also replaces a marked text by an
    // unmarked one.
    propertyClient->onChange = [this] (juce::Value& value)
    { presetComboBox.setText (value.toString(), juce::dontSendNotification); };

    if (!presetPropertyName.isNull())
        presetComboBox.setText (tree.state.getProperty (presetPropertyName).toString(), juce::dontSendNotification);
}

void PresetBox::paint (juce::Graphics& g)
{
    if (!backgroundImage.isValid())
        return;

    // Stretching fits the whole picture to the box and may distort it; the other choice keeps its
    // proportions, fills the box and lets the excess fall outside equally on both sides.
    const auto placement =
        options.backgroundPlacement == BackgroundPlacement::stretch
            ? juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
            : juce::RectanglePlacement (juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::centred);
    g.drawImage (backgroundImage, getLocalBounds().toFloat(), placement);
}

void PresetBox::resized()
{
    auto comboBounds = layout.comboBox;
    if (comboBounds.getHeight() == 0)
        comboBounds.setHeight (getHeight());

    if (previousButton != nullptr)
        previousButton->setBounds (layout.previous);
    if (nextButton != nullptr)
        nextButton->setBounds (layout.next);
    presetComboBox.setBounds (comboBounds);
    if (saveButton != nullptr)
        saveButton->setBounds (layout.save);
    if (deleteButton != nullptr)
        deleteButton->setBounds (layout.remove);
}

void PresetBox::parameterChanged (const juce::String&, float)
{
    // The count is taken at the moment of the change, not when the update is handled, so a load in
    // between can be detected. No count means the change is not to be marked. Nothing here touches
    // a component, as the caller may be on any thread.
    const auto count = presetManager.countForChange();
    if (!count.has_value())
        return;

    noteChange (*count);
    triggerAsyncUpdate();
}

void PresetBox::noteChange (std::uint64_t appliedCount) noexcept
{
    // The latest count wins, whichever change is noted last.
    auto seen = latestChange.load();
    // A failed exchange reloads seen, so the loop ends once this value is stored or a value at
    // least as high is present. With 5 stored, a late call with count 2 offers 3 and leaves 5 in
    // place. Adding one keeps 0 free for "no change yet".
    while (seen < appliedCount + 1 && !latestChange.compare_exchange_weak (seen, appliedCount + 1))
    {
    }
}

void PresetBox::handleAsyncUpdate()
{
    // Changes made before the latest load belong to the values it replaced.
    if (latestChange.load() != presetManager.appliedCount.load() + 1)
        return;

    const auto shown = getShownName();
    // With no name there is nothing to mark, and the dirty flag is left alone too. A text that
    // already ends in the mark does not get a second one.
    if (shown.isEmpty() || shown.endsWith (modifiedMark))
        return;

    presetComboBox.setText (shown + modifiedMark, juce::dontSendNotification);
    // The flag outlives this box: setUpButtons of a later box reads it to restore the mark.
    presetManager.dirty.store (true);
}

void PresetBox::clearPresetDirtyMark()
{
    const auto shown = getShownName();
    if (shown.isEmpty() || !shown.endsWith (modifiedMark))
        return;

    presetComboBox.setText (withoutMark (shown), juce::dontSendNotification);
    presetManager.dirty.store (false);
}

// Leaves the text unmarked whatever the dirty flag says, so a caller that needs the mark must put
// it back, as deleteNamed does after a failure.
void PresetBox::refreshPresetList()
{
    presetComboBox.clear (juce::dontSendNotification);
    presetComboBox.addSectionHeading (headerText);

    const auto& factoryNames = presetManager.getFactoryPresetNames();
    // Factory entries show their title, not the name the manager knows them by, so the text alone
    // does not identify the preset.
    for (int i = 0; i < factoryNames.size(); ++i)
        presetComboBox.addItem (presetManager.getTitleFor (factoryNames[i]), i + 1);

    presetComboBox.addSeparator();

    // The heading and separator are not counted by getNumItems, so ids run on without a gap: after
    // three factory presets the user presets get 4, 5 and so on. An id must not be 0, which means
    // no selection.
    for (const auto& name : presetManager.getUserPresetNames())
        presetComboBox.addItem (name, presetComboBox.getNumItems() + 1);

    presetComboBox.setText (tree.state.getProperty (presetPropertyName).toString(), juce::dontSendNotification);
}

juce::ValueTree PresetBox::buildPresetState()
{
    // copyState brings the tree up to date with the current parameter values before copying, and
    // later changes do not reach the copy.
    const auto current = tree.copyState();
    juce::ValueTree preset (StateIds::parameters);

    for (const auto& id : parameterIds)
    {
        const auto source = current.getChildWithProperty (ChainIds::id, id);
        juce::ValueTree child (ChainIds::PARAM);
        child.setProperty (ChainIds::id, id, nullptr);
        // An id missing from the state still gets its child, so the preset has one entry per id in
        // the order of parameterIds.
        child.setProperty (ChainIds::value, source.isValid() ? source.getProperty (ChainIds::value) : juce::var(),
                           nullptr);
        preset.appendChild (child, nullptr);
    }

    presetState = preset;
    return preset;
}

void PresetBox::presetSelected()
{
    // Entries go by position: several factory presets may share one title.
    const auto index = presetComboBox.getSelectedItemIndex();
    // Relies on getAllPresetNames having the same order as the list: factory names, then user
    // names. A text matching no entry gives index -1 and an empty name.
    const auto name = index >= 0 ? presetManager.getAllPresetNames()[index] : juce::String();

    if (presetManager.loadPreset (name))
    {
        // A mark posted before the load belongs to the values the load replaced.
        cancelPendingUpdate();
        clearPresetDirtyMark();
        return;
    }

    // Nothing was loaded: show the preset still in force.
    const auto current = tree.state.getProperty (presetPropertyName).toString();
    // The property never carries the mark, so it is added again from the dirty flag. Without this
    // the box would go on showing the entry that failed to load.
    const auto marked = presetManager.dirty.load() && current.isNotEmpty();
    presetComboBox.setText (marked ? current + modifiedMark : current, juce::dontSendNotification);
}

juce::String PresetBox::getShownName() const
{
    return presetComboBox.getText();
}

juce::String PresetBox::withoutMark (const juce::String& name)
{
    // "Lead*" becomes "Lead"; a text without the mark comes back whole.
    return name.upToFirstOccurrenceOf (modifiedMark, false, false);
}

juce::String PresetBox::getShownNameWithoutMark() const
{
    return withoutMark (getShownName());
}

int PresetBox::previousIndex (const juce::StringArray& names, const juce::String& name)
{
    if (names.isEmpty())
        return -1;

    // In a list of three, index 0 gives -1 and wraps to 2. A name not found gives -2 and also
    // lands on the last entry.
    const auto j = names.indexOf (name) - 1;
    return j < 0 ? names.size() - 1 : j;
}

int PresetBox::nextIndex (const juce::StringArray& names, const juce::String& name)
{
    if (names.isEmpty())
        return -1;

    const auto i = names.indexOf (name);
    // An unknown name has index -1 and so leads to the first entry; the last index wraps to 0.
    return i + 1 > names.size() - 1 ? 0 : i + 1;
}

juce::String PresetBox::currentPresetKey() const
{
    // The key last loaded, while the box still shows its title; otherwise the shown name.
    const auto shown = getShownNameWithoutMark();
    // When two factory presets share a title, searching by title would always find the first and
    // stepping could get stuck there. The key tells them apart, but it counts only while its title
    // is still the one shown.
    const auto& key = presetManager.currentPresetKey;
    return key.isNotEmpty() && presetManager.getTitleFor (key) == shown ? key : shown;
}

void PresetBox::previousPresetClicked()
{
    stepTo (previousIndex (presetManager.getAllPresetNames(), currentPresetKey()));
}

void PresetBox::nextPresetClicked()
{
    stepTo (nextIndex (presetManager.getAllPresetNames(), currentPresetKey()));
}

void PresetBox::stepTo (int index)
{
    if (index < 0)
        return;

    // Headings and separators take no index, so a position in the name list is also a position in
    // the combo box. A position past the end becomes id 0, which clears the selection.
    const auto id = index < presetComboBox.getNumItems() ? presetComboBox.getItemId (index) : 0;
    // The synchronous notification runs onChange, and with it presetSelected, before this call
    // returns.
    presetComboBox.setSelectedId (id, juce::sendNotificationSync);
}

void PresetBox::showDialog (std::unique_ptr<PresetDialog> dialog, std::function<void (int)> onResult)
{
    // The pointer clears itself when the dialog is deleted, so the destructor can delete whatever
    // it holds. A follow-up dialog opened from a callback replaces the earlier one here.
    openDialog = PresetDialog::launch (std::move (dialog), std::move (onResult));
}

void PresetBox::savePresetClicked()
{
    auto dialog = std::make_unique<CreatePresetWindow>();
    dialog->getNameEditor()->setText (getShownNameWithoutMark(), false);

    // Taken before the dialog is moved away, since the callback still needs its name editor.
    juce::Component::SafePointer<CreatePresetWindow> window (dialog.get());
    juce::Component::SafePointer<PresetBox> self (this);

    showDialog (std::move (dialog),
                [self, window] (int result)
                {
                    if (self == nullptr || result != 1)
                        return;

                    // The window may be gone when the answer arrives; the name is then empty.
                    auto* editor = window != nullptr ? window->getNameEditor() : nullptr;
                    const auto name = editor != nullptr ? editor->getText() : juce::String();

                    // The values are collected when the name is confirmed. Changes made while the
                    // overwrite question is open do not get into the saved preset, because the
                    // next callback holds on to this tree.
                    auto preset = self->buildPresetState();
                    preset.setProperty (self->presetPropertyName, name, nullptr);

                    // Checked before the general name test, so a factory name is refused outright
                    // and not offered for overwriting.
                    if (self->presetManager.isFactoryPresetName (name))
                    {
                        self->showDialog (std::make_unique<CantSaveAlertWindow>(), [] (int) {});
                        return;
                    }

                    if (self->presetManager.getAllPresetNames().contains (name))
                    {
                        self->showDialog (std::make_unique<CreateAlertWindow>(),
                                          [self, name, preset] (int answer)
                                          {
                                              if (self != nullptr && answer == 1)
                                                  self->saveAs (name, preset);
                                          });
                        return;
                    }

                    self->saveAs (name, preset);
                });
}

void PresetBox::saveAs (const juce::String& name, juce::ValueTree preset)
{
    if (!presetManager.savePreset (name, preset))
    {
        // Nothing was written: the values in force stay marked as unsaved.
        showDialog (std::make_unique<SaveFailedAlertWindow>(), [] (int) {});
        return;
    }

    // The rebuilt list shows the name without its mark, and the flag is cleared to agree with it.
    refreshPresetList();
    presetManager.dirty.store (false);
}

void PresetBox::deletePresetClicked()
{
    const auto name = getShownNameWithoutMark();

    if (presetManager.isFactoryPresetName (name))
    {
        showDialog (std::make_unique<CantDeleteAlertWindow>(), [] (int) {});
        return;
    }

    // The name is copied into the callback, so the answer applies to the preset shown at the click
    // even if another has been loaded since.
    juce::Component::SafePointer<PresetBox> self (this);
    showDialog (std::make_unique<CreateDeleteAlertWindow>(),
                [self, name] (int result)
                {
                    if (self != nullptr && result == 1)
                        self->deleteNamed (name);
                });
}

void PresetBox::deleteNamed (const juce::String& name)
{
    const auto settings = ApplicationSettings::getInstance();
    // Text and flag are recorded before the deletion, since rebuilding the list overwrites the
    // text even when no file was removed.
    const auto shownBefore = getShownName();
    const auto dirtyBefore = presetManager.dirty.load();

    const auto deleted = presetManager.deletePreset (name);
    refreshPresetList();

    if (deleted)
    {
        // With an empty name, later parameter changes add no mark until a preset name is shown
        // again.
        presetComboBox.setText ({}, juce::dontSendNotification);
        return;
    }

    // No file was removed: keep the name and its mark as they were, and say so.
    presetManager.dirty.store (dirtyBefore);
    presetComboBox.setText (shownBefore, juce::dontSendNotification);
    showDialog (std::make_unique<DeleteFailedAlertWindow>(), [] (int) {});
}

//==============================================================================
ModernPresetBox::ModernPresetBox (juce::AudioProcessorValueTreeState& parameterTree, PresetManager& manager,
                                  juce::StringArray presetParameterIds)
    : ModernPresetBox (parameterTree, manager, std::move (presetParameterIds), Options{})
{
}

ModernPresetBox::ModernPresetBox (juce::AudioProcessorValueTreeState& parameterTree, PresetManager& manager,
                                  juce::StringArray presetParameterIds, Options boxOptions)
    : PresetBox (parameterTree, manager, std::move (presetParameterIds), std::move (boxOptions))
{
    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xFFFFFFFF));

    nextButton = std::make_unique<OrvanePresetButton>();
    previousButton = std::make_unique<OrvanePresetButton>();
    saveButton = std::make_unique<OrvanePresetButton>();
    deleteButton = std::make_unique<OrvanePresetButton>();

    presetComboBox.setWantsKeyboardFocus (false);
    for (auto* button : {nextButton.get(), previousButton.get(), saveButton.get(), deleteButton.get()})
    {
        // The cast holds because all four buttons were created as OrvanePresetButton just above.
        static_cast<OrvanePresetButton*> (button)->installImages (false);
        button->setWantsKeyboardFocus (false);
    }

    // Replaces the base layout before the owner gives the box a size; resized reads it then. The
    // list's height of 0 is filled in with the box's height.
    layout = {{28, 0, 198, 0}, {0, 0, 28, 28}, {232, 0, 28, 28}, {264, 0, 28, 28}, {291, 0, 28, 28}};
    setUpButtons();
}

OrvanePresetButton* ModernPresetBox::getButton (OrvanePresetButton::Kind kind) const
{
    // The button members are public and typed as plain buttons, so the type is checked at run
    // time: an empty member or one of another class gives null.
    switch (kind)
    {
    case OrvanePresetButton::Kind::save:
        return dynamic_cast<OrvanePresetButton*> (saveButton.get());
    case OrvanePresetButton::Kind::remove:
        return dynamic_cast<OrvanePresetButton*> (deleteButton.get());
    case OrvanePresetButton::Kind::previous:
        return dynamic_cast<OrvanePresetButton*> (previousButton.get());
    case OrvanePresetButton::Kind::next:
        return dynamic_cast<OrvanePresetButton*> (nextButton.get());
    }
    return nullptr;
}

ModernPedalPresetBox::ModernPedalPresetBox (juce::AudioProcessorValueTreeState& parameterTree, PresetManager& manager,
                                            juce::StringArray presetParameterIds)
    : ModernPresetBox (parameterTree, manager, std::move (presetParameterIds))
{
    // Assigned after the base constructor, which sets its own layout. Previous and next share one
    // column, 13 px each, together as tall as the 26 px list.
    layout = {{0, 0, 186, 26}, {187, 0, 25, 13}, {187, 13, 25, 13}, {213, 0, 24, 26}, {237, 0, 24, 26}};
}
} // namespace orvane
