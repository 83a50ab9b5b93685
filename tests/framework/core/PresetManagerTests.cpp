/*
 * Runs a PresetManager against a real parameter tree, a real preset folder and the embedded test
 * presets. Save tests compare the bytes on disk, load tests compare parameter values, tree
 * properties and the manager's name and dirty flag. Host state tests write a blob from one
 * processor and restore it into the same or a fresh one, or damage the blob and expect a refusal.
 * Refusal tests first set values that differ from what the input carries, so that even a partial
 * load would show.
 */
#include "CoreTestSupport.h"

#include "framework/core/Parameters.h"
#include "framework/core/PresetManager.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace orvane;

namespace
{
// Gives each test a new processor and manager, but the preset folder is a real one on disk that
// all tests share. It is emptied before and after each test, so anything else kept there is lost,
// and tests running in parallel processes would disturb each other.
class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::registerTestResources();
        settings->initialise ("Preset Tests", companyName);
        folder = settings->getPresetFolder();
        folder.deleteRecursively();
        folder.createDirectory();
        // "Broken" is listed so that loading it gets as far as its malformed document and does not
        // stop at an unknown name.
        manager.setFactoryPresetNames ({ "Default", "Warm", "Broken" });
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Reads the plain value in dB, not the host's 0..1 value.
    float gainDb() const { return processor.state.getRawParameterValue ("Gain")->load(); }
    // The parameter takes its value in 0..1, so dB are converted first: 1.5 dB in the range
    // -24..24 is 25.5 / 48 = 0.53125.
    void setGainDb (float db)
    {
        auto* p = processor.state.getParameter ("Gain");
        p->setValueNotifyingHost (p->convertTo0to1 (db));
    }
    void writeUserFile (const juce::String& fileName, const juce::String& text)
    {
        // A failed assertion leaves only this helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithText (text));
    }

    std::shared_ptr<ApplicationSettings> settings = ApplicationSettings::getInstance();
    test::TreeProcessor processor { test::makeGainLayout };
    // Declared after the processor because it is built on the processor's state: members are
    // created in this order and destroyed in reverse, so the state outlives the manager.
    PresetManager manager { processor.state };
    juce::File folder;
};
} // namespace

// Pins the file format byte for byte: CRLF line ends, a blank line after the declaration, two
// spaces of indent, and the parameters in the order their ids were given.
TEST_F (PresetManagerTest, SavedPresetHasTheExactDocumentBytes)
{
    setGainDb (1.5f);
    const auto preset = manager.createPresetTree ("My Sound", { "Gain", "AutoGain" });
    // Set by hand so that the check after the save can see it cleared.
    manager.dirty = true;

    ASSERT_TRUE (manager.savePreset ("My Sound", preset));

    const auto file = folder.getChildFile ("My Sound.preset");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The AutoGain switch is off and is written as the number 0.0, like a float parameter.
    EXPECT_EQ (bytes.toString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<Parameters Preset=\"My Sound\">\r\n"
               "  <PARAM id=\"Gain\" value=\"1.5\"/>\r\n"
               "  <PARAM id=\"AutoGain\" value=\"0.0\"/>\r\n"
               "</Parameters>\r\n");

    EXPECT_FALSE (manager.dirty.load());
    // A save also makes the preset the current one, both in the tree and in the shown name.
    EXPECT_EQ (processor.state.state.getProperty ("Preset").toString(), "My Sound");
    EXPECT_EQ (manager.currentPresetName.toString(), "My Sound");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1)
        << "no temporary file is left behind";

    // Moves the value away from the saved one, so that 1.5 can only come back from the file.
    setGainDb (-3.0f);
    ASSERT_TRUE (manager.loadPreset ("My Sound"));
    EXPECT_FLOAT_EQ (gainDb(), 1.5f);
}

TEST_F (PresetManagerTest, LongAttributeListsWrapAtSixtyCharacters)
{
    juce::ValueTree preset ("Parameters");
    preset.setProperty ("Preset", "A rather long preset name for wrapping", nullptr);
    juce::ValueTree child ("PARAM");
    const auto longId = juce::String::repeatedString ("Long", 15); // the line passes 60 characters
    child.setProperty ("id", longId, nullptr);
    // This needs all its decimals, so the test also shows that the value is not shortened on the
    // way to the file.
    child.setProperty ("value", 0.7790000438690186, nullptr);
    preset.appendChild (child, nullptr);

    ASSERT_TRUE (manager.savePreset ("Long", preset));
    const auto text = folder.getChildFile ("Long.preset").loadFileAsString();
    // The second attribute goes on a new line under the first. Nine spaces are the indent of two
    // plus the seven characters of "<PARAM ".
    EXPECT_TRUE (text.contains ("<PARAM id=\"" + longId + "\"\r\n         value=\"0.7790000438690186\"/>\r\n")) << text;
}

