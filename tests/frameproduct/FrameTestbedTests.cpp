/*
 * Checks the product frame through the testbed's early and late forms: construction, parameter
 * listening, saved state, bus layouts, presets, the editor and the built bundle in a host. Most
 * state tests follow one path: stateOf saves a blob, StateBlob::read turns it into XML, the test
 * edits that, and documentBlob and restore feed it to a fresh instance. Parameter values set and
 * read through an instance are normalised to 0..1, so tests that need dB convert them.
 */
#include "FrameTestbed.h"

#include "tests/support/MessagePump.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"
#include "tests/support/StateBlob.h"
#include "tests/support/TestPaths.h"

#include "framework/core/AppSettings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orvane::test;

namespace
{
using Early = ProductInstance<frametestbed::EarlyProcessor>;
using Late = ProductInstance<frametestbed::LateProcessor>;
using Editor = frametestbed::Editor;

// The ratio is 500 / 625 = 0.8. The larger sizes 800 x 1000 and 1000 x 1250 keep it, so the editor
// can take them unchanged.
constexpr orvane::EditorSize design{500, 625};

/** The blob's XML text exactly as stored (without the closing zero byte). */
juce::String blobText (const juce::MemoryBlock& blob)
{
    // Bytes 4 to 7 hold the text's length and the text starts at byte 8. Nothing is checked here,
    // so the caller has to make sure that the blob holds a header first.
    const auto length =
        static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (blob.getData(), 4)));
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, length);
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

/** The blob of that XML written as the frame writes it (a document), with a given length field. */
juce::MemoryBlock documentBlob (const juce::XmlElement& xml, juce::uint32 lengthField = 0)
{
    // A length field of 0 asks for the true length. A blob that really stores 0 therefore has to
    // be patched after it is built, as the zero-length test does.
    return StateBlob::writeRaw (StateBlob::magic, lengthField, xml.toString());
}
} // namespace

// The early form stands for the frame's plain answers. The late form is built only at the end, for
// the one answer its definition changes here, the bypass parameter.
TEST (FrameProcessor, ConstructionEndsInTheCleanDefaultPresetWithTheFramesAnswers)
{
    Early instance;
    auto& plugin = instance.plugin();
    auto& processor = instance.processor;

    EXPECT_EQ (processor.getName(), "Orvane Frame Testbed");
    EXPECT_EQ (plugin.state->state.getProperty ("Name").toString(), "Default");
    EXPECT_EQ (plugin.presetManager->currentPresetName.toString(), "Default");
    EXPECT_FALSE (plugin.presetManager->dirty.load());
    EXPECT_FALSE (plugin.presetManager->loading.load());
    EXPECT_EQ (plugin.presetManager->getFactoryPresetNames(), juce::StringArray ({"Default", "Loud"}));
    EXPECT_TRUE (plugin.setupFaults.isEmpty()) << plugin.setupFaults.joinIntoString ("; ");

    const auto folder =
        orvane::getUserDocumentsFolder().getChildFile ("Orvane Tulpex").getChildFile ("Orvane Frame Testbed");
    // Construction has to create the preset folder but put no file in it. The count below looks at
    // files directly in the folder, not at subfolders.
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (plugin.presetManager->getPresetFolder(), folder);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0) << "no file is written";

    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getEditorSize(), design);

    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default") << "a program a host shows has a name";
    EXPECT_EQ (processor.getBypassParameter(), nullptr) << "the frame names no bypass to the host";

    Late late;
    EXPECT_EQ (late.processor.getBypassParameter(), &late.parameter ("Bypass"));
}

// The two forms differ in when they register their listeners, so what the log holds right after
// construction tells them apart. The hook logs only on the message thread, so the instances have
// to be built and changed there.
TEST (FrameProcessor, ListenedParametersReachTheHookBeforeOrAfterTheDefaultLoad)
{
    Early early;
    EXPECT_TRUE (early.plugin().changes.contains ("Width"))
        << "registered before \"Default\" (Width 0.5 -> 0.5 still notifies)";
    Late late;
    EXPECT_TRUE (late.plugin().changes.isEmpty()) << "the load does not reach the hook";

    // Drops what the default load logged, so that the comparison below sees the new changes alone.
    early.plugin().changes.clear();
    early.set ("Gain", 0.75f);
    // "Bypass" is not among the listened ids, so this change must leave no entry. The exact
    // comparison also catches a listener registered twice.
    early.set ("Bypass", 1.0f);
    late.set ("Width", 0.1f);
    EXPECT_EQ (early.plugin().changes, juce::StringArray ({"Gain"}));
    EXPECT_EQ (late.plugin().changes, juce::StringArray ({"Width"}));
}

