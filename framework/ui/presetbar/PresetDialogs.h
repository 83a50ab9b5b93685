#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** Draws an alert box as a black box with a white rounded outline and no text. The preset
    dialogs install it on their buttons only, so their title and message stay visible. */
class AlertWindowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
};

/** The common frame of the preset bar's dialogs: no icon, black body, white outline, text in
    0xFF9682E6, buttons without shortcut keys, 350 x 210 at the position the automatic layout
    gave. Each dialog is shown without a modal loop and answers through a callback with the
    return value of the pressed button (0 for Escape). */
class PresetDialog : public juce::AlertWindow
{
public:
    ~PresetDialog() override;

    /** Shows the dialog and hands the answer to onResult on the message thread; the dialog
        deletes itself once answered. Returns the dialog while it is open. */
    static juce::Component::SafePointer<PresetDialog> launch (std::unique_ptr<PresetDialog> dialog,
                                                              std::function<void (int)> onResult);

    static constexpr int dialogWidth = 350;
    static constexpr int dialogHeight = 210;

protected:
    PresetDialog (const juce::String& title, const juce::String& message);

    /** Adds the buttons in order (text = return value), installs the look-and-feel on them and
        sizes the window; subclasses call it at the end of their constructor. */
    void finish (std::initializer_list<std::pair<const char*, int>> buttonsToAdd);

    AlertWindowLookAndFeel alertLookAndFeel;
};

/** Asks for the name of a preset to save: editor "PresetName", "Save" = 1, "Cancel" = 0. */
class CreatePresetWindow : public PresetDialog
{
public:
    CreatePresetWindow();
    ~CreatePresetWindow() override;

    /** The text editor the name is typed into (never null while the window exists). */
    juce::TextEditor* getNameEditor();

    static constexpr const char* nameEditorName = "PresetName";
};

/** "Confrim overwrite": "Save" = 1, "Cancel" = 0. */
class CreateAlertWindow : public PresetDialog
{
public:
    CreateAlertWindow();
};

/** "Confrim delete": "Delete" = 1, "Cancel" = 0. */
class CreateDeleteAlertWindow : public PresetDialog
{
public:
    CreateDeleteAlertWindow();
};

/** "Can't overwrite factory preset": "OK" = 1. */
class CantSaveAlertWindow : public PresetDialog
{
public:
    CantSaveAlertWindow();
};

/** "Can't delete factory preset": "OK" = 1. */
class CantDeleteAlertWindow : public PresetDialog
{
public:
    CantDeleteAlertWindow();
};

/** A save the preset store refused or could not write: "OK" = 1. */
class SaveFailedAlertWindow : public PresetDialog
{
public:
    SaveFailedAlertWindow();
};

/** A delete that removed no file: "OK" = 1. */
class DeleteFailedAlertWindow : public PresetDialog
{
public:
    DeleteFailedAlertWindow();
};

/** The dialogs' texts. */
namespace PresetDialogTexts
{
inline constexpr const char* saveTitle = "Save Preset";
inline constexpr const char* saveMessage = "Please choose a name for your preset.";
inline constexpr const char* overwriteTitle = "Confrim overwrite";
inline constexpr const char* overwriteMessage = "Overwrite";
inline constexpr const char* deleteTitle = "Confrim delete";
inline constexpr const char* deleteMessage = "Delete";
inline constexpr const char* cantSaveTitle = "Can't overwrite factory preset";
inline constexpr const char* cantDeleteTitle = "Can't delete factory preset";
inline constexpr const char* saveFailedTitle = "Can't save preset";
inline constexpr const char* saveFailedMessage = "The preset could not be written.";
inline constexpr const char* deleteFailedTitle = "Can't delete preset";
inline constexpr const char* deleteFailedMessage = "No preset file of this name could be removed.";
inline constexpr const char* saveButton = "Save";
inline constexpr const char* cancelButton = "Cancel";
inline constexpr const char* deleteButton = "Delete";
inline constexpr const char* okButton = "OK";
} // namespace PresetDialogTexts
} // namespace orvane
