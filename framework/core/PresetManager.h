#pragma once

#include "framework/core/AppSettings.h"
#include "framework/core/EditorSize.h"
#include "framework/core/StateIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace orvane
{
/** The presets of one plug-in instance: factory presets embedded in the product (found through
    the resource index by "<name>.preset"), user presets as "<name>.preset" files in the user
    preset folder, a dirty flag and the host state blob.

    Preset operations run on the message thread; the host state calls on whatever thread the host
    uses. `dirty` and `loading` are atomics because the preset selector's parameter listener and
    the state calls can run on other threads. */
class PresetManager : public juce::ValueTree::Listener,
                      public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** How a product's presets differ from the newer products' form. */
    struct Options
    {
        /** The state property and document attribute that carry the preset's name: "Preset" in
            the newer products, "Name" in the older ones. */
        juce::Identifier titleProperty = ChainIds::Preset;
        /** Whether an embedded factory preset's file name is matched ignoring case. */
        bool factoryFileNameIgnoresCase = false;
        /** Read-out parameters (meters the audio thread writes, such as a gain-reduction value):
            the host state carries them at their default value and a restore sets them to it, so
            a saved meter reading never comes back as a setting. */
        juce::StringArray readOutParameterIds;
        /** Parameters that go back to their defaults whenever a loaded preset does not name them
            (a master switch the presets never store); every other unnamed parameter keeps its value. */
        juce::StringArray resetToDefaultWhenUnnamed;

        /** How the host state blob is written. */
        enum class HostStateForm
        {
            /** The state tree as it stands, its XML on one line (JUCE's binary XML). */
            singleLine,
            /** The product frame's form: the XML as a document (declaration, two line breaks,
                "\r\n" lines, children indented by two spaces, attribute lists wrapped at 60
                columns); the root is "Parameters" once a preset document or a "Parameters" state
                was applied (the state's own type before); the title property is always
                written, empty when the state has none. A reader takes any well-formed document
                of that structure. */
            document
        };
        HostStateForm hostStateForm = HostStateForm::singleLine;

        /** Keep "PARAM" entries of presets and restored states that name no parameter (a setting
            a document carries beside the parameters): they enter the state tree and are saved
            again unchanged. Without it they are dropped. */
        bool keepUnmatchedEntries = false;
    };

    /** Largest host state blob accepted, in bytes; a larger one is refused unread. */
    static constexpr int maximumStateBytes = 16 * 1024 * 1024;

    explicit PresetManager (juce::AudioProcessorValueTreeState& state);
    PresetManager (juce::AudioProcessorValueTreeState& state, Options options);
    ~PresetManager() override;

    /** Marks the preset modified, unless a preset or state is being applied (any thread). */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Replaces the names of the embedded presets (message thread); each is also its shown title. */
    void setFactoryPresetNames (juce::StringArray names);
    /** Replaces the embedded presets with keys (each the file name without ".preset", unique) and
        the titles shown and stored for them, in the same order; a missing or empty title shows the
        key. Several keys may share one title. Message thread. */
    void setFactoryPresets (juce::StringArray keys, juce::StringArray titles);
    /** The title of a preset key: the factory title given for it, else the key itself. */
    juce::String getTitleFor (const juce::String& key) const;
    const juce::StringArray& getFactoryPresetNames() const noexcept { return factoryPresetNames; }
    bool isFactoryPresetName (const juce::String& name) const { return factoryPresetNames.contains (name); }

    /** Writes preset as a preset document to the user file of name, through a temporary file so
        that a failure never leaves half a file. False (and nothing changed) for a name that is
        empty, ".", "..", or holds a path separator, for an invalid tree, or when writing fails.
        On success clears `dirty` and sets the state's title property and `currentPresetName`. */
    bool savePreset (const juce::String& name, juce::ValueTree preset);

    /** Clears `dirty`, then deletes the user file of name. True only when a file was deleted
        (then `currentPresetName` becomes empty); false for a bad name, a missing file or a
        failed deletion. Factory names are not guarded here. */
    bool deletePreset (const juce::String& name);

    /** Applies the factory preset of that name (which wins over a user file of the same name) or
        else the user preset file. Parameters and properties the document does not name keep
        their values. False, with nothing changed, when there is no such preset or it does not
        parse. `loading` is raised for the whole call. Off the message thread (a host's program
        change or start-up preset), where JUCE's parameter-state timer writes the same tree, the
        values go in at once and the tree is written only through the parameter state's own lock
        (a copy of the state, the preset's part written into it, replaceState), so the load never
        waits for the message thread; `currentPresetName` and `currentPresetKey`, which belong to
        the message thread, follow there. Never on the audio thread. */
    bool loadPreset (const juce::String& name);

    /** Keeps a copy of the embedded "Default.preset" in `defaultPreset` (invalid when missing). */
    void loadDefaultPreset();

    /** The user presets: names of the ".preset" files directly in the preset folder, sorted
        naturally ignoring case ("c 9" before "c 10"). Empty when the folder is missing. */
    juce::StringArray getUserPresetNames() const;

    /** The factory names (keys) in their order, then the user names. */
    juce::StringArray getAllPresetNames() const;
    /** What a list shows for getAllPresetNames(), entry by entry: the factory titles, then the user names. */
    juce::StringArray getAllPresetTitles() const;

    /** A preset document for the current state: a "Parameters" tree with the title property set
        to name and one "PARAM" per id in parameterIds, with the value the state holds. */
    juce::ValueTree createPresetTree (const juce::String& name, const juce::StringArray& parameterIds) const;

    /** The user preset folder and the file a user preset of that name lives in. */
    juce::File getPresetFolder() const;
    juce::File getUserPresetFile (const juce::String& name) const;

    /** True for a name usable as a file name: not empty, not "." or "..", no "/" or "\". */
    static bool isPlainPresetName (const juce::String& name);

    /** The XML of a host state blob as juce::AudioProcessor::copyXmlToBinary writes it, or null for
        a blob that is empty, has no "VC2!" header, a length of 0 or past its end, text that is
        not UTF-8 or stops inside a tag, or XML the parser had to give up on. Any thread. */
    static std::unique_ptr<juce::XmlElement> readHostStateXml (const void* data, int sizeInBytes);

    /** Writes the host state: a copy of the parameter tree with "Dirty" set, as JUCE's binary XML. */
    void writeHostState (juce::MemoryBlock& destination);

    /** Restores a host state written by writeHostState, or one whose root is "Parameters" (what
        older products save): its properties and "PARAM" values are copied into the state, which
        keeps its own type. A blob that is empty, oversized, truncated, not XML or another tree
        changes nothing and returns false. A stored size ("Width" and "Height", both finite and
        above 0) is held to limits and given in editorSize (the held size is also what the state
        holds); a missing or bad one leaves editorSize empty and the state's own size in place.
        `loading` is raised meanwhile. */
    bool restoreHostState (const void* data, int sizeInBytes, const EditorSizeLimits& limits,
                           std::optional<EditorSize>& editorSize);

    /** Restores a host state of a product's own form: a blob readHostStateXml reads, whose tree
        `apply` puts into the product (any other blob changes nothing and returns false). Applied
        as restoreHostState applies its own: with `loading` raised, between beforeStateRestore
        and afterStateRestore, and counted in `appliedCount`. Every host state restore goes
        through this one. On the thread of the restore. */
    bool restoreHostState (const void* data, int sizeInBytes,
                           const std::function<void (const juce::ValueTree&)>& apply);

    const Options& getOptions() const noexcept { return options; }

    /** The root element writeHostState gives the blob's XML now. */
    juce::Identifier getHostStateType() const;

    /** Called inside restoreHostState for a blob that will be applied, with `loading` raised:
        just before the state is replaced, and just after it was (the dirty mark restored).
        Set by the product's processor at construction; on the thread of the restore. */
    std::function<void()> beforeStateRestore, afterStateRestore;

    /** What a parameter change happening now is counted with: `appliedCount`, or nothing while a
        preset or state is being applied (the change is then the preset's own). A change counts as
        a modification only while its count is still the applied count: one made before a load
        and handled after it belongs to the values the load replaced. Any thread; lock-free. */
    std::optional<std::uint64_t> countForChange() const noexcept
    {
        const auto count = appliedCount.load();
        if (loading.load())
            return std::nullopt;
        return count;
    }

    std::atomic<bool> dirty { false };
    std::atomic<bool> loading { false };
    /** Raised (beside `loading`) only while a host's state is restored, not while a preset loads:
        the links between parameters (an effect switch's on-switches, a toggle-choice pair) then
        derive nothing, so every parameter comes back as the state has it. */
    std::atomic<bool> restoring { false };
    /** How many host states have been applied: raised once each one's values are in, while
        `restoring` is still raised. A link's work owed for a change made before a restore is
        dropped by it. */
    std::atomic<std::uint64_t> restoredCount { 0 };
    /** How many presets and host states have been applied: raised once each one's values are in,
        while `loading` is still raised. */
    std::atomic<std::uint64_t> appliedCount { 0 };
    juce::AudioProcessorValueTreeState& state;
    juce::Value currentPresetName;
    /** The name of the preset last loaded, saved or restored, as `currentPresetName` will show it
        (empty after a delete): any thread, so a host's thread reads the program it just chose. */
    juce::String getProgramName() const;
    /** The key of the preset last loaded or saved (empty after a delete or before any load). */
    juce::String currentPresetKey;
    juce::StringArray factoryPresetNames;
    juce::StringArray factoryPresetTitles; ///< parallel to factoryPresetNames; empty entries show the key
    juce::ValueTree defaultPreset;

private:
    /** Runs apply as a host state's restore: `loading` raised, the restore hooks around it, the
        restore counted before the flag is lowered. */
    void applyAsRestore (const std::function<void()>& apply);
    /** Parses the document of a preset name; an invalid tree when there is none. */
    juce::ValueTree readPreset (const juce::String& name) const;
    /** Writes the preset's values into the parameters (unless writeParameters is false) and its
        properties, data and entries into tree (none when it is invalid). */
    void applyPreset (const juce::ValueTree& preset, juce::ValueTree& tree, bool writeParameters = true);
    void setProgramName (const juce::String& name);
    void sanitiseRestoredParameters (juce::ValueTree& tree) const;
    void resetReadOuts (juce::ValueTree& tree) const;
    /** Gives each continuous float's entry of a state to be saved the host value its plain value
        would not bring back (Parameters::hostValueToSave), read-outs aside (a state holds their
        defaults), and takes it off every other entry. */
    void storeHostValues (juce::ValueTree& tree) const;
    /** Takes the host values off a restored tree's entries: the parameters and values to apply
        once the tree's plain values are (Parameters::hostValueToRestore). */
    std::vector<std::pair<juce::RangedAudioParameter*, float>> takeHostValues (juce::ValueTree& tree) const;
    /** The live state with a "Parameters" tree's properties and "PARAM" values copied in. */
    juce::ValueTree mergedIntoState (const juce::ValueTree& parameters) const;

    Options options;
    std::shared_ptr<ApplicationSettings> settings;
    /** Whether a preset document or a "Parameters" state has been applied (document form's root). */
    std::atomic<bool> presetTreeApplied { false };
    mutable std::mutex programNameLock;
    juce::String programName;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManager)
    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace orvane