// Pins the stored format byte by byte, because sessions saved by a host depend on it. The raw text
// is compared first, since parsing would hide line endings, indentation and the declaration.
TEST (FrameProcessor, StateBlobIsAMultiLineDocumentRootedParameters)
{
    Early instance;
    const auto blob = stateOf (instance.processor);

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.getData()), StateBlob::magic);
    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (blob.getData(), 4));
    // The 9 bytes around the text are 4 of magic, 4 of length and the closing zero.
    EXPECT_EQ (length, blob.getSize() - 9) << "the length field counts the text's bytes";
    EXPECT_EQ (static_cast<const char*> (blob.getData())[blob.getSize() - 1], 0);

    const auto text = blobText (blob);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters ")) << text;
    EXPECT_TRUE (text.endsWith ("</Parameters>\r\n")) << text;
    // The value is stored in the parameter's own unit, so the default gain appears as 0.0 dB and
    // not as its normalised 0.5.
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"Gain\" value=\"0.0\"/>\r\n")) << text;

    const auto xml = StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("Name"), "Default");
    EXPECT_EQ (xml->getStringAttribute ("Dirty"), "0");
    EXPECT_EQ (xml->getAttributeName (xml->getNumAttributes() - 1), "Dirty") << "Dirty comes last";

    juce::StringArray ids;
    for (auto* child : xml->getChildIterator())
        ids.add (child->getStringAttribute ("id"));
    for (const auto* id : {"Bypass", "Gain", "Width", "Meter", "Extra"})
        EXPECT_TRUE (ids.contains (id)) << id << " (an entry naming no parameter is written back)";
    // Four parameters and "Extra" make five, so an entry written twice fails here even though each
    // id is found above.
    EXPECT_EQ (ids.size(), 5);
}

// Restoring has to reproduce the saved dirty mark in both directions: a marked state sets it, and
// a clean one leaves it clear although the restore writes parameters.
TEST (FrameProcessor, StateRoundTripBringsBackValuesAndTheDirtyMarkWithoutSettingIt)
{
    Early source;
    source.set ("Gain", 0.8f);
    source.plugin().presetManager->dirty = true;
    const auto blob = stateOf (source.processor);

    // Both the value and the mark are moved away from what was saved, so the checks below cannot
    // pass unless the restore does something.
    source.set ("Gain", 0.1f);
    source.plugin().presetManager->dirty = false;
    restore (source.processor, blob);
    EXPECT_NEAR (source.value ("Gain"), 0.8f, 1.0e-6f);
    EXPECT_TRUE (source.plugin().presetManager->dirty.load());

    // Cleared before the state is taken, so the blob itself carries a clean mark and any mark seen
    // afterwards would come from the restore.
    source.plugin().presetManager->dirty = false;
    restore (source.processor, stateOf (source.processor));
    EXPECT_FALSE (source.plugin().presetManager->dirty.load()) << "restoring never marks the preset itself";

    expectStateRoundTrip (source, allParameterIds (source.processor));
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
    expectDamagedStatesChangeNothing (source, "Gain");
}

TEST (FrameProcessor, RestoreHooksSeeTheValuesBeforeAndAfterTheRestore)
{
    Early source;
    // 12 dB becomes (12 + 24) / 48 = 0.75 normalised. The target starts at 0 dB, so the two hooks
    // have to log different values.
    source.set ("Gain", source.parameter ("Gain").convertTo0to1 (12.0f));
    const auto blob = stateOf (source.processor);

    Early target;
    restore (target.processor, blob);
    // Comparing whole vectors also proves that each hook ran exactly once.
    EXPECT_EQ (target.plugin().gainBeforeRestore, std::vector<float> ({0.0f}));
    EXPECT_EQ (target.plugin().gainAfterRestore, std::vector<float> ({12.0f}));

    // The literal's own closing zero is the eighth byte and completes the length field, which
    // reads 5. The blob is thus a bare header that promises text it does not have.
    const char eight[] = "VC2!\x05\x00\x00";
    target.processor.setStateInformation (eight, 8);
    EXPECT_EQ (target.plugin().gainBeforeRestore.size(), 1u) << "a blob that is ignored runs no hook";
}

