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
    juce::File manifest = folder.getSiblingFile (folder.getFileName() + ".txt");

    ~GeneratedAssets() override
    {
        folder.deleteRecursively();
        manifest.deleteFile();
    }

    int generate (const juce::String& text, juce::String& output)
    {
        manifest.replaceWithText (text);
        return runProgram (assetGeneratorExecutable(), { manifest.getFullPathName(), folder.getFullPathName() }, output);
    }
};

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace

TEST_F (GeneratedAssets, FilmStripFramesCarryTheirIndex)
{
    juce::String output;
    ASSERT_EQ (generate ("# a knob\nstrip | knob strip.png | 40 | 30 | 300 | vertical\n"
                         "strip | wide.png | 20 | 20 | 5 | horizontal\n", output), 0) << output;

    const auto strip = juce::ImageFileFormat::loadFrom (folder.getChildFile ("knob strip.png"));
    ASSERT_EQ (strip.getWidth(), 40);
    ASSERT_EQ (strip.getHeight(), 30 * 300);
    for (const int frame : { 0, 1, 127, 256, 299 })
    {
        const auto marker = strip.getPixelAt (1, frame * 30 + 1);
        EXPECT_EQ (marker.getRed() + 256 * marker.getGreen(), frame);
        EXPECT_EQ (marker.getBlue(), 255);
    }

    const auto wide = juce::ImageFileFormat::loadFrom (folder.getChildFile ("wide.png"));
    EXPECT_EQ (wide.getWidth(), 100);
    EXPECT_EQ (wide.getPixelAt (3 * 20 + 2, 2).getRed(), 3);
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
    ASSERT_EQ (ir->lengthInSamples, 24000);

    juce::AudioBuffer<float> audio (2, 24000);
    ir->read (&audio, 0, 24000, 0, true, true);
    const auto head = audio.getMagnitude (0, 0, 2400);
    const auto tail = audio.getMagnitude (0, 21600, 2400);
    EXPECT_GT (head, 10.0f * tail) << "decays";
    EXPECT_GT (tail, 0.0f) << "not silent at its end";

    auto hiss = openWav (folder.getChildFile ("hiss.wav"));
    ASSERT_NE (hiss, nullptr);
    EXPECT_EQ (hiss->numChannels, 1u);
    EXPECT_EQ (hiss->bitsPerSample, 16u);
    EXPECT_EQ (hiss->lengthInSamples, 88200);
}

TEST_F (GeneratedAssets, IsDeterministic)
{
    juce::String output;
    const auto text = "strip | k.png | 16 | 16 | 10 | vertical\nwav | n.wav | 2 | 48000 | 16 | 0.1 | noise\n";
    ASSERT_EQ (generate (text, output), 0);
    const auto first = folder.getChildFile ("n.wav").loadFileAsString().hashCode64() ^ folder.getChildFile ("k.png").getSize();
    folder.deleteRecursively();
    ASSERT_EQ (generate (text, output), 0);
    EXPECT_EQ (folder.getChildFile ("n.wav").loadFileAsString().hashCode64() ^ folder.getChildFile ("k.png").getSize(), first);
}

TEST_F (GeneratedAssets, RefusesBadLinesAndPaths)
{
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
    EXPECT_FALSE (folder.getSiblingFile ("escape.png").exists());
}