TEST_F (PresetManagerTest, BadNamesAreRefusedAndWriteNothing)
{
    const auto preset = manager.createPresetTree ("x", { "Gain" });
    manager.currentPresetName = "Before";
    manager.dirty = true;

    // Covers the empty name, the two dot names, both kinds of separator and an absolute path. As
    // file names, some of these would lead out of the preset folder.
    for (const auto* name : { "", ".", "..", "a/b", "..\\up", "/abs" })
    {
        EXPECT_FALSE (manager.savePreset (name, preset)) << name;
        EXPECT_FALSE (manager.deletePreset (name)) << name;
        EXPECT_FALSE (manager.loadPreset (name)) << name;
    }

    // Here the name is fine and the tree is not, so an invalid tree is refused on its own account.
    EXPECT_FALSE (manager.savePreset ("Invalid", juce::ValueTree()));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Looks beside the preset folder too, since a file that escaped from it would not be counted
    // above.
    EXPECT_EQ (folder.getParentDirectory().getChildFile ("b.preset").exists(), false);
    EXPECT_EQ (manager.currentPresetName.toString(), "Before");
}

TEST_F (PresetManagerTest, AFailedWriteIsReportedAndChangesNothing)
{
    const auto preset = manager.createPresetTree ("Blocked", { "Gain" });
    // A folder in the way of the file: the rename over it fails.
    ASSERT_TRUE (folder.getChildFile ("Blocked.preset").createDirectory().wasOk());
    // With something inside, the folder can't be replaced as an empty one might be.
    folder.getChildFile ("Blocked.preset").getChildFile ("keep").replaceWithText ("x");
    manager.dirty = true;
    manager.currentPresetName = "Before";

    EXPECT_FALSE (manager.savePreset ("Blocked", preset));
    // A failed save leaves the work marked as unsaved and the old name shown.
    EXPECT_TRUE (manager.dirty.load());
    EXPECT_EQ (manager.currentPresetName.toString(), "Before");
    // The tree never had a title in this test, so finding one would mean it was set before the
    // write succeeded.
    EXPECT_FALSE (processor.state.state.hasProperty ("Preset"));

    // A preset folder that cannot exist (a file stands in its place) fails every save.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    EXPECT_FALSE (manager.savePreset ("Any", preset));
    // Listing the presets copes with the same obstacle and comes back empty.
    EXPECT_TRUE (manager.getUserPresetNames().isEmpty());
    folder.deleteFile();
}

// "Warm" names only Gain and Input. Output, Bypass and the editor's Width are given values other
// than their defaults first, so a load that reset them would be noticed.
TEST_F (PresetManagerTest, LoadingKeepsWhatThePresetDoesNotName)
{
    // Output runs from 0 to 1, so the host's value and the plain value are the same 0.2.
    processor.state.getParameter ("Output")->setValueNotifyingHost (0.2f);
    processor.state.getParameter ("Bypass")->setValueNotifyingHost (1.0f);
    processor.state.state.setProperty ("Width", 640, nullptr);
    manager.dirty = true;

    ASSERT_TRUE (manager.loadPreset ("Warm"));

    EXPECT_FLOAT_EQ (gainDb(), -6.0f);
    EXPECT_NEAR (processor.state.getRawParameterValue ("Input")->load(), 0.7f, 1.0e-6f);
    EXPECT_NEAR (processor.state.getRawParameterValue ("Output")->load(), 0.2f, 1.0e-6f);
    EXPECT_GE (processor.state.getRawParameterValue ("Bypass")->load(), 0.5f);
    EXPECT_EQ (static_cast<int> (processor.state.state.getProperty ("Width")), 640);
    EXPECT_EQ (processor.state.state.getProperty ("Preset").toString(), "Warm");
    EXPECT_EQ (manager.currentPresetName.toString(), "Warm");
    EXPECT_FALSE (manager.dirty.load());
    // The flag is raised only for the time of the load and has to be down again afterwards.
    EXPECT_FALSE (manager.loading.load());

    // The tree holds the loaded value at once, so a state copy made now carries it.
    const auto gainTree = processor.state.state.getChildWithProperty ("id", "Gain");
    EXPECT_FLOAT_EQ (static_cast<float> (gainTree.getProperty ("value")), -6.0f);
}