// The stored size is taken as a pair: a width of 0 makes the frame ignore the height too, even
// though 625 is valid.
TEST (FrameProcessor, EditorSizeComesFromTheBlobOnlyWhenBothValuesArePositive)
{
    Early source;
    auto xml = StateBlob::read (stateOf (source.processor));
    ASSERT_NE (xml, nullptr);

    Early target;
    xml->setAttribute ("Width", 0);
    xml->setAttribute ("Height", 625);
    restore (target.processor, documentBlob (*xml));
    EXPECT_EQ (target.processor.getEditorSize(), design);

    xml->setAttribute ("Width", 800);
    xml->setAttribute ("Height", 1000);
    restore (target.processor, documentBlob (*xml));
    EXPECT_EQ (target.processor.getEditorSize(), (orvane::EditorSize{800, 1000}));
    // The restored size has to reach a real editor as well, not just the processor's record of it.
    auto editor = openEditor<Editor> (target);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((orvane::EditorSize{editor->getWidth(), editor->getHeight()}), (orvane::EditorSize{800, 1000}));
    closeEditor (target, editor);
}

// The source differs from a fresh instance in both gain and editor size, so a blob that was
// accepted even in part would show in the checks. They run once, after all three bad blobs.
TEST (FrameProcessor, ShortBlobsZeroLengthsAndLengthsPastTheEndChangeNothing)
{
    Early source;
    source.set ("Gain", 0.9f);
    source.processor.setEditorSize (800, 1000);
    auto xml = StateBlob::read (stateOf (source.processor));
    ASSERT_NE (xml, nullptr);

    Early target;
    const auto before = target.value ("Gain");
    const char eight[] = "VC2!\x10\x00\x00";
    target.processor.setStateInformation (eight, 8);

    auto zero = documentBlob (*xml);
    // Overwrites just the length field and leaves a complete document behind it, so the zero
    // length is the sole reason to refuse the blob.
    std::memset (static_cast<char*> (zero.getData()) + 4, 0, 4);
    restore (target.processor, zero);

    // A length past the blob's end is a cut blob, even when the bytes present hold a document.
    restore (target.processor, documentBlob (*xml, 0xFFFFu));
    EXPECT_EQ (target.value ("Gain"), before);
    EXPECT_EQ (target.processor.getEditorSize(), design);
    EXPECT_EQ (target.plugin().state->state.getProperty ("Name").toString(), "Default");

    // The control case: it shows that the document was valid and that the blobs above were refused
    // for their lengths.
    restore (target.processor, documentBlob (*xml));
    EXPECT_NEAR (target.value ("Gain"), 0.9f, 1.0e-6f) << "the same document with its true length restores";
}

// Equal channel counts are accepted for mono and stereo. Mono into stereo depends on the product's
// monoIntoStereoAllowed, which the testbed turns on for the late form alone.
TEST (FrameProcessor, BusLayoutsMatchInAndOutUnlessAProductTakesMonoIntoStereo)
{
    const auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();

    Early early;
    EXPECT_TRUE (early.processor.checkBusesLayoutSupported (layout (mono, mono)));
    EXPECT_TRUE (early.processor.checkBusesLayoutSupported (layout (stereo, stereo)));
    EXPECT_FALSE (early.processor.checkBusesLayoutSupported (layout (mono, stereo)));
    EXPECT_FALSE (early.processor.checkBusesLayoutSupported (layout (stereo, mono)));
    // Matching input and output is not enough: four channels each way are refused as well.
    EXPECT_FALSE (early.processor.checkBusesLayoutSupported (
        layout (juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic())));
    Late late;
    EXPECT_TRUE (late.processor.checkBusesLayoutSupported (layout (mono, stereo)));
    EXPECT_FALSE (late.processor.checkBusesLayoutSupported (layout (stereo, mono)));
}

// A preset load replaces the preset's name and the values it lists, and must leave alone what
// belongs to the session. "Bypass" is switched on first because "Loud" does not name it, so it has
// to stay on.
TEST (FrameProcessor, PresetLoadKeepsTheEditorSizeAndWhatThePresetDoesNotName)
{
    Early instance;
    instance.processor.setEditorSize (750, 937);
    instance.set ("Bypass", 1.0f);
    ASSERT_TRUE (instance.plugin().presetManager->loadPreset ("Loud"));

    EXPECT_EQ (instance.plugin().state->state.getProperty ("Name").toString(), "Loud");
    EXPECT_NEAR (instance.parameter ("Gain").convertFrom0to1 (instance.value ("Gain")), 6.0f, 1.0e-4f);
    EXPECT_TRUE (instance.isOn ("Bypass"));
    EXPECT_FALSE (instance.plugin().presetManager->dirty.load());

    const auto xml = StateBlob::read (stateOf (instance.processor));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("Width"), 750);
    EXPECT_EQ (xml->getIntAttribute ("Height"), 937);
    EXPECT_EQ (xml->getStringAttribute ("Name"), "Loud");
    // "Extra" belongs to no parameter, so its value can reach the saved state only through the
    // state tree.
    EXPECT_EQ (xml->getChildByAttribute ("id", "Extra")->getStringAttribute ("value"), "1.0");

    // The preset's name and the editor size also have to survive a save and restore into another
    // instance.
    Early restored;
    restore (restored.processor, stateOf (instance.processor));
    EXPECT_EQ (restored.processor.getEditorSize(), (orvane::EditorSize{750, 937}));
    EXPECT_EQ (restored.plugin().state->state.getProperty ("Name").toString(), "Loud");
}

