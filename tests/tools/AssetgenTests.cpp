/*
 * Runs the asset generator as a separate program on small manifests and checks its exit code, its
 * output text and the files it writes. The fixture gives each test its own output folder and
 * manifest path, and generate() writes the manifest and starts the program. The panel tests start
 * it directly instead, because they pass a panel table as a third argument. Pictures are checked
 * by reading the frame index hidden in their pixels and by comparing brightness, sounds by opening
 * them as WAV files.
 */
#include "framework/ui/kit/PanelLayout.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <unistd.h>

using namespace orvane::test;

namespace
{
struct GeneratedAssets : testing::Test
{
    // CTest runs the cases as parallel processes: each gets a folder of its own.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("assets-" + juce::String (static_cast<int> (::getpid())) + "-"
                                           + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    // Declared after folder because its name is built from it. It lies beside the folder, so
    // deleting the generated output leaves the manifest alone.
    juce::File manifest = folder.getSiblingFile (folder.getFileName() + ".txt");

    // Runs even when an ASSERT ends a test early, so these two paths need no cleanup in the tests.
    ~GeneratedAssets() override
    {
        folder.deleteRecursively();
        manifest.deleteFile();
    }

    // Returns the program's exit code and leaves its text in output. The folder isn't created
    // here, so the program starts without one.
    int generate (const juce::String& text, juce::String& output)
    {
        manifest.replaceWithText (text);
        return runProgram (assetGeneratorExecutable(), { manifest.getFullPathName(), folder.getFullPathName() }, output);
    }
};

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes over the stream, hence release(); the true makes JUCE delete the stream if
    // it can't be read as WAV, and the result is then null.
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace

TEST_F (GeneratedAssets, FilmStripFramesCarryTheirIndexInvisiblyAtTheirCentre)
{
    juce::String output;
    ASSERT_EQ (generate ("# a knob\nstrip | knob strip.png | 40 | 30 | 300 | vertical\n"
                         "strip | wide.png | 20 | 20 | 5 | horizontal | knob\n"
                         "strip | lamp.png | 30 | 30 | 2 | vertical | lamp | on, off\n"
                         "strip | reel.png | 40 | 40 | 8 | vertical | reel-dark\n"
                         "strip | dial.png | 80 | 40 | 9 | vertical | meter\n", output), 0) << output;

    const auto strip = juce::ImageFileFormat::loadFrom (folder.getChildFile ("knob strip.png"));
    ASSERT_EQ (strip.getWidth(), 40);
    ASSERT_EQ (strip.getHeight(), 30 * 300);
    // The chosen frames reach all three colour channels of the marker: 127 is 0x07F, so red
    // carries 15 and green 7; 256 is 0x100, the first to need blue; 299 is 0x12B, giving 11, 2 and
    // 1.
    for (const int frame : { 0, 1, 127, 256, 299 })
    {
        EXPECT_EQ (frameMarkerAt (strip, 20, frame * 30 + 15), frame);
        EXPECT_EQ (strip.getPixelAt (1, frame * 30 + 1).getAlpha(), 0) << "nothing in the corners";
    }

    const auto wide = juce::ImageFileFormat::loadFrom (folder.getChildFile ("wide.png"));
    EXPECT_EQ (wide.getWidth(), 100);
    // Horizontal frames advance in x: frame 3 starts at 60, so its centre is at 70.
    EXPECT_EQ (frameMarkerAt (wide, 3 * 20 + 10, 10), 3);

    // The pointer turns with the frame: the bright pixels left of the middle in the first frame,
    // right of it in the last.
    const auto brightSide = [&strip] (int frame)
    {
        // Only the rows of the given frame are counted, split at x 20, the middle of its 40
        // pixels. A negative result means more bright pixels on the left.
        int left = 0, right = 0;
        for (int y = frame * 30; y < frame * 30 + 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (strip.getPixelAt (x, y).getBrightness() > 0.85f)
                    (x < 20 ? left : right) += 1;
        return right - left;
    };
    EXPECT_LT (brightSide (0), 0);
    EXPECT_GT (brightSide (299), 0);

    const auto lamp = juce::ImageFileFormat::loadFrom (folder.getChildFile ("lamp.png"));
    EXPECT_EQ (frameMarkerAt (lamp, 15, 15), 0);
    EXPECT_EQ (frameMarkerAt (lamp, 15, 45), 1);
    // Frame 0 is named "on" here, the reverse of an unnamed switch, so the names must decide which
    // frame is lit. Both samples lie 12 pixels down their own frame.
    EXPECT_GT (lamp.getPixelAt (15, 12).getBrightness(), lamp.getPixelAt (15, 42).getBrightness() + 0.3f)
        << "the frame named \"on\" is lit";

    const auto reel = juce::ImageFileFormat::loadFrom (folder.getChildFile ("reel.png"));
    EXPECT_EQ (frameMarkerAt (reel, 20, 5 * 40 + 20), 5);
}

TEST_F (GeneratedAssets, ThePanelShowsTheTablesNamesAndTitle)
{
    const auto table = folder.getSiblingFile (folder.getFileName() + "-panel.txt");
    // Draws the same panel with the options added to both table lines. Each call overwrites
    // background.png, so the picture is loaded before the next one. In the second call the knob
    // line holds both label=below and label=none, and the later one has to win.
    const auto render = [&] (const juce::String& options)
    {
        table.replaceWithText ("title | Title | PRODUCT | 50 | 0 | 100 | 30 | colour=FF1C7882" + options + "\n"
                               "knob | Drive | DRIVE | 70 | 60 | 60 | 60 | label=below" + options + "\n");
        folder.createDirectory();
        manifest.replaceWithText ("image | background.png | 200 | 150 | panel\n");
        juce::String output;
        EXPECT_EQ (runProgram (assetGeneratorExecutable(),
                               {manifest.getFullPathName(), folder.getFullPathName(), table.getFullPathName()}, output),
                   0)
            << output;
        return juce::ImageFileFormat::loadFrom (folder.getChildFile ("background.png"));
    };
    const auto named = render ({});
    const auto plain = render (" | label=none");
    // The fixture doesn't know this file, so it is removed before the first ASSERT can leave the
    // test.
    table.deleteFile();
    ASSERT_EQ (named.getWidth(), 200);

    // Counts the pixels in an area whose brightness differs by more than 0.15 between the two
    // pictures; each comparison adds 0 or 1.
    const auto changed = [&] (juce::Rectangle<int> area)
    {
        int pixels = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                pixels += std::abs (named.getPixelAt (x, y).getBrightness() - plain.getPixelAt (x, y).getBrightness()) > 0.15f;
        return pixels;
    };
    // The knob covers y 60 to 119, so this strip from y 122 lies just under it.
    EXPECT_GT (changed ({60, 122, 80, 16}), 60) << "DRIVE below the knob";
    EXPECT_GT (changed ({50, 0, 100, 30}), 100) << "the title";
    EXPECT_EQ (changed ({0, 60, 60, 60}), 0) << "nothing else changes";
    EXPECT_EQ (named.getPixelAt (100, 140), plain.getPixelAt (100, 140));
}

TEST_F (GeneratedAssets, BadPanelTablesAreRefused)
{
    const auto table = folder.getSiblingFile (folder.getFileName() + "-panel.txt");
    // In order: a missing height, a face of two numbers instead of four, an unknown kind, a name
    // used twice, a colour that isn't hexadecimal and an unknown shape.
    for (const auto* text : {"knob | Drive | DRIVE | 1 | 2 | 3\n", "knob | Drive | DRIVE | 1 | 2 | 3 | 4 | face=1 2\n",
                             "dial | Drive | DRIVE | 1 | 2 | 3 | 4\n", "knob | A | A | 1 | 2 | 3 | 4\nknob | A | B | 1 | 2 | 3 | 4\n",
                             "knob | A | A | 1 | 2 | 3 | 4 | colour=red\n", "knob | A | A | 1 | 2 | 3 | 4 | shape=round\n"})
    {
        table.replaceWithText (text);
        manifest.replaceWithText ("image | background.png | 20 | 20 | panel\n");
        juce::String output;
        EXPECT_EQ (runProgram (assetGeneratorExecutable(),
                               {manifest.getFullPathName(), folder.getFullPathName(), table.getFullPathName()}, output),
                   3)
            << text;
        EXPECT_TRUE (output.contains ("line")) << output;
    }
    table.deleteFile();

    juce::StringArray errors;
    const auto layout = orvane::PanelLayout::parse ("# comment\nslider | In | IN | -17 | 188 | 113 | 221 | face=1 2 3 4 | label=above\n", errors);
    ASSERT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
    ASSERT_NE (layout.find ("In"), nullptr);
    EXPECT_EQ (layout.bounds ("In"), juce::Rectangle<int> (-17, 188, 113, 221));
    EXPECT_EQ (layout.find ("In")->face, juce::Rectangle<int> (1, 2, 3, 4));
    // The line names no marks, so "ladder" is what a slider gets by default.
    EXPECT_EQ (layout.find ("In")->marks, "ladder");
    EXPECT_EQ (layout.find ("In")->labelArea.getBottom(), 0) << "above the face";
    EXPECT_EQ (layout.find ("Out"), nullptr);
}

TEST_F (GeneratedAssets, ImagesFontsAndAudioHaveTheStatedFormats)
{
    juce::String output;
    ASSERT_EQ (generate ("image | background.png | 500 | 650\n"
                         "font | Baumans-Regular.ttf\n"
                         "wav | Cab IR.wav | 2 | 48000 | 24 | 0.5 | ir\n"
                         "wav | hiss.wav | 1 | 44100 | 16 | 2 | noise\n"
                         "text | committed.mmp\n", output), 0) << output;

    const auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile ("background.png"));
    EXPECT_EQ (image.getWidth(), 500);
    EXPECT_EQ (image.getHeight(), 650);

    EXPECT_GT (folder.getChildFile ("Baumans-Regular.ttf").getSize(), 10000);
    EXPECT_FALSE (folder.getChildFile ("committed.mmp").exists()); // committed files aren't generated

    auto ir = openWav (folder.getChildFile ("Cab IR.wav"));
    ASSERT_NE (ir, nullptr);
    EXPECT_EQ (ir->numChannels, 2u);
    EXPECT_EQ (ir->sampleRate, 48000.0);
    EXPECT_EQ (ir->bitsPerSample, 24u);
    // 0.5 seconds at 48000 Hz. It is an ASSERT because the read below relies on this length.
    ASSERT_EQ (ir->lengthInSamples, 24000);

    juce::AudioBuffer<float> audio (2, 24000);
    ir->read (&audio, 0, 24000, 0, true, true);
    // Compares the peaks of the first and last tenth of the left channel, 2400 samples or 50 ms
    // each.
    const auto head = audio.getMagnitude (0, 0, 2400);
    const auto tail = audio.getMagnitude (0, 21600, 2400);
    EXPECT_GT (head, 10.0f * tail) << "decays";
    EXPECT_GT (tail, 0.0f) << "not silent at its end";

    auto hiss = openWav (folder.getChildFile ("hiss.wav"));
    ASSERT_NE (hiss, nullptr);
    EXPECT_EQ (hiss->numChannels, 1u);
    EXPECT_EQ (hiss->bitsPerSample, 16u);
    // 2 seconds at 44100 Hz.
    EXPECT_EQ (hiss->lengthInSamples, 88200);
}

TEST_F (GeneratedAssets, IsDeterministic)
{
    juce::String output;
    const auto text = "strip | k.png | 16 | 16 | 10 | vertical\nwav | n.wav | 2 | 48000 | 16 | 0.1 | noise\n";
    ASSERT_EQ (generate (text, output), 0);
    const auto first = folder.getChildFile ("n.wav").loadFileAsString().hashCode64() ^ folder.getChildFile ("k.png").getSize();
    // Taken after the first result is stored; without it the second run could pass on files left
    // by the first.
    folder.deleteRecursively();
    ASSERT_EQ (generate (text, output), 0);
    EXPECT_EQ (folder.getChildFile ("n.wav").loadFileAsString().hashCode64() ^ folder.getChildFile ("k.png").getSize(), first);
}

TEST_F (GeneratedAssets, RefusesBadLinesAndPaths)
{
    // The second to fourth lines already fail in parseManifest. The first and last have a known
    // kind and enough fields, so the zero width and the 12 bits must be refused after parsing.
    const char* bad[] = {
        "image | picture.png | 0 | 10\n",
        "strip | s.png | 10 | 10\n",
        "image | ../escape.png | 10 | 10\n",
        "sprite | s.png | 1 | 1\n",
        "wav | w.wav | 2 | 48000 | 12 | 1 | ir\n",
    };
    for (const auto* text : bad)
    {
        juce::String output;
        EXPECT_NE (generate (text, output), 0) << text;
        EXPECT_TRUE (output.contains ("error")) << text;
    }
    // This is where "../escape.png" would land when resolved from the output folder.
    EXPECT_FALSE (folder.getSiblingFile ("escape.png").exists());
}
