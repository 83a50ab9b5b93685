#include "framework/core/PresetManager.h"

#include "framework/core/Parameters.h"
#include "framework/core/ResourceIndex.h"
#include "framework/core/TextHelpers.h"

#include <cmath>

namespace orvane
{
namespace
{
/** Raises an atomic flag for its lifetime and puts back the value it had before. */
class ScopedFlag
{
public:
    explicit ScopedFlag (std::atomic<bool>& flagToRaise) : flag (flagToRaise), previous (flagToRaise.exchange (true)) {}
    ~ScopedFlag() { flag.store (previous); }

private:
    std::atomic<bool>& flag;
    bool previous;
};

/** Whether the state tree may be written directly: on the message thread, or with no message
    manager. Elsewhere (a host's program change, the start-up preset of an instance a host builds
    on its own thread) JUCE's parameter-state timer may be writing the same tree on the message
    thread, so the tree is written only through what the parameter state guards with its own lock
    (copyState, replaceState), and what belongs to the message thread is handed to it. */
bool writesTheTreeDirectly()
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

juce::ValueTree parseTree (const juce::String& text)
{
    if (auto xml = juce::parseXML (text))
        return juce::ValueTree::fromXml (*xml);
    return {};
}

/** A parameter value from a document, or nothing when it is missing or not a finite number. */
std::optional<double> finiteValue (const juce::var& v)
{
    if (v.isVoid() || v.isUndefined())
        return std::nullopt;

    const auto number = static_cast<double> (v);
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}
/** Writes xml as a document to a hidden temporary file beside target, then renames it over
    target, so a failure or crash never leaves a half-written preset under the preset's name.
    The temporary name does not end in ".preset", so a leftover is never listed. */
bool writeDocument (const juce::XmlElement& xml, const juce::File& target)
{
    const auto temporary = target.getSiblingFile ("." + target.getFileName() + ".tmp");
    bool written = false;

    if (temporary.deleteFile())
    {
        juce::FileOutputStream out (temporary);
        if (out.openedOk())
        {
            xml.writeTo (out);
            out.flush();
            written = out.getStatus().wasOk();
        }
    }

    if (written && temporary.replaceFileIn (target))
        return true;

    temporary.deleteFile();
    return false;
}
/** The XML of a blob as juce::AudioProcessor::copyXmlToBinary writes it ("VC2!", the text's
    length, the text, a zero byte), or null. Stricter than getXmlFromBinary: a length field that
    runs past the end of the blob (a truncated blob), text that stops inside a tag, or a document
    the parser had to give up on is refused rather than read as far as it goes. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0 || length > sizeInBytes - 8)
        return {};

    const auto* bytes = static_cast<const char*> (data) + 8;
    if (! isWellFormedUtf8 (bytes, static_cast<size_t> (length)))
        return {};

    const auto text = juce::String::fromUTF8 (bytes, static_cast<int> (length)).trimEnd();
    if (! text.endsWithChar ('>'))
        return {};

    juce::XmlDocument document (text);
    auto xml = document.getDocumentElement();
    if (xml == nullptr || document.getLastParseError().isNotEmpty())
        return {};
    return xml;
}
/** Puts a copy of a "PARAM" entry that names no parameter into tree, in place of the tree's
    entry of the same id (appended when there is none). */
void keepUnmatchedEntry (juce::ValueTree& tree, const juce::ValueTree& entry)
{
    auto existing = tree.getChildWithProperty (ChainIds::id, entry.getProperty (ChainIds::id));
    if (existing.isValid() && existing.hasType (ChainIds::PARAM))
    {
        existing.copyPropertiesFrom (entry, nullptr);
        return;
    }
    tree.appendChild (entry.createCopy(), nullptr);
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& s) : PresetManager (s, Options {}) {}

std::unique_ptr<juce::XmlElement> PresetManager::readHostStateXml (const void* data, int sizeInBytes)
{
    return sizeInBytes > maximumStateBytes ? nullptr : readStateXml (data, sizeInBytes);
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& s, Options o)
    : state (s), factoryPresetNames ({ "Default" }), options (std::move (o)), settings (ApplicationSettings::getInstance())
{
}

PresetManager::~PresetManager() = default;

void PresetManager::parameterChanged (const juce::String&, float)
{
    if (! loading.load())
        dirty.store (true);
}

void PresetManager::setFactoryPresetNames (juce::StringArray names)
{
    factoryPresetNames = std::move (names);
    factoryPresetTitles.clear();
}

void PresetManager::setFactoryPresets (juce::StringArray keys, juce::StringArray titles)
{
    factoryPresetNames = std::move (keys);
    factoryPresetTitles = std::move (titles);
}

juce::String PresetManager::getTitleFor (const juce::String& key) const
{
    const auto title = factoryPresetTitles[factoryPresetNames.indexOf (key)];
    return title.isNotEmpty() ? title : key;
}

bool PresetManager::isPlainPresetName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\");
}

juce::File PresetManager::getPresetFolder() const
{
    return settings->getPresetFolder();
}

juce::File PresetManager::getUserPresetFile (const juce::String& name) const
{
    const auto folder = getPresetFolder();
    if (! isPlainPresetName (name) || folder == juce::File())
        return {};
    return folder.getChildFile (name + StateIds::presetExtension);
}

bool PresetManager::savePreset (const juce::String& name, juce::ValueTree preset)
{
    if (! isPlainPresetName (name) || ! preset.isValid())
        return false;

    const auto folder = getPresetFolder();
    if (folder == juce::File() || ! (folder.isDirectory() || folder.createDirectory().wasOk()))
        return false;

    const auto xml = preset.createXml();
    if (xml == nullptr)
        return false;

    if (! writeDocument (*xml, getUserPresetFile (name)))
        return false;

    dirty.store (false);
    state.state.setProperty (options.titleProperty, name, nullptr);
    currentPresetName = name;
    currentPresetKey = name;
    setProgramName (name);
    return true;
}

bool PresetManager::deletePreset (const juce::String& name)
{
    dirty.store (false);

    const auto file = getUserPresetFile (name);
    if (file == juce::File() || ! file.existsAsFile() || ! file.deleteFile())
        return false;

    currentPresetName = juce::String();
    currentPresetKey = juce::String();
    setProgramName ({});
    return true;
}

juce::ValueTree PresetManager::readPreset (const juce::String& name) const
{
    if (isFactoryPresetName (name))
    {
        const auto* index = BinaryDataWrapper::getInstance();
        if (index == nullptr)
            return {};

        const auto fileName = name + StateIds::presetExtension;
        const auto resource = options.factoryFileNameIgnoresCase ? index->findIgnoringCase (fileName) : index->find (fileName);
        return resource.isValid() ? parseTree (resource.asText()) : juce::ValueTree();
    }

    const auto file = getUserPresetFile (name);
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    if (auto xml = parseXmlFromOutside (bytes.getData(), bytes.getSize()))
        return juce::ValueTree::fromXml (*xml);
    return {};
}

bool PresetManager::loadPreset (const juce::String& name)
{
    ScopedFlag loadingScope (loading);

    if (name.isEmpty())
        return false;

    auto preset = readPreset (name);
    if (! preset.isValid())
        return false;

    preset.setProperty (options.titleProperty, getTitleFor (name), nullptr);
    setProgramName (name);
    if (writesTheTreeDirectly())
    {
        currentPresetName = name;
        currentPresetKey = name;
        applyPreset (preset, state.state);
    }
    else
    {
        // The values go in at once (the parameters are atomics); the tree's own part of the preset
        // is written into a copy of the state taken after them, which then replaces the state, both
        // under the parameter state's lock: so the load never waits for the message thread (which
        // may itself wait for the host), and the tree holds the preset when the load returns.
        juce::ValueTree noTree;
        applyPreset (preset, noTree);
        auto tree = state.copyState();
        applyPreset (preset, tree, false);
        state.replaceState (tree);
        juce::MessageManager::callAsync ([weak = juce::WeakReference<PresetManager> (this), name]
                                         {
                                             if (weak != nullptr)
                                             {
                                                 weak->currentPresetName = name;
                                                 weak->currentPresetKey = name;
                                             }
                                         });
    }
    presetTreeApplied.store (true);
    dirty.store (false);
    ++appliedCount;
    return true;
}

void PresetManager::applyPreset (const juce::ValueTree& preset, juce::ValueTree& tree, bool writeParameters)
{
    // tree is the state's tree, a copy of it, or invalid (then only the parameters are written);
    // the parameters' entries in it are kept in step with the values written (the tree otherwise
    // catches up on the state's timer), a copy's already hold them.
    for (const auto& id : options.resetToDefaultWhenUnnamed)
    {
        if (preset.getChildWithProperty (ChainIds::id, id).isValid())
            continue;
        if (auto* parameter = state.getParameter (id))
        {
            if (writeParameters)
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
            auto parameterTree = tree.getChildWithProperty (ChainIds::id, id);
            if (parameterTree.isValid() && writeParameters)
                parameterTree.setProperty (ChainIds::value, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        }
    }

    if (tree.isValid())
    {
        for (int i = 0; i < preset.getNumProperties(); ++i)
        {
            const auto property = preset.getPropertyName (i);
            tree.setProperty (property, preset.getProperty (property), nullptr);
        }
    }

    for (const auto& child : preset)
    {
        if (! child.hasType (ChainIds::PARAM))
        {
            if (! tree.isValid())
                continue;
            // Product data beside the parameters replaces the state's child of the same type.
            auto existing = tree.getChildWithName (child.getType());
            const auto position = existing.isValid() ? tree.indexOf (existing) : -1;
            if (existing.isValid())
                tree.removeChild (existing, nullptr);
            tree.addChild (child.createCopy(), position, nullptr);
            continue;
        }

        const auto parameterId = child.getProperty (ChainIds::id).toString();
        auto* parameter = state.getParameter (parameterId);
        const auto number = finiteValue (child.getProperty (ChainIds::value));

        if (parameter == nullptr)
        {
            if (options.keepUnmatchedEntries && parameterId.isNotEmpty() && tree.isValid())
                keepUnmatchedEntry (tree, child);
            continue;
        }
        if (! number.has_value() || ! writeParameters)
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto value = juce::jlimit (range.start, range.end, static_cast<float> (*number));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

        auto parameterTree = tree.getChildWithProperty (ChainIds::id, parameterId);
        if (parameterTree.isValid())
            parameterTree.setProperty (ChainIds::value, value, nullptr);
    }
}

void PresetManager::loadDefaultPreset()
{
    const auto* index = BinaryDataWrapper::getInstance();
    const auto resource = index != nullptr ? index->find (juce::String ("Default") + StateIds::presetExtension) : ResourceData {};
    defaultPreset = resource.isValid() ? parseTree (resource.asText()).createCopy() : juce::ValueTree();
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = getPresetFolder();

    if (folder == juce::File() || ! folder.isDirectory())
        return names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + StateIds::presetExtension))
    {
        const auto name = file.getFileNameWithoutExtension();
        if (file.getFileExtension() == StateIds::presetExtension && isPlainPresetName (name))
            names.add (name);
    }

