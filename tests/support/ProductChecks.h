#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/core/EditorSize.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace orvane
{
/** Shows an editor size as "width x height" in test failures. */
inline void PrintTo (const EditorSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}
} // namespace orvane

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

/** The root element a product's host state carries: "Properties" (the state tree's type), or
    for a product on the product frame "Parameters" once its "Default" preset was loaded. */
inline juce::String expectedStateRoot (const PresetManager& presets)
{
    return presets.getOptions().hostStateForm == PresetManager::Options::HostStateForm::document ? "Parameters"
                                                                                                   : "Properties";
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
    EXPECT_TRUE (xml->hasTagName (expectedStateRoot (*source.plugin().presetManager)));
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

/** Expects the editor's limits to be half to twice the design size (truncated toward zero) at the
    design aspect ratio; `when` names the case in a failure. */
void expectHalfToTwiceLimits (juce::AudioProcessorEditor& editor, EditorSize design, const std::string& when);

/** The width of the smallest editor size at the design's aspect ratio within the limits: the
    minimum width (half the design width, truncated), or more where the minimum height at the
    ratio asks for it (739 x 616 gives 369 x 308 as minimums, and 370 x 308 as the smallest size
    of its shape, 308 x 739 / 616 being 369.5). */
int smallestWidthAtDesignRatio (EditorSize design);

/** Expects the product's editor to open at its design size with limits from half to twice it, and
    those limits to stay whatever size it is reopened at: resized to the largest size, then
    reopened three times in the same instance and once in an instance restored from its state,
    it opens at that size every time with the same limits, and a host asking for more gets the
    largest size, a host asking for less the smallest. A product whose editor first opens at
    another size than its design size within those limits gives it as `opening`. */
template <typename Editor, typename Instance>
void expectEditorLimitsComeFromTheDesignSize (EditorSize design, std::optional<EditorSize> opening = std::nullopt)
{
    Instance instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((EditorSize{editor->getWidth(), editor->getHeight()}), opening.value_or (design));
    expectHalfToTwiceLimits (*editor, design, "first opening");

    const EditorSize largest{design.width * 2, design.height * 2};
    editor->setSize (largest.width, largest.height);
    EXPECT_EQ (instance.processor.getEditorSize(), largest);
    closeEditor (instance, editor);

    for (int reopening = 1; reopening <= 3; ++reopening)
    {
        editor = openEditor<Editor> (instance);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ ((EditorSize{editor->getWidth(), editor->getHeight()}), largest) << "reopening " << reopening;
        expectHalfToTwiceLimits (*editor, design, "reopening " + std::to_string (reopening));
        closeEditor (instance, editor);
    }

    juce::MemoryBlock blob;
    instance.processor.getStateInformation (blob);
    Instance restored;
    restored.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    editor = openEditor<Editor> (restored);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((EditorSize{editor->getWidth(), editor->getHeight()}), largest);
    expectHalfToTwiceLimits (*editor, design, "opening in a restored instance");

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    const juce::Rectangle<int> current (0, 0, largest.width, largest.height), screen (0, 0, 100000, 100000);
    auto wanted = juce::Rectangle<int> (0, 0, design.width * 10, design.height * 10);
    constrainer->checkBounds (wanted, current, screen, false, false, true, true);
    EXPECT_EQ (wanted.getWidth(), largest.width);
    wanted = {0, 0, design.width / 10, design.height / 10};
    constrainer->checkBounds (wanted, current, screen, false, false, true, true);
    EXPECT_EQ (wanted.getWidth(), smallestWidthAtDesignRatio (design));
    closeEditor (restored, editor);
}

/** A size a state blob may carry: each value as its attribute text, nothing for a missing one. */
struct StoredSizeCase
{
    std::optional<juce::String> width, height;
    /** The editor size it gives, as a multiple of the design size; 0 for "not taken". */
    double scale;
};

/** The stored sizes of the bad-size table: missing, zero, negative, not a number, not finite and
    far too large or too small values, a size off the aspect ratio, and a good size. */
std::vector<StoredSizeCase> storedSizeCases (EditorSize design);

/** Restores states carrying each stored size of storedSizeCases into an instance whose editor
    was resized to three quarters of the design size: a size that is not taken leaves the editor
    size and the state's "Width" and "Height" at that size, a taken one is held to half to twice
    the design size at its aspect ratio (within a pixel); the editor then opens at that size with
    the design size's limits. A fresh instance given a bad size keeps its opening size (the design
    size unless `opening` says otherwise). */
template <typename Editor, typename Instance>
void expectBadStoredSizesKeepTheEditorUsable (EditorSize design, std::optional<EditorSize> opening = std::nullopt)
{
    Instance instance;
    const EditorSize current{design.width * 3 / 4, design.height * 3 / 4};
    {
        auto editor = openEditor<Editor> (instance);
        ASSERT_NE (editor, nullptr);
        editor->setSize (current.width, current.height);
        closeEditor (instance, editor);
    }

    juce::MemoryBlock good;
    instance.processor.getStateInformation (good);
    const auto blobWith = [&good] (const StoredSizeCase& c)
    {
        auto xml = StateBlob::read (good);
        xml->removeAttribute ("Width");
        xml->removeAttribute ("Height");
        if (c.width.has_value())
            xml->setAttribute ("Width", *c.width);
        if (c.height.has_value())
            xml->setAttribute ("Height", *c.height);
        return StateBlob::write (*xml);
    };

    for (const auto& c : storedSizeCases (design))
    {
        const auto name =
            ("Width " + c.width.value_or ("missing") + ", Height " + c.height.value_or ("missing")).toStdString();
        instance.processor.setEditorSize (current.width, current.height);
        const auto blob = blobWith (c);
        instance.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

        const auto size = instance.processor.getEditorSize();
        if (c.scale == 0.0)
        {
            EXPECT_EQ (size, current) << name;
        }
        else
        {
            EXPECT_NEAR (size.width, design.width * c.scale, 1.0) << name;
            EXPECT_NEAR (size.height, design.height * c.scale, 1.0) << name;
        }
        const auto& tree = instance.plugin().state->state;
        EXPECT_EQ ((EditorSize{tree.getProperty ("Width"), tree.getProperty ("Height")}), size)
            << name << ": the state holds the size in force";

        auto editor = openEditor<Editor> (instance);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ ((EditorSize{editor->getWidth(), editor->getHeight()}), size) << name;
        expectHalfToTwiceLimits (*editor, design, name);
        closeEditor (instance, editor);
    }

    Instance fresh;
    const auto bad = blobWith ({"800", std::nullopt, 0.0});
    fresh.processor.setStateInformation (bad.getData(), static_cast<int> (bad.getSize()));
    EXPECT_EQ (fresh.processor.getEditorSize(), opening.value_or (design));
    auto editor = openEditor<Editor> (fresh);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((EditorSize{editor->getWidth(), editor->getHeight()}), opening.value_or (design));
    closeEditor (fresh, editor);
}

/** Restores the source's state saved the way older products save it (the same tree rooted
    "Parameters") into a new instance: every given parameter, the preset name, the dirty mark and
    the editor size come back, the state keeps its own "Properties" root, and the state saved
    from it then restores the same values again. */
template <typename Instance>
void expectParametersRootedStateRestores (Instance& source, const juce::StringArray& parameterIds)
{
    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);
    auto xml = StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    xml->setTagName ("Parameters");
    const auto older = StateBlob::write (*xml);

    Instance restored;
    restored.processor.setStateInformation (older.getData(), static_cast<int> (older.getSize()));
    EXPECT_TRUE (restored.plugin().state->state.hasType ("Properties"));
    const auto& sourceTree = source.plugin().state->state;
    const auto title = source.plugin().presetManager->getOptions().titleProperty;
    EXPECT_EQ (restored.plugin().state->state.getProperty (title).toString(), sourceTree.getProperty (title).toString());
    EXPECT_EQ (restored.plugin().presetManager->dirty.load(), source.plugin().presetManager->dirty.load());
    EXPECT_EQ (restored.processor.getEditorSize(), source.processor.getEditorSize());
    for (const auto& id : parameterIds)
        EXPECT_NEAR (restored.value (id), source.value (id), 1.0e-6f) << id;

    juce::MemoryBlock again;
    restored.processor.getStateInformation (again);
    const auto againXml = StateBlob::read (again);
    ASSERT_NE (againXml, nullptr);
    EXPECT_TRUE (againXml->hasTagName (expectedStateRoot (*restored.plugin().presetManager)));
    Instance third;
    third.processor.setStateInformation (again.getData(), static_cast<int> (again.getSize()));
    for (const auto& id : parameterIds)
        EXPECT_NEAR (third.value (id), source.value (id), 1.0e-6f) << id;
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

/** The largest sample-to-sample step of any channel over the samples [start, end). */
float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end);