// A host's thread loads (a program change, the start-up preset of an instance the host builds) while
// it holds a lock of its own that the message thread waits for (here the message thread pumps
// nothing meanwhile): the load never waits for the message thread, writes the tree only through
// the parameter state (copyState, replaceState, under its own lock, which JUCE's parameter-state
// timer takes on the message thread), and the tree holds the preset when it returns.
TEST_F (PresetManagerTest, ALoadOnAHostsThreadNeverWaitsForTheMessageThreadAndTheTreeHoldsItOnReturn)
{
    // A plain mutex tried in a loop: ThreadSanitizer's runtime doesn't see a timed mutex's timed
    // lock (pthread_mutex_clocklock) and would take its unlock for one of an unlocked mutex.
    std::mutex hostLock;
    // Atomic because both threads use them: holding tells this thread that the lock is taken,
    // loaded carries the result back.
    std::atomic<bool> holding { false }, loaded { false };
    juce::ValueTree treeOnReturn;
    std::thread host ([&]
                      {
                          // Held until the lambda ends, so it covers the load and the copy of the
                          // tree.
                          const std::lock_guard<std::mutex> hold (hostLock);
                          holding = true;
                          loaded = manager.loadPreset ("Warm");
                          // Copied on the host's thread straight after the load, before the
                          // message thread has had a chance to do anything for it.
                          treeOnReturn = processor.state.copyState();
                      });
    // Without this wait the lock could be tried before the host's thread has it, and the test
    // would pass without testing anything.
    while (! holding.load())
        std::this_thread::yield();
    // Limits the wait, so that a load stuck on the message thread becomes a failed check and not a
    // hang.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    auto gotTheHostsLock = hostLock.try_lock();
    while (! gotTheHostsLock && std::chrono::steady_clock::now() < giveUpAt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        gotTheHostsLock = hostLock.try_lock();
    }
    // Getting the lock shows that the load finished while no message was pumped. Otherwise
    // messages are pumped here, so that the load can end and join can return.
    if (gotTheHostsLock)
        hostLock.unlock();
    else
        EXPECT_TRUE (test::pumpUntil ([&] { return loaded.load(); }, 20000)); // let a waiting load go on
    host.join();
    EXPECT_TRUE (gotTheHostsLock) << "the load waited for the message thread while the host held its lock";

    EXPECT_TRUE (loaded.load());
    EXPECT_FALSE (manager.loading.load());
    EXPECT_FLOAT_EQ (gainDb(), -6.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (treeOnReturn.getChildWithProperty ("id", "Gain").getProperty ("value")), -6.0f)
        << "the tree holds the value when the load returns";
    EXPECT_EQ (treeOnReturn.getProperty ("Preset").toString(), "Warm");
    EXPECT_EQ (manager.getProgramName(), "Warm") << "the host's thread reads the program it chose";

    // The shown name, the message thread's, follows there.
    EXPECT_TRUE (test::pumpUntil ([&] { return manager.currentPresetName.toString() == "Warm"; }, 5000));
    // Read only after the pump has seen the shown name arrive on this thread.
    EXPECT_EQ (manager.currentPresetKey, "Warm");
    EXPECT_EQ (processor.state.state.getProperty ("Preset").toString(), "Warm");
}

// Lists Bypass, which "Warm" leaves out, and Gain, which it names, so both outcomes for a listed
// parameter are seen. Output is not listed and serves as the comparison.
TEST_F (PresetManagerTest, ANamedResetSwitchGoesBackToItsDefaultWhenAPresetLeavesItOut)
{
    PresetManager::Options options;
    options.resetToDefaultWhenUnnamed = { "Bypass", "Gain" };
    // A second manager on the same state, since the fixture's own was built without these options.
    PresetManager resetting (processor.state, options);
    resetting.setFactoryPresetNames ({ "Default", "Warm" });

    processor.state.getParameter ("Bypass")->setValueNotifyingHost (1.0f);
    processor.state.getParameter ("Output")->setValueNotifyingHost (0.2f);
    setGainDb (3.0f);
    ASSERT_TRUE (resetting.loadPreset ("Warm"));

    EXPECT_LT (processor.state.getRawParameterValue ("Bypass")->load(), 0.5f) << "unnamed: back to its default";
    // The tree has to follow the parameter, or a state saved now would still carry the old switch.
    EXPECT_EQ (static_cast<float> (processor.state.state.getChildWithProperty ("id", "Bypass").getProperty ("value")), 0.0f);
    EXPECT_FLOAT_EQ (gainDb(), -6.0f) << "named by the preset: the preset's value";
    EXPECT_NEAR (processor.state.getRawParameterValue ("Output")->load(), 0.2f, 1.0e-6f) << "not listed: kept";
}