    names.sortNatural();
    return names;
}

juce::StringArray PresetManager::getAllPresetNames() const
{
    auto names = factoryPresetNames;
    names.addArray (getUserPresetNames());
    return names;
}

juce::StringArray PresetManager::getAllPresetTitles() const
{
    juce::StringArray titles;
    for (const auto& key : factoryPresetNames)
        titles.add (getTitleFor (key));
    titles.addArray (getUserPresetNames());
    return titles;
}

juce::ValueTree PresetManager::createPresetTree (const juce::String& name, const juce::StringArray& parameterIds) const
{
    const auto current = state.copyState();
    juce::ValueTree preset (StateIds::parameters);
    preset.setProperty (options.titleProperty, name, nullptr);

    for (const auto& parameterId : parameterIds)
    {
        const auto source = current.getChildWithProperty (ChainIds::id, parameterId);
        if (! source.isValid())
            continue;

        juce::ValueTree child (ChainIds::PARAM);
        child.setProperty (ChainIds::id, parameterId, nullptr);
        child.setProperty (ChainIds::value, source.getProperty (ChainIds::value), nullptr);
        preset.appendChild (child, nullptr);
    }
    return preset;
}

juce::Identifier PresetManager::getHostStateType() const
{
    if (options.hostStateForm == Options::HostStateForm::document && presetTreeApplied.load())
        return StateIds::parameters;
    return state.state.getType();
}