TEST (FrameProcessor, ReadOutsNeitherMarkThePresetNorComeBackFromAState)
{
    Early instance;
    instance.prepare();
    auto buffer = signals::make (2, 512);
    signals::sine (buffer, 440.0, Early::rate, 0.25f);
    instance.run (buffer);
    // The meter starts at 0 dB, the top of its range and 1.0 normalised, so a reading below 1.0
    // proves that a block was measured. A peak of 0.25 reads about -12 dB, or 0.8.
    EXPECT_LT (instance.value ("Meter"), 1.0f) << "the read-out moved";
    EXPECT_FALSE (instance.plugin().presetManager->dirty.load());

    const auto xml = StateBlob::read (stateOf (instance.processor));
    ASSERT_NE (xml, nullptr);
    // The live reading is below 0 dB by now, yet the state holds the default, so a saved session
    // carries no stale level.
    EXPECT_EQ (xml->getChildByAttribute ("id", "Meter")->getDoubleAttribute ("value"), 0.0);
}

// Uses the late form because it also takes mono into stereo. The flags have to agree with the bus
// layout test: a shape allowed there is expected to render here.
TEST (FrameProcessor, EveryAudioShapeIsHandled)
{
    Late instance;
    instance.prepare();
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
}

TEST (FrameEditor, OpensAtTheStoredSizeScalesByWidthAndRecordsItsSize)
{
    Early instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((orvane::EditorSize{editor->getWidth(), editor->getHeight()}), design);
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (frametestbed::EarlyProcessor::accentColour));
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->customLookAndFeel);
    // The panel is laid out at the design size and enlarged by a transform, so its own coordinates
    // do not change with the window.
    EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 500, 625));

    editor->setSize (1000, 1250);
    // The scale is the new width over the design width, 1000 / 500 = 2, and applies to both axes.
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, 2.0f);
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat11, 2.0f);
    // The size is recorded twice, in the processor and in the state tree, and the two have to
    // agree.
    EXPECT_EQ (instance.processor.getEditorSize(), (orvane::EditorSize{1000, 1250}));
    EXPECT_EQ (static_cast<int> (instance.plugin().state->state.getProperty ("Width")), 1000);
    EXPECT_EQ (static_cast<int> (instance.plugin().state->state.getProperty ("Height")), 1250);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    juce::Rectangle<int> wanted (0, 0, 700, 700);
    // Acts like a drag of the bottom right corner to a square. checkBounds corrects the rectangle
    // in place, and the tolerance leaves room for rounding to whole pixels.
    constrainer->checkBounds (wanted, {0, 0, 1000, 1250}, {0, 0, 10000, 10000}, false, false, true, true);
    EXPECT_NEAR (static_cast<double> (wanted.getWidth()) / wanted.getHeight(), 0.8, 0.01);
    closeEditor (instance, editor);

    // The first editor is gone by now, so the size can come only from what the processor kept.
    editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((orvane::EditorSize{editor->getWidth(), editor->getHeight()}), (orvane::EditorSize{1000, 1250}));
    closeEditor (instance, editor);
}

// Both checks take the design size as their reference, so they have to change together with it.
TEST (FrameEditor, LimitsAndStoredSizesFollowTheSharedChecks)
{
    expectEditorLimitsComeFromTheDesignSize<Editor, Early> (design);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Early> (design);
}

// Tests the built bundle from outside, through a host, where the processor comes from
// createPluginFilter and is therefore the late form. The gain is given normalised and reported in
// dB: 0.6 is -24 + 0.6 * 48 = 4.8.
TEST (FrameTestbedBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Orvane Frame Testbed", "Gain=0.6", {"parameters: 4", "Gain = 4.8"});
    // the demo signal peaks at -6 dBFS: 24 dB of gain takes the render 18 dB above full scale, which
    // the rendered file keeps
    expectBundleRendersInHost ("Orvane Frame Testbed", "Gain=1", {"Gain = 24.0", "peak out: 18.0 dB"});
}