TEST_F (PresetManagerTest, FactoryNamesWinAndFailedLoadsChangeNothing)
{
    // 12 dB here against -6 dB in the embedded document, so the value tells which of the two was
    // loaded.
    writeUserFile ("Warm.preset", "<Parameters Preset=\"Warm\"><PARAM id=\"Gain\" value=\"12.0\"/></Parameters>");
    ASSERT_TRUE (manager.loadPreset ("Warm"));
    EXPECT_FLOAT_EQ (gainDb(), -6.0f) << "the embedded preset wins over a user file";

    writeUserFile ("Garbage.preset", "<Parameters Preset=\"x\"><PARAM");
    // One entry for each kind of unusable value: a number outside the range, a NaN, and an id that
    // no parameter has.
    writeUserFile ("Range.preset", "<Parameters><PARAM id=\"Gain\" value=\"900\"/><PARAM id=\"Input\" value=\"nan\"/>"
                                   "<PARAM id=\"Nope\" value=\"1\"/></Parameters>");
    folder.getChildFile ("Folder.preset").createDirectory();
    // Gain, flag and name are set to known values here, and each failed load below has to leave
    // all three alone.
    setGainDb (2.0f);
    manager.dirty = true;
    manager.currentPresetName = "Before";

    // Four ways to fail: no such preset, a user file cut short, an embedded document cut short,
    // and a folder that has a preset's name.
    for (const auto* name : { "Missing", "Garbage", "Broken", "Folder" })
    {
        EXPECT_FALSE (manager.loadPreset (name)) << name;
        EXPECT_FLOAT_EQ (gainDb(), 2.0f) << name;
        EXPECT_TRUE (manager.dirty.load()) << name;
        EXPECT_EQ (manager.currentPresetName.toString(), "Before") << name;
    }

    const auto inputBefore = processor.state.getRawParameterValue ("Input")->load();
    // One bad entry does not fail the load: the usable part is applied, so 900 becomes the upper
    // limit of 24.
    ASSERT_TRUE (manager.loadPreset ("Range"));
    EXPECT_FLOAT_EQ (gainDb(), 24.0f) << "an out-of-range value is clamped to the parameter's range";
    EXPECT_FLOAT_EQ (processor.state.getRawParameterValue ("Input")->load(), inputBefore) << "a NaN value is ignored";
    // An unknown id is not added to the tree, where it would be saved along with each later state.
    EXPECT_FALSE (processor.state.state.getChildWithProperty ("id", "Nope").isValid());
}

// Uses a manager with other options on the same state, and ends by showing that the fixture's
// manager, with the defaults, refuses what this one accepts.
TEST_F (PresetManagerTest, TitlePropertyAndFactoryCaseAreOptions)
{
    PresetManager older (processor.state, { .titleProperty = ChainIds::Name, .factoryFileNameIgnoresCase = true, .readOutParameterIds = {}, .resetToDefaultWhenUnnamed = {} });
    older.setFactoryPresetNames ({ "Default", "WARM" });

    ASSERT_TRUE (older.loadPreset ("WARM")) << "Warm.preset matched ignoring case";
    // The title is the name asked for, not the spelling of the embedded file.
    EXPECT_EQ (processor.state.state.getProperty ("Name").toString(), "WARM");
    EXPECT_FLOAT_EQ (gainDb(), -6.0f);

    ASSERT_TRUE (older.savePreset ("Old Style", older.createPresetTree ("Old Style", { "Gain" })));
    // The chosen property is used in the saved document as well as in the tree.
    EXPECT_TRUE (folder.getChildFile ("Old Style.preset").loadFileAsString().contains ("<Parameters Name=\"Old Style\">"));
    EXPECT_EQ (processor.state.state.getProperty ("Name").toString(), "Old Style");

    manager.setFactoryPresetNames ({ "WARM" });
    EXPECT_FALSE (manager.loadPreset ("WARM")) << "by default the file name must match exactly";
}

TEST_F (PresetManagerTest, UserPresetsListInNaturalOrderAfterTheFactoryNames)
{
    // The names tell three orders apart: comparing character by character would put "c 10" before
    // "c 9", and comparing with case would put "Warm" before "b".
    for (const auto* name : { "b", "A", "c 10", "c 9", "Warm" })
        writeUserFile (juce::String (name) + ".preset", "<Parameters/>");
    writeUserFile ("notes.txt", "x");
    writeUserFile (".Hidden.preset.tmp", "x");
    // Three things that must not be listed: a file with another extension, a hidden temporary
    // file, and a folder whose name ends like a preset's.
    folder.getChildFile ("Sub.preset").createDirectory();

    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray ({ "A", "b", "c 9", "c 10", "Warm" }));
    // The user's "Warm" is listed although a factory preset has that name, so the name appears
    // twice.
    EXPECT_EQ (manager.getAllPresetNames(),
               juce::StringArray ({ "Default", "Warm", "Broken", "A", "b", "c 9", "c 10", "Warm" }));

    // A folder that does not exist counts as one without presets.
    folder.deleteRecursively();
    EXPECT_TRUE (manager.getUserPresetNames().isEmpty());
}

TEST_F (PresetManagerTest, DeleteReportsWhetherAFileWent)
{
    writeUserFile ("Gone.preset", "<Parameters/>");
    // Made the current preset by hand, to see that deleting its file also clears the shown name.
    manager.currentPresetName = "Gone";
    manager.dirty = true;

    EXPECT_TRUE (manager.deletePreset ("Gone"));
    EXPECT_FALSE (folder.getChildFile ("Gone.preset").exists());
    EXPECT_EQ (manager.currentPresetName.toString(), "");
    EXPECT_FALSE (manager.dirty.load());

    // The second half asks for a file that does not exist: the result is false and the name of the
    // current preset stays.
    manager.currentPresetName = "Shown";
    manager.dirty = true;
    EXPECT_FALSE (manager.deletePreset ("Never There"));
    EXPECT_FALSE (manager.dirty.load()) << "the flag is cleared whatever happens";
    EXPECT_EQ (manager.currentPresetName.toString(), "Shown");
}

