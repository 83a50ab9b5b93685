#pragma once

#include "framework/core/MessageThreadUpdater.h"
#include "framework/core/Parameters.h"
#include "framework/core/PresetManager.h"
#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/presetbar/PresetDialogs.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace orvane
{
/** The preset bar: a list of the product's presets with previous, next, save and delete buttons.

    It shows the name of the preset in force and marks it with a trailing "*" when a watched
    parameter changes outside a preset load; it loads the preset chosen in the list or reached
    with previous/next (both wrap around), saves the current values of the preset parameters under
    a name asked for in a dialog, and deletes user presets after a confirmation. Factory presets
    are neither overwritten nor deleted. A save or delete that fails is reported in a dialog and
    leaves the mark. All file work is the PresetManager's.

    The base creates no buttons: a subclass creates them and calls setUpButtons. Dialogs run
    without modal loops; an answer arriving after the box is gone does nothing. Message thread,
    except parameterChanged (any thread). */
class PresetBox : public juce::Component,
                  public MessageThreadUpdater,
                  public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Where the background picture goes. */
    enum class BackgroundPlacement
    {
        stretch,
        coverCentred
    };

    /** The positions of the list and the four buttons. */
    struct Layout
    {
        juce::Rectangle<int> comboBox; ///< a height of 0 stands for the box's height
        juce::Rectangle<int> previous, next, save, remove;
    };

    /** How a product's preset bar differs from the plain one. */
    struct Options
    {
        /** Ids of the preset parameters that do not mark the preset as modified. */
        juce::StringArray unwatchedParameterIds;
        /** Text shown while no preset is selected and no name is shown. */
        juce::String textWhenNothingSelected;
        BackgroundPlacement backgroundPlacement = BackgroundPlacement::stretch;
    };

    /** presetParameterIds: the parameters a preset is made of, in file order; the box watches
        those the tree has and writes all of them into a saved preset. */
    PresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager, juce::StringArray presetParameterIds);
    PresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager, juce::StringArray presetParameterIds,
               Options options);
    ~PresetBox() override;

    /** (Re)binds the shown name to the state's preset-name property and shows its value. */
    void setupPropertyClient();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** A watched parameter changed (any thread): marks the preset modified unless a preset loads. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** Appends the "*" mark and sets the manager's dirty flag, unless a preset or state was
        applied after the latest watched change. */
    void handleAsyncUpdate() override;

    /** Removes the mark and clears the dirty flag, when the mark is shown. */
    void clearPresetDirtyMark();

    /** Rebuilds the list (header, factory names from id 1, separator, user names) and shows the
        state's preset name. */
    void refreshPresetList();

    /** A "Parameters" tree with one "PARAM" (id, value) per preset parameter, in order, copied
        from the state (an empty value for an id the state lacks). */
    juce::ValueTree buildPresetState();

    /** Loads the preset selected in the list (the list's onChange). */
    void presetSelected();

    void previousPresetClicked();
    void nextPresetClicked();
    void savePresetClicked();
    void deletePresetClicked();

    /** The shown name: the list's text. */
    juce::String getShownName() const;
    /** The shown name without its mark: the text before the first "*". */
    juce::String getShownNameWithoutMark() const;
    static juce::String withoutMark (const juce::String& name);

    /** The index previous/next goes to from name in names (-1 when there are no names). */
    static int previousIndex (const juce::StringArray& names, const juce::String& name);
    static int nextIndex (const juce::StringArray& names, const juce::String& name);

    /** The dialog the box has open, if any. */
    PresetDialog* getOpenDialog() const noexcept { return openDialog.getComponent(); }

    const juce::StringArray& getParameterIds() const noexcept { return parameterIds; }
    PresetManager& getPresetManager() noexcept { return presetManager; }

    /** Suffix that marks a modified preset. */
    static constexpr const char* modifiedMark = "*";

    juce::ComboBox presetComboBox;
    std::unique_ptr<juce::Button> nextButton, previousButton, saveButton, deleteButton;
    juce::Image backgroundImage;
    juce::String headerText{"PRESETS"};
    Layout layout{{19, 0, 156, 0}, {183, -2, 27, 27}, {204, -2, 27, 27}, {229, -2, 27, 27}, {252, -2, 27, 27}};

protected:
    /** Wires the buttons the subclass created and shows the mark when the manager is dirty. */
    void setUpButtons();
    /** Creates the four kit picture buttons (OrvanePresetButton: next, previous, save, delete);
        the subclass then calls setUpButtons. */
    void createPictureButtons();

    CustomLookAndFeel lookAndFeel;

private:
    juce::String currentPresetKey() const;
    void stepTo (int index);
    void showDialog (std::unique_ptr<PresetDialog> dialog, std::function<void (int)> onResult);
    void saveAs (const juce::String& name, juce::ValueTree preset);
    void deleteNamed (const juce::String& name);

    juce::AudioProcessorValueTreeState& tree;
    PresetManager& presetManager;
    std::unique_ptr<Parameters::PropertyClient> propertyClient;
    juce::ValueTree presetState;
    juce::Identifier presetPropertyName;
    juce::StringArray parameterIds;
    juce::StringArray watchedIds;
    Options options;
    juce::Component::SafePointer<PresetDialog> openDialog;
    /** The manager's applied count at the latest watched change, plus one (0: none yet). The mark
        is shown only for a change counted with the applied count in force when it is handled. */
    std::atomic<std::uint64_t> latestChange{0};

    void noteChange (std::uint64_t appliedCount) noexcept;
};

/** The preset bar of the newer editors: white text and four image buttons (images empty until
    the owner sets them) left of, right of and after the list. */
class ModernPresetBox : public PresetBox
{
public:
    ModernPresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager,
                     juce::StringArray presetParameterIds);
    ModernPresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager,
                     juce::StringArray presetParameterIds, Options options);

    OrvanePresetButton* getButton (OrvanePresetButton::Kind kind) const;
};

/** ModernPresetBox with the compact layout: the list, previous above next, save, delete. */
class ModernPedalPresetBox : public ModernPresetBox
{
public:
    ModernPedalPresetBox (juce::AudioProcessorValueTreeState& tree, PresetManager& manager,
                          juce::StringArray presetParameterIds);
};
} // namespace orvane
