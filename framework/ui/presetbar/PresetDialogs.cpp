/*
 * Builds the preset bar's message boxes on top of juce::AlertWindow. Each concrete dialog passes
 * its texts to PresetDialog, adds an editor if it needs one, and calls finish, which adds the
 * buttons and fixes the size. A caller then gives the dialog to launch, which returns at once; the
 * number of the pressed button arrives later through the callback. Each dialog holds its own
 * look-and-feel for its buttons and detaches it on destruction.
 */
#include "framework/ui/presetbar/PresetDialogs.h"

namespace orvane
{
void AlertWindowLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                           juce::TextLayout&)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    // The path is inset by 2 pixels so the 1.25 pixel stroke is not clipped at the window's edge:
    // a 350 x 210 window gets a 346 x 206 outline. jmax keeps the size from going negative in a
    // window smaller than 4 pixels.
    g.drawRoundedRectangle (juce::Rectangle<float> (2.0f, 2.0f,
                                                    static_cast<float> (juce::jmax (0, alert.getWidth() - 4)),
                                                    static_cast<float> (juce::jmax (0, alert.getHeight() - 4))),
                            8.0f, 1.25f);
}

//==============================================================================
PresetDialog::PresetDialog (const juce::String& title, const juce::String& message)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon)
{
    // The colours come first so the automatic layout draws the title and message in them.
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xFF000000));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xFF9682E6));
}

PresetDialog::~PresetDialog()
{
    // The buttons belong to the AlertWindow base and outlive alertLookAndFeel, a member that is
    // destroyed before the base. They have to let go of it here, or they would refer to a
    // look-and-feel that no longer exists.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setLookAndFeel (nullptr);
}

void PresetDialog::finish (std::initializer_list<std::pair<const char*, int>> buttonsToAdd)
{
    for (const auto& [buttonText, result] : buttonsToAdd)
        addButton (buttonText, result, juce::KeyPress(), juce::KeyPress());

    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setLookAndFeel (&alertLookAndFeel);

    // addButton reruns AlertWindow's automatic layout, which resizes the window, so the fixed size
    // has to be set after the last button.
    setSize (dialogWidth, dialogHeight);
}

juce::Component::SafePointer<PresetDialog> PresetDialog::launch (std::unique_ptr<PresetDialog> dialog,
                                                                 std::function<void (int)> onResult)
{
    // Taken while the window is still owned here; it turns null once the window is deleted. The
    // dialog passed in must not be null, as the next step dereferences it.
    juce::Component::SafePointer<PresetDialog> open (dialog.get());
    // The last argument makes JUCE delete the window when it is dismissed, so ownership is
    // released; a unique_ptr that kept it would delete it a second time.
    dialog.release()->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onResult)), true);
    return open;
}

//==============================================================================
CreatePresetWindow::CreatePresetWindow() : PresetDialog (PresetDialogTexts::saveTitle, PresetDialogTexts::saveMessage)
{
    addTextEditor (nameEditorName, {}, {}, false);
    // Cancel returns the same 0 as Escape, so the callback treats both alike.
    finish ({{PresetDialogTexts::saveButton, 1}, {PresetDialogTexts::cancelButton, 0}});

    if (auto* editor = getNameEditor())
    {
        // Set after finish, because adding the buttons lays the editor out again. The editor spans
        // x 45 to 295 of the 350 pixel width.
        editor->setBounds (45, 95, 250, 30);
        // JUCE applies this colour to text as it is inserted, so it is set while the editor is
        // still empty.
        editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xFFFFFFFF));
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF000000));
    }
}

CreatePresetWindow::~CreatePresetWindow()
{
    if (auto* editor = getNameEditor())
        editor->setLookAndFeel (nullptr);
}

juce::TextEditor* CreatePresetWindow::getNameEditor()
{
    return getTextEditor (nameEditorName);
}

CreateAlertWindow::CreateAlertWindow()
    : PresetDialog (PresetDialogTexts::overwriteTitle, PresetDialogTexts::overwriteMessage)
{
    finish ({{PresetDialogTexts::saveButton, 1}, {PresetDialogTexts::cancelButton, 0}});
}

CreateDeleteAlertWindow::CreateDeleteAlertWindow()
    : PresetDialog (PresetDialogTexts::deleteTitle, PresetDialogTexts::deleteMessage)
{
    finish ({{PresetDialogTexts::deleteButton, 1}, {PresetDialogTexts::cancelButton, 0}});
}

CantSaveAlertWindow::CantSaveAlertWindow() : PresetDialog (PresetDialogTexts::cantSaveTitle, {})
{
    finish ({{PresetDialogTexts::okButton, 1}});
}

CantDeleteAlertWindow::CantDeleteAlertWindow() : PresetDialog (PresetDialogTexts::cantDeleteTitle, {})
{
    finish ({{PresetDialogTexts::okButton, 1}});
}

SaveFailedAlertWindow::SaveFailedAlertWindow()
    : PresetDialog (PresetDialogTexts::saveFailedTitle, PresetDialogTexts::saveFailedMessage)
{
    finish ({{PresetDialogTexts::okButton, 1}});
}

DeleteFailedAlertWindow::DeleteFailedAlertWindow()
    : PresetDialog (PresetDialogTexts::deleteFailedTitle, PresetDialogTexts::deleteFailedMessage)
{
    finish ({{PresetDialogTexts::okButton, 1}});
}
} // namespace orvane