TEST_F (PresetManagerTest, DefaultPresetAndDirtyFlag)
{
    manager.loadDefaultPreset();
    ASSERT_TRUE (manager.defaultPreset.isValid());
    EXPECT_EQ (manager.defaultPreset.getProperty ("Preset").toString(), "Default");

    // Calls the listener directly, so the flag can be checked without depending on when the state
    // would report a change.
    manager.parameterChanged ("Gain", 1.0f);
    EXPECT_TRUE (manager.dirty.load());

    manager.dirty = false;
    // Raised by hand to stand in for a load under way, and lowered again at the end of the test.
    manager.loading = true;
    manager.parameterChanged ("Gain", 1.0f);
    EXPECT_FALSE (manager.dirty.load()) << "changes made while a preset loads never mark it modified";
    manager.loading = false;
}

// Writes the state of one processor and restores it into another, so a value can only arrive
// through the blob.
TEST_F (PresetManagerTest, HostStateRoundTripsWithDirtyAndClampedEditorSize)
{
    setGainDb (4.5f);
    // The width is far above the limit used for restoring and the height is inside it, so one is
    // clamped and the other is kept.
    processor.state.state.setProperty ("Width", 5000, nullptr);
    processor.state.state.setProperty ("Height", 300, nullptr);
    manager.dirty = true;

    juce::MemoryBlock blob;
    manager.writeHostState (blob);
    const auto xml = test::StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Properties"));
    EXPECT_TRUE (xml->getBoolAttribute ("Dirty"));
    // "Dirty" belongs to the blob alone. Left in the live tree it would become part of the
    // plugin's state.
    EXPECT_FALSE (processor.state.state.hasProperty ("Dirty")) << "the live tree is not touched";

    test::TreeProcessor other { test::makeGainLayout };
    PresetManager restored (other.state);
    std::optional<EditorSize> size;
    // Widths from 400 to 1200 and heights from 250 to 900 are allowed, so 5000 by 300 comes back
    // as 1200 by 300.
    const EditorSizeLimits limits { 400, 250, 1200, 900 };

    ASSERT_TRUE (restored.restoreHostState (blob.getData(), static_cast<int> (blob.getSize()), limits, size));
    EXPECT_FLOAT_EQ (other.state.getRawParameterValue ("Gain")->load(), 4.5f);
    EXPECT_TRUE (restored.dirty.load());
    EXPECT_FALSE (restored.loading.load());
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (*size, (EditorSize { 1200, 300 }));
    // The clamped width is also put into the tree, so the next save does not carry 5000 on.
    EXPECT_EQ (static_cast<int> (other.state.state.getProperty ("Width")), 1200);

    // Without "Width" the editor size is left alone; a missing "Dirty" reads as clean.
    juce::ValueTree plain ("Properties");
    plain.setProperty ("Preset", "Warm", nullptr);
    auto plainBlob = test::StateBlob::write (*plain.createXml());
    // Passes the same size again, still holding 1200 by 300, so the check below shows that the
    // call empties it when the state has no width.
    ASSERT_TRUE (restored.restoreHostState (plainBlob.getData(), static_cast<int> (plainBlob.getSize()), limits, size));
    EXPECT_FALSE (size.has_value());
    EXPECT_FALSE (restored.dirty.load());
    // The shown name comes from the restored tree, even though no preset was loaded.
    EXPECT_EQ (restored.currentPresetName.toString(), "Warm");
}