/** The RMS level in dB of one channel over the samples [start, start + length). */
float levelDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length);

/** A section switch of a chain product and the normalised values it is moved between. */
struct SectionSwitch
{
    juce::String parameterId;
    float from = 0.0f, to = 1.0f;
};

/** Every section switch of the plug-in object: each on-switch of the chain's switch list that
    gates a chain effect ("Bypass" aside), moved from its value to the other, and each choice
    driving an effect switch, moved from its value to every other choice. */
std::vector<SectionSwitch> sectionSwitchesOf (CommonOrvanePlugin& plugin);

/** For every section switch of the product: a fresh instance with "Blend" at 1 plays a 110 Hz sine
    at 0.5; the switch is moved and, a second later, moved back. The largest sample-to-sample step
    in the 0.3 s after each move stays within twice the largest step of the settled signal before
    and after it (a section that goes or comes without a fade shows as a step in the sine). */
template <typename Instance> void expectSectionSwitchesFadeWithoutClicks()
{
    Instance probe;
    probe.prepare(); // products that build their chain when prepared
    const auto switches = sectionSwitchesOf (probe.plugin());
    EXPECT_FALSE (switches.empty()) << "a chain product has section switches";

    const auto rate = Instance::rate;
    const auto block = Instance::block;
    const auto settleBlocks = static_cast<int> (rate / block);        // about 1 s
    const auto windowBlocks = static_cast<int> (0.3 * rate / block);  // the 0.3 s after a move
    const auto tailBlocks = static_cast<int> (0.25 * rate / block);   // the settled end of a stretch

    for (const auto& section : switches)
    {
        Instance instance;
        if (instance.plugin().state->getParameter ("Blend") != nullptr)
            instance.set ("Blend", 1.0f);
        instance.prepare();

        auto signal = signals::make (2, 3 * settleBlocks * block);
        signals::sine (signal, 110.0, rate, 0.5f);
        const auto stretch = settleBlocks * block;
        const auto run = [&instance, &signal, block] (int from, int count)
        {
            juce::AudioBuffer<float> piece (signal.getArrayOfWritePointers(), signal.getNumChannels(), from, count * block);
            instance.run (piece, block);
        };

        run (0, settleBlocks);
        instance.set (section.parameterId, section.to);
        run (stretch, settleBlocks);
        instance.set (section.parameterId, section.from);
        run (2 * stretch, settleBlocks);

        const auto tail = tailBlocks * block, window = windowBlocks * block;
        const auto steadyBefore = largestStep (signal, stretch - tail, stretch);
        const auto steadyMoved = largestStep (signal, 2 * stretch - tail, 2 * stretch);
        const auto steadyBack = largestStep (signal, 3 * stretch - tail, 3 * stretch);
        const auto limit = 2.0f * std::max ({steadyBefore, steadyMoved, steadyBack});
        const auto label = section.parameterId + " " + juce::String (section.from) + " -> " + juce::String (section.to);

        EXPECT_LE (largestStep (signal, stretch - 1, stretch + window), limit) << label << " (steady " << steadyBefore
                                                                               << ", " << steadyMoved << ")";
        EXPECT_LE (largestStep (signal, 2 * stretch - 1, 2 * stretch + window), limit)
            << label << " and back (steady " << steadyMoved << ", " << steadyBack << ")";
    }
}

