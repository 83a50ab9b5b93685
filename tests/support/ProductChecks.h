#pragma once

#include "tests/support/ProductInstance.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace orvane::test
{
/** The product's editor opened through the processor, as the product's editor type (null for any
    other type), and closed the way a host closes it. */
template <typename Editor, typename Instance> std::unique_ptr<Editor> openEditor (Instance& instance)
{
    return std::unique_ptr<Editor> (dynamic_cast<Editor*> (instance.processor.createEditorIfNeeded()));
}

template <typename Editor, typename Instance> void closeEditor (Instance& instance, std::unique_ptr<Editor>& editor)
{
    instance.processor.editorBeingDeleted (editor.get());
    editor.reset();
}

/** Shows the editor in a real window when a display is there (nothing without one): a peer is
    created and the message loop runs a moment before the window closes again. */
void expectOpensInAWindow (juce::Component& editor);

/** A generated film-strip frame carries its index as an invisible marker in its centre's colour
    (see frameMarkerAt). Expects that frame's marker at that point of the snapshot. */
void expectFrameMarkerAt (const juce::Image& snapshot, int x, int y, int frame);

/** One host parameter as the product declares it (a step below 0 is not checked). */
struct ParameterRow
{
    const char* id;
    const char* name;
    bool automatable, meta;
    float defaultValue;
    float step = -1.0f;
};

/** Expects the processor's host parameters to be exactly these rows in this order, with their ids,
    names, flags, defaults and steps, the product's version hint and no label. */
template <typename Instance, size_t count>
void expectParameterList (Instance& instance, const ParameterRow (&rows)[count], int versionHint)
{
    const auto& parameters = instance.processor.getParameters();
    ASSERT_EQ (parameters.size(), static_cast<int> (count));
    for (size_t i = 0; i < count; ++i)
    {
        const auto& row = rows[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[static_cast<int> (i)]);
        ASSERT_NE (parameter, nullptr) << i;
        EXPECT_EQ (parameter->paramID, row.id) << i;
        EXPECT_EQ (parameter->getName (64), row.name) << row.id;
        EXPECT_EQ (parameter->isAutomatable(), row.automatable) << row.id;
        EXPECT_EQ (parameter->isMetaParameter(), row.meta) << row.id;
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), row.defaultValue) << row.id;
        EXPECT_EQ (parameter->getVersionHint(), versionHint) << row.id;
        EXPECT_EQ (parameter->getLabel(), "") << row.id;
        if (row.step >= 0.0f)
        {
            EXPECT_FLOAT_EQ (parameter->getNormalisableRange().interval, row.step) << row.id;
        }
    }
}

/** One text a parameter shows for a normalised value. */
struct ParameterText
{
    const char* id;
    float value;
    const char* text;
};

/** Expects each parameter to show its text for its value. */
template <typename Instance> void expectParameterTexts (Instance& instance, std::initializer_list<ParameterText> rows)
{
    for (const auto& row : rows)
        EXPECT_EQ (instance.parameter (row.id).getText (row.value, 1024), row.text) << row.id << " at " << row.value;
}

/** Restores the source's state into a new instance and expects the given parameters, the preset's
    dirty mark and the editor size to come back (the blob is the "Properties" tree carrying "Dirty").
    Returns the restored instance (null when the source's blob could not be read). */
template <typename Instance>
std::unique_ptr<Instance> expectStateRoundTrip (Instance& source, const juce::StringArray& parameterIds)
{
    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);
    const auto xml = StateBlob::read (blob);
    EXPECT_NE (xml, nullptr);
    if (xml == nullptr)
        return nullptr;
    EXPECT_TRUE (xml->hasTagName ("Properties"));
    EXPECT_EQ (xml->getBoolAttribute ("Dirty"), source.plugin().presetManager->dirty.load());

    auto restored = std::make_unique<Instance>();
    restored->processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    for (const auto& id : parameterIds)
        EXPECT_NEAR (restored->value (id), source.value (id), 1.0e-6f) << id;
    EXPECT_EQ (restored->plugin().presetManager->dirty.load(), source.plugin().presetManager->dirty.load());
    EXPECT_EQ (restored->processor.getEditorSize(), source.processor.getEditorSize());
    return restored;
}

/** The ids of every parameter the processor shows the host. */
inline juce::StringArray allParameterIds (juce::AudioProcessor& processor)
{
    juce::StringArray ids;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->paramID);
    return ids;
}

/** Damaged state blobs of every kind a host or a broken file can hand over, some cut from the good
    blob given. */
std::vector<juce::MemoryBlock> damagedStateBlobs (const juce::MemoryBlock& good);

/** Hands every damaged blob (cut from good, or from the target's own state without it) and null
    data to the processor and expects the parameter's value and the editor size unchanged after each. */
template <typename Instance>
void expectDamagedStatesChangeNothing (Instance& target, const juce::String& parameterId,
                                       const juce::MemoryBlock& good)
{
    const auto value = target.value (parameterId);
    const auto size = target.processor.getEditorSize();

    const auto blobs = damagedStateBlobs (good);
    for (size_t i = 0; i < blobs.size(); ++i)
    {
        target.processor.setStateInformation (blobs[i].getData(), static_cast<int> (blobs[i].getSize()));
        EXPECT_EQ (target.value (parameterId), value) << "blob " << i;
        EXPECT_EQ (target.processor.getEditorSize(), size) << "blob " << i;
    }
    for (const auto length : {0, 100})
    {
        target.processor.setStateInformation (nullptr, length);
        EXPECT_EQ (target.value (parameterId), value) << "null data of length " << length;
    }
}

template <typename Instance> void expectDamagedStatesChangeNothing (Instance& target, const juce::String& parameterId)
{
    juce::MemoryBlock good;
    target.processor.getStateInformation (good);
    expectDamagedStatesChangeNothing (target, parameterId, good);
}

/** Loads a factory preset into the instance with "Bypass" on; expects "Bypass" kept (a preset
    never names it) and the preset clean. Returns whether it loaded. */
template <typename Instance> bool loadPresetKeepingBypass (Instance& instance, const juce::String& title)
{
    instance.set ("Bypass", 1.0f);
    if (!instance.plugin().presetManager->loadPreset (title))
        return false;
    EXPECT_TRUE (instance.isOn ("Bypass")) << title << ": a preset never names Bypass";
    EXPECT_FALSE (instance.plugin().presetManager->dirty.load()) << title;
    return true;
}

/** Turns "Bypass" off, runs the input through the prepared instance and expects a finite output
    whose channel 0 level is within a tenth and ten times the input's. Returns the output. */
template <typename Instance>
juce::AudioBuffer<float> expectSoundsFiniteWithinTenfold (Instance& instance, const juce::AudioBuffer<float>& input,
                                                          const juce::String& title)
{
    instance.set ("Bypass", 0.0f);
    instance.prepare();
    auto output = input;
    instance.run (output);
    EXPECT_TRUE (signals::allFinite (output)) << title;
    const auto inputRms = signals::rms (input, 0), outputRms = signals::rms (output, 0);
    EXPECT_GT (outputRms, inputRms * 0.1f) << title;
    EXPECT_LT (outputRms, inputRms * 10.0f) << title;
    return output;
}

/** Runs the product's bundle in the host with "Default", listing its parameters, checking its
    state round trip, applying the setting and rendering a file. Expects a clean exit, the
    product's name, a good round trip, every expected line and a rendered file; returns the host's
    output. */
juce::String expectBundleRendersInHost (const juce::String& productName, const juce::String& setting,
                                        const juce::StringArray& expectedLines);
} // namespace orvane::test