// A continuous float uses a value within a thousandth of a step as the step, and the state keeps
// the step as its plain value; the host's own value comes back from the value beside it, which
// is taken only while it belongs to that plain value.
TEST_F (PresetManagerTest, HostStateBringsBackTheExactValueOfAContinuousFloat)
{
    const auto layout = []
    {
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        // The step is 0.01, so a thousandth of a step is 0.00001. The default of 0.2 differs from
        // the values restored below, which shows that they came from the blob.
        parameters.add (std::make_unique<Parameters::ContinuousAudioParameterFloat> (
            juce::ParameterID { "Level", 1 }, "Level", juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), 0.2f));
        return parameters;
    };
    test::TreeProcessor source { layout };
    PresetManager sourceManager (source.state);
    auto* level = source.state.getParameter ("Level");
    const EditorSizeLimits limits { 400, 250, 1200, 900 };
    std::optional<EditorSize> size;

    const auto entryOf = [] (const juce::MemoryBlock& blob)
    {
        const auto xml = test::StateBlob::read (blob);
        auto* entry = xml != nullptr ? xml->getChildByAttribute ("id", "Level") : nullptr;
        // Returns a copy, because the document that owns the element is destroyed on return. The
        // result is null when the blob can't be read or has no such entry.
        return entry != nullptr ? std::make_unique<juce::XmlElement> (*entry) : nullptr;
    };
    // Restores into a new processor each time and gives back the value a host would read there,
    // with nothing left over from an earlier case.
    const auto restoredValue = [&] (const juce::MemoryBlock& blob)
    {
        test::TreeProcessor target { layout };
        PresetManager restorer (target.state);
        EXPECT_TRUE (restorer.restoreHostState (blob.getData(), static_cast<int> (blob.getSize()), limits, size));
        return target.state.getParameter ("Level")->getValue();
    };

    // On a step: the plain value alone, as every state before.
    level->setValueNotifyingHost (0.5f);
    juce::MemoryBlock onStep;
    sourceManager.writeHostState (onStep);
    ASSERT_NE (entryOf (onStep), nullptr);
    // Nothing is lost by saving the step alone here, so the second attribute is left out.
    EXPECT_FALSE (entryOf (onStep)->hasAttribute (Parameters::hostValueAttribute));
    EXPECT_EQ (restoredValue (onStep), 0.5f);

    // Beside a step: the step is used and saved, the host reads its own value back.
    const auto beside = 0.500004f;
    // 0.500004 is 0.000004 away from the step at 0.5, less than the 0.00001 allowed, so it is used
    // as 0.5.
    level->setValueNotifyingHost (beside);
    EXPECT_EQ (source.state.getRawParameterValue ("Level")->load(), 0.5f) << "used as the step";
    juce::MemoryBlock blob;
    sourceManager.writeHostState (blob);
    const auto entry = entryOf (blob);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (static_cast<float> (entry->getDoubleAttribute ("value")), 0.5f);
    // Compared exactly: the host must get back the very float it set, not one close to it.
    EXPECT_EQ (restoredValue (blob), beside);

    // A host value that does not belong to the plain value beside it, or is no value, is not taken.
    const auto withEntry = [&blob] (const juce::String& value, const juce::String& hostValue)
    {
        // Starts from the good blob and changes just the two attributes of this entry, so the rest
        // of the state stays valid.
        auto xml = test::StateBlob::read (blob);
        auto* child = xml->getChildByAttribute ("id", "Level");
        child->setAttribute ("value", value);
        child->setAttribute (Parameters::hostValueAttribute, hostValue);
        return test::StateBlob::write (*xml);
    };
    // 0.500004 belongs to the step 0.5 and not to 0.8, so the plain value is used.
    EXPECT_FLOAT_EQ (restoredValue (withEntry ("0.8", juce::String (beside))), 0.8f);
    EXPECT_FLOAT_EQ (restoredValue (withEntry ("0.5", "nan")), 0.5f);
    // A host value lies between 0 and 1, so 1.5 can't be one.
    EXPECT_FLOAT_EQ (restoredValue (withEntry ("0.5", "1.5")), 0.5f);
}