/** A fresh, prepared instance in its "Default" state plays a 110 Hz sine at 0.5; another fresh
    instance plays the same sine after a second of silence. Over the first 100 ms, in 20 ms windows,
    both renders' levels agree within 0.05 dB on every channel: nothing (gains, mixes, parameter
    smoothers, detectors, switch ramps) ramps in from silence or from a default when the instance
    starts. (A steady sine, so that a modulated delay, which moves noise a sample or two between
    two renders, does not count as a change of level.) */
template <typename Instance> void expectAFreshInstanceStartsAsItGoesOn()
{
    const auto rate = Instance::rate;
    const auto block = Instance::block;
    const auto windowSamples = static_cast<int> (0.02 * rate);
    const auto checked = static_cast<int> (0.1 * rate);
    const auto length = ((checked + block - 1) / block) * block;
    const auto leadIn = static_cast<int> (rate / block) * block;

    auto input = signals::make (2, length);
    signals::sine (input, 110.0, rate, 0.5f);

    Instance fresh;
    fresh.prepare();
    auto first = input;
    fresh.run (first);

    Instance settled;
    settled.prepare();
    auto late = signals::make (2, leadIn + length);
    for (int ch = 0; ch < 2; ++ch)
        late.copyFrom (ch, leadIn, input, ch, 0, length);
    settled.run (late);

    for (int ch = 0; ch < 2; ++ch)
        for (int start = 0; start + windowSamples <= checked; start += windowSamples)
            EXPECT_NEAR (levelDb (first, ch, start, windowSamples), levelDb (late, ch, leadIn + start, windowSamples), 0.05f)
                << "channel " << ch << ", from " << (1000 * start / static_cast<int> (rate)) << " ms";
}
/** The main-bus layouts a product accepts, each true or false: mono in and out, stereo in and
    out, mono in with stereo out, stereo in with mono out. */