void PresetManager::writeHostState (juce::MemoryBlock& destination)
{
    auto copy = state.copyState();
    const auto document = options.hostStateForm == Options::HostStateForm::document;
    if (document)
        copy.setProperty (options.titleProperty, state.state.getProperty (options.titleProperty).toString(), nullptr);
    copy.setProperty (ChainIds::Dirty, dirty.load(), nullptr);
    resetReadOuts (copy);
    storeHostValues (copy);

    auto xml = copy.createXml();
    if (xml == nullptr)
        return;

    if (! document)
    {
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
        return;
    }

    xml->setTagName (getHostStateType().toString());

    // The blob as copyXmlToBinary lays it out ("VC2!", the text's length, the text, a zero
    // byte), with the text written by the XML writer's default document format.
    destination.reset();
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt (0x21324356);
        out.writeInt (0);
        xml->writeTo (out, juce::XmlElement::TextFormat());
        out.writeByte (0);
    }
    const auto length = static_cast<juce::uint32> (destination.getSize() - 9);
    auto* field = static_cast<juce::uint8*> (destination.getData()) + 4;
    for (int i = 0; i < 4; ++i)
        field[i] = static_cast<juce::uint8> ((length >> (8 * i)) & 0xFFu);
}

void PresetManager::resetReadOuts (juce::ValueTree& tree) const
{
    for (auto child : tree)
    {
        if (! child.hasType (ChainIds::PARAM)
            || ! options.readOutParameterIds.contains (child.getProperty (ChainIds::id).toString()))
            continue;
        if (const auto* parameter = state.getParameter (child.getProperty (ChainIds::id).toString()))
            child.setProperty (ChainIds::value, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}

void PresetManager::storeHostValues (juce::ValueTree& tree) const
{
    const juce::Identifier hostValue (Parameters::hostValueAttribute);
    for (auto child : tree)
    {
        if (! child.hasType (ChainIds::PARAM))
            continue;
        child.removeProperty (hostValue, nullptr);
        const auto id = child.getProperty (ChainIds::id).toString();
        const auto* parameter = state.getParameter (id);
        const auto plain = finiteValue (child.getProperty (ChainIds::value));
        if (parameter == nullptr || ! plain.has_value() || options.readOutParameterIds.contains (id))
            continue;
        if (const auto value = Parameters::hostValueToSave (*parameter, static_cast<float> (*plain)))
            child.setProperty (hostValue, *value, nullptr);
    }
}

std::vector<std::pair<juce::RangedAudioParameter*, float>> PresetManager::takeHostValues (juce::ValueTree& tree) const
{
    const juce::Identifier hostValue (Parameters::hostValueAttribute);
    std::vector<std::pair<juce::RangedAudioParameter*, float>> values;
    for (auto child : tree)
    {
        if (! child.hasType (ChainIds::PARAM) || ! child.hasProperty (hostValue))
            continue;
        if (auto* parameter = state.getParameter (child.getProperty (ChainIds::id).toString()))
            if (const auto value = Parameters::hostValueToRestore (*parameter, child.getProperty (ChainIds::value),
                                                                   child.getProperty (hostValue)))
                values.emplace_back (parameter, *value);
        child.removeProperty (hostValue, nullptr);
    }
    return values;
}

void PresetManager::sanitiseRestoredParameters (juce::ValueTree& tree) const
{
    resetReadOuts (tree);

    // A value that is not a finite number keeps the parameter where it is.
    for (auto child : tree)
    {
        if (! child.hasType (ChainIds::PARAM))
            continue;

        const auto* parameter = state.getParameter (child.getProperty (ChainIds::id).toString());
        if (parameter == nullptr)
            continue;

        if (! finiteValue (child.getProperty (ChainIds::value)).has_value())
            child.setProperty (ChainIds::value, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    }
}

juce::ValueTree PresetManager::mergedIntoState (const juce::ValueTree& parameters) const
{
    auto merged = state.copyState();

    for (int i = 0; i < parameters.getNumProperties(); ++i)
    {
        const auto property = parameters.getPropertyName (i);
        merged.setProperty (property, parameters.getProperty (property), nullptr);
    }

    for (const auto& child : parameters)
    {
        if (!child.hasType (ChainIds::PARAM) || !child.hasProperty (ChainIds::value))
            continue;

        auto target = merged.getChildWithProperty (ChainIds::id, child.getProperty (ChainIds::id));
        if (target.isValid() && target.hasType (ChainIds::PARAM))
        {
            target.setProperty (ChainIds::value, child.getProperty (ChainIds::value), nullptr);
            const juce::Identifier hostValue (Parameters::hostValueAttribute);
            if (child.hasProperty (hostValue))
                target.setProperty (hostValue, child.getProperty (hostValue), nullptr);
            else
                target.removeProperty (hostValue, nullptr);
        }
        else if (options.keepUnmatchedEntries && state.getParameter (child.getProperty (ChainIds::id).toString()) == nullptr)
            keepUnmatchedEntry (merged, child);
    }
    return merged;
}

bool PresetManager::restoreHostState (const void* data, int sizeInBytes, const EditorSizeLimits& limits,
                                      std::optional<EditorSize>& editorSize)
{
    editorSize.reset();

    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maximumStateBytes)
        return false;

    const auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr)
        return false;

    const auto ownType = state.state.getType();
    const auto olderForm = ownType != StateIds::parameters && xml->hasTagName (StateIds::parameters.toString());
    if (!olderForm && !xml->hasTagName (ownType.toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    // The size is the blob's own: a merged older-form tree also holds the state's current size.
    const auto storedWidth = tree.getProperty (ChainIds::Width), storedHeight = tree.getProperty (ChainIds::Height);
    const auto storesSize = tree.hasProperty (ChainIds::Width) || tree.hasProperty (ChainIds::Height);

    if (olderForm)
        tree = mergedIntoState (tree);
    const auto appliesPresetTree = xml->hasTagName (StateIds::parameters.toString());

    if (storesSize)
    {
        editorSize = limits.constrain (storedWidth, storedHeight);

        if (editorSize.has_value())
        {
            tree.setProperty (ChainIds::Width, editorSize->width, nullptr);
            tree.setProperty (ChainIds::Height, editorSize->height, nullptr);
        }
        else
        {
            // An unusable size is not taken: the state keeps the size it holds, if any.
            for (const auto& id : {ChainIds::Width, ChainIds::Height})
            {
                if (state.state.hasProperty (id))
                    tree.setProperty (id, state.state.getProperty (id), nullptr);
                else
                    tree.removeProperty (id, nullptr);
            }
        }
    }

    const bool restoredDirty = static_cast<bool> (tree.getProperty (ChainIds::Dirty, false));
    tree.removeProperty (ChainIds::Dirty, nullptr);
    sanitiseRestoredParameters (tree);
    const auto hostValues = takeHostValues (tree);

    applyAsRestore (
        [&]
        {
            state.replaceState (tree);
            for (const auto& [parameter, value] : hostValues)
                parameter->setValueNotifyingHost (value);
            dirty.store (restoredDirty);
            if (appliesPresetTree)
                presetTreeApplied.store (true);
        });

    // The shown preset name follows the restored state (a juce::Value belongs to the message thread).
    const auto restoredName = tree.getProperty (options.titleProperty).toString();
    setProgramName (restoredName);
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        currentPresetName = restoredName;
    }
    else if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        juce::MessageManager::callAsync ([weak = juce::WeakReference<PresetManager> (this), restoredName]
                                         {
                                             if (weak != nullptr)
                                                 weak->currentPresetName = restoredName;
                                         });
    }
    return true;
}

bool PresetManager::restoreHostState (const void* data, int sizeInBytes,
                                      const std::function<void (const juce::ValueTree&)>& apply)
{
    const auto xml = readHostStateXml (data, sizeInBytes);
    if (xml == nullptr)
        return false;
    const auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid())
        return false;
    applyAsRestore ([&] { apply (tree); });
    return true;
}

void PresetManager::setProgramName (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (programNameLock);
    programName = name;
}

juce::String PresetManager::getProgramName() const
{
    const std::lock_guard<std::mutex> lock (programNameLock);
    return programName;
}

void PresetManager::applyAsRestore (const std::function<void()>& apply)
{
    ScopedFlag loadingScope (loading);
    ScopedFlag restoringScope (restoring);
    if (beforeStateRestore)
        beforeStateRestore();
    apply();
    // Counted before the flags are lowered, so a change made before the restore and handled after
    // it belongs to the values the restore replaced (AutoGain, countForChange, the links).
    ++appliedCount;
    ++restoredCount;
    if (afterStateRestore)
        afterStateRestore();
}
} // namespace orvane