// Restores a blob whose root is "Parameters" instead of "Properties". Its values are taken over
// one by one, while the live tree keeps its own type and the parameters the blob does not name.
TEST_F (PresetManagerTest, AStateRootedParametersIsCopiedIntoTheStateWhichKeepsItsType)
{
    // What an older product saves: a "Parameters" tree naming some of the parameters.
    juce::XmlElement older ("Parameters");
    older.setAttribute ("Preset", "Warm");
    older.setAttribute ("Dirty", "1");
    older.setAttribute ("Width", 640);
    older.setAttribute ("Height", 480);
    // Two ids that exist and one that doesn't, which must not find its way into the tree.
    for (const auto& [id, value] : {std::pair{"Gain", "-7.5"}, std::pair{"AutoGain", "1"}, std::pair{"Unknown", "3"}})
    {
        auto* param = older.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    older.createNewChildElement ("PARAM")->setAttribute ("id", "Input"); // no value: kept

    // Differs from the default of 0.5, so the check can tell a kept value from a reset one.
    processor.state.getParameter ("Input")->setValueNotifyingHost (0.8f);
    const auto blob = test::StateBlob::write (older);
    std::optional<EditorSize> size;
    // Empty limits leave the size as it was saved, 640 by 480.
    ASSERT_TRUE (manager.restoreHostState (blob.getData(), static_cast<int> (blob.getSize()), {}, size));

    EXPECT_FLOAT_EQ (gainDb(), -7.5f);
    EXPECT_FLOAT_EQ (processor.state.getRawParameterValue ("AutoGain")->load(), 1.0f);
    EXPECT_FLOAT_EQ (processor.state.getParameter ("Input")->getValue(), 0.8f)
        << "a parameter it does not name keeps its value";
    EXPECT_TRUE (processor.state.state.hasType ("Properties"));
    EXPECT_FALSE (processor.state.state.getChildWithProperty ("id", "Unknown").isValid());
    EXPECT_EQ (processor.state.state.getProperty ("Preset").toString(), "Warm");
    EXPECT_EQ (manager.currentPresetName.toString(), "Warm");
    EXPECT_TRUE (manager.dirty.load());
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (*size, (EditorSize{640, 480}));

    // Saved again it is the state's own form, and comes back as it was.
    juce::MemoryBlock again;
    // The second round shows that the merged state is complete: Input was missing from the first
    // blob, yet its 0.8 comes back in a new processor.
    manager.writeHostState (again);
    const auto xml = test::StateBlob::read (again);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Properties"));

    test::TreeProcessor other{test::makeGainLayout};
    PresetManager restored (other.state);
    ASSERT_TRUE (restored.restoreHostState (again.getData(), static_cast<int> (again.getSize()), {}, size));
    EXPECT_FLOAT_EQ (other.state.getRawParameterValue ("Gain")->load(), -7.5f);
    EXPECT_FLOAT_EQ (other.state.getParameter ("Input")->getValue(), 0.8f);
    EXPECT_TRUE (restored.dirty.load());
}

// Each blob is refused for a reason of its own, and after each one the gain, the dirty flag and
// the editor size must be untouched.
TEST_F (PresetManagerTest, BadHostStateBlobsChangeNothing)
{
    setGainDb (4.5f);
    manager.dirty = true;
    juce::MemoryBlock good;
    manager.writeHostState (good);
    // Moved away from the saved 4.5, so that applying any part of the good state would show.
    setGainDb (-1.0f);

    // Takes the bare XML out of the blob: eight bytes with the magic number and the length come
    // before it, and one closing byte after it.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (good.getData()) + 8, static_cast<int> (good.getSize()) - 9);
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    // Over the limit by 16 bytes, and starting with the complete good state, so its size is the
    // reason it is refused.
    juce::MemoryBlock oversized (static_cast<size_t> (PresetManager::maximumStateBytes) + 16, true);
    oversized.copyFrom (good.getData(), 0, good.getSize());

    // In order: nothing at all, plain text, half a state, a wrong magic number, a length of 100000
    // for 40 characters, a readable document with another root, and one that is too large.
    const std::vector<juce::MemoryBlock> blobs = {
        {},
        juce::MemoryBlock ("garbage!garbage!garbage!", 24),
        truncated,
        test::StateBlob::writeRaw (0x12345678, static_cast<juce::uint32> (text.getNumBytesAsUTF8()), text),
        test::StateBlob::writeRaw (test::StateBlob::magic, 100000, text.substring (0, 40)),
        test::StateBlob::write (juce::XmlElement ("SomethingElse")),
        oversized,
    };

    for (size_t i = 0; i < blobs.size(); ++i)
    {
        std::optional<EditorSize> size;
        EXPECT_FALSE (manager.restoreHostState (blobs[i].getData(), static_cast<int> (blobs[i].getSize()), {}, size)) << i;
        EXPECT_FLOAT_EQ (gainDb(), -1.0f) << i;
        EXPECT_TRUE (manager.dirty.load()) << i;
        EXPECT_FALSE (size.has_value()) << i;
    }
}

// The state carries a gain of 9, and the parameter is set to -1 first, so a refused blob that was
// applied after all would be seen.
TEST_F (PresetManagerTest, StateCutInsideATagOrLongerThanItsBlobIsRefused)
{
    setGainDb (-1.0f);
    const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Properties Preset=\"x\"><PARAM id=\"Gain\" value=\"9.0\"/></Properties>");

    // The last one ends inside the root's tag: the declaration and the space take 39 characters,
    // and the 60th is the x of the title, before its closing quote.
    const std::vector<juce::MemoryBlock> blobs = {
        test::StateBlob::writeRaw (test::StateBlob::magic, 12, "<Properties"),             // the parser would accept it
        test::StateBlob::writeRaw (test::StateBlob::magic, 500, text),                      // length beyond the blob
        test::StateBlob::writeRaw (test::StateBlob::magic, 60, text.substring (0, 60)),     // stops inside the document
    };
    for (size_t i = 0; i < blobs.size(); ++i)
    {
        std::optional<EditorSize> size;
        EXPECT_FALSE (manager.restoreHostState (blobs[i].getData(), static_cast<int> (blobs[i].getSize()), {}, size)) << i;
        EXPECT_FLOAT_EQ (gainDb(), -1.0f) << i;
    }

    // The same text with its true length is accepted, which shows that the blobs above fail
    // because of their lengths and not because of the text.
    const auto good = test::StateBlob::writeRaw (test::StateBlob::magic, static_cast<juce::uint32> (text.getNumBytesAsUTF8()), text);
    std::optional<EditorSize> size;
    EXPECT_TRUE (manager.restoreHostState (good.getData(), static_cast<int> (good.getSize()), {}, size));
    EXPECT_FLOAT_EQ (gainDb(), 9.0f);
}