struct AcceptedLayouts
{
    bool monoToMono, stereoToStereo, monoToStereo, stereoToMono;
};

/** Expects the processor to accept exactly the given layouts (a layout it accepts that the table
    refuses fails as much as one it refuses that the table accepts), then runs the
    prepared-and-ready processor through every audio shape a host can hand over in each accepted
    layout: sample rates 22.05 kHz to 192 kHz (each a new prepare, so also a rate change), blocks of
    0, 1 and odd sizes, the prepared size and larger than prepared, and input with NaN, infinities
    and denormals. An output channel without an input channel comes in holding NaN (what a host
    may leave there). Expects every block to process without allocating, every output to be
    finite, and the output to be finite again and carry signal on every output channel (a mono
    input on both sides) within one block (plus the reported latency) after a NaN or infinite
    block. The processor's layout is restored afterwards. */
void expectEveryAudioShapeIsHandled (juce::AudioProcessor& processor, AcceptedLayouts accepted);

/** Runs the product's bundle in the host with "Default", listing its parameters, checking its
    state round trip, applying the setting and rendering a file. Expects a clean exit, the
    product's name, a good round trip, every expected line and a rendered file in 32-bit float
    whose peak is the output peak the host reports; returns the host's output. */
juce::String expectBundleRendersInHost (const juce::String& productName, const juce::String& setting,
                                        const juce::StringArray& expectedLines);

/** The number of whole instance lives expectInstanceLifecyclesInHost runs. */
constexpr int hostedLifecycles = 8;

/** Has the host (tools/host) run whole lives of instances of the product's built bundle, as a host
    opens and closes them from its own thread while the plug-in's message thread runs its timers
    and links beside it: create, prepare, every parameter moved, a program change and a state
    restore, a few blocks, a wait of 0 to 60 ms, delete. Expects a clean exit, so under
    ThreadSanitizer (tools/sanitize.sh thread) any report of the two threads meeting fails it. */
void expectInstanceLifecyclesInHost (const juce::String& productName, int cycles = hostedLifecycles);
} // namespace orvane::test