// Separates the key, which picks the document, from the title, which is shown and stored in the
// tree. The two lists given to the manager are matched by position.
TEST_F (PresetManagerTest, FactoryKeysCanShareATitleAndEachLoadsItsOwnDocument)
{
    // "Warm" and "Default" shown under one title: each key still loads its own file.
    manager.setFactoryPresets ({ "Default", "Warm" }, { "Same", "Same" });
    EXPECT_EQ (manager.getTitleFor ("Warm"), "Same");
    EXPECT_EQ (manager.getTitleFor ("Mine"), "Mine") << "a user name is its own title";
    // Equal titles are not merged, so the titles stay in step with the names.
    EXPECT_EQ (manager.getAllPresetTitles(), juce::StringArray ({ "Same", "Same" }));
    EXPECT_EQ (manager.getAllPresetNames(), juce::StringArray ({ "Default", "Warm" }));

    ASSERT_TRUE (manager.loadPreset ("Warm"));
    EXPECT_FLOAT_EQ (gainDb(), -6.0f);
    // The key is what tells the two presets apart here, since the title in the tree is "Same" for
    // both.
    EXPECT_EQ (manager.currentPresetKey, "Warm");
    EXPECT_EQ (processor.state.state.getProperty ("Preset").toString(), "Same");

    ASSERT_TRUE (manager.loadPreset ("Default"));
    EXPECT_EQ (manager.currentPresetKey, "Default");
    EXPECT_EQ (processor.state.state.getProperty ("Preset").toString(), "Same");

    // Setting plain names also drops the titles given before.
    manager.setFactoryPresetNames ({ "Default", "Warm" });
    EXPECT_EQ (manager.getTitleFor ("Warm"), "Warm") << "plain names are their own titles again";
}

// Records the hooks and the product's own apply function in one list, so their order can be
// compared as a whole. The two counters are followed alongside: one rises for every load, the
// other only for host state restores.
TEST_F (PresetManagerTest, EveryHostStateRestoreCountsAsALoadTheProductsOwnFormToo)
{
    juce::MemoryBlock good;
    // Written before the hooks are set, so the list holds nothing but what the restores add.
    manager.writeHostState (good);
    std::vector<std::string> calls;
    manager.beforeStateRestore = [&] { calls.push_back ("before"); };
    manager.afterStateRestore = [&] { calls.push_back ("after"); };
    const auto apply = [&] (const juce::ValueTree& tree)
    {
        // Notes the flags and the count as they are while the values are being applied, which
        // can't be seen once the call has returned.
        calls.push_back (tree.getType().toString().toStdString() + (manager.loading.load() ? " loading" : " not loading") +
                         (manager.restoring.load() ? " restoring" : "") + ", count " +
                         std::to_string (manager.appliedCount.load()));
    };

    // The framework's own form and a product's own form alike: the loading flag raised, the hooks
    // around the values, the count raised once.
    std::optional<EditorSize> size;
    // This form applies the values itself, so it adds only "before" and "after" to the list.
    ASSERT_TRUE (manager.restoreHostState (good.getData(), static_cast<int> (good.getSize()), {}, size));
    EXPECT_EQ (manager.appliedCount.load(), 1u);
    ASSERT_TRUE (manager.restoreHostState (good.getData(), static_cast<int> (good.getSize()), apply));
    EXPECT_EQ (manager.appliedCount.load(), 2u);
    EXPECT_FALSE (manager.loading.load());
    // The count still reads 1 during the second restore: it rises to 2 only after the values have
    // been applied.
    const std::vector<std::string> expected{"before", "after", "before",
                                            processor.state.state.getType().toString().toStdString() +
                                                " loading restoring, count 1",
                                            "after"};
    EXPECT_EQ (calls, expected);
    EXPECT_EQ (manager.restoredCount.load(), 2u);
    EXPECT_FALSE (manager.restoring.load());

    // A preset load is a load, not a restore: the links still follow it.
    ASSERT_TRUE (manager.loadPreset ("Default"));
    EXPECT_EQ (manager.appliedCount.load(), 3u);
    EXPECT_EQ (manager.restoredCount.load(), 2u);
    calls.clear();

    // A blob that is no state applies nothing and counts nothing.
    calls.clear();
    const auto garbage = juce::MemoryBlock ("garbage!garbage!garbage!", 24);
    EXPECT_FALSE (manager.restoreHostState (garbage.getData(), static_cast<int> (garbage.getSize()), apply));
    // No data at all is refused in the same way as unreadable data, before any hook is called.
    EXPECT_FALSE (manager.restoreHostState (nullptr, 0, apply));
    EXPECT_TRUE (calls.empty());
    EXPECT_EQ (manager.appliedCount.load(), 3u);
    EXPECT_EQ (manager.restoredCount.load(), 2u);
}
