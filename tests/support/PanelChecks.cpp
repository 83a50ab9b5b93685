/*
 * Judges a panel by the pixels it draws, comparing snapshots that differ in one thing. For the
 * names, the editor is drawn with its real background and again with one generated without names,
 * so what differs inside a label's area is its text. For the readouts, the panel is drawn at full
 * and at zero level. The name check swaps the caller's background image for the second drawing and
 * then puts it back.
 */
#include "tests/support/PanelChecks.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvane::test
{
// Reads a 12-bit number from the low four bits of each channel, red lowest: low bits of 5, 2 and 1
// give 5 + 2 * 16 + 1 * 256 = 293.
int frameMarkerAt (const juce::Image& snapshot, int x, int y)
{
    const auto colour = snapshot.getPixelAt (x, y);
    return (colour.getRed() & 15) | ((colour.getGreen() & 15) << 4) | ((colour.getBlue() & 15) << 8);
}

juce::Image writeEditorSnapshot (juce::Component& editor, const juce::String& fileName)
{
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (fileName);
    // A FileOutputStream opens an existing file at its end, so without this the new picture would
    // be appended to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (snapshot, out)) << fileName;
    return snapshot;
}

namespace
{
/** The background generated from the table with every name and the title left out. */
juce::Image backgroundWithoutNames (const char* panelTable, int width, int height, juce::Rectangle<int> design)
{
    // The process id and a random number keep test processes running side by side out of each
    // other's folder.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("panel-" + juce::String (static_cast<int> (::getpid())) + "-" +
                                           juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    folder.createDirectory();
    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (panelTable));
    // The trailing comment is cut off first, since an option appended after a "#" would be part of
    // the comment. Blank and comment-only lines stay as they are.
    for (auto& line : lines)
        if (line.upToFirstOccurrenceOf ("#", false, false).trim().isNotEmpty())
            line = line.upToFirstOccurrenceOf ("#", false, false) + " | label=none";
    folder.getChildFile ("panel.txt").replaceWithText (lines.joinIntoString ("\n"));
    // The design size is written only when the picture has another one: a 1600 by 800 picture for
    // an 800 by 400 editor ends in "panel | design=800 400".
    folder.getChildFile ("resources.txt")
        .replaceWithText ("image | background.png | " + juce::String (width) + " | " + juce::String (height) +
                          " | panel" +
                          (design.getWidth() != width || design.getHeight() != height
                               ? " | design=" + juce::String (design.getWidth()) + " " + juce::String (design.getHeight())
                               : juce::String()) +
                          "\n");

    juce::String output;
    const auto code = runProgram (assetGeneratorExecutable(),
                                  {folder.getChildFile ("resources.txt").getFullPathName(), folder.getFullPathName(),
                                   folder.getChildFile ("panel.txt").getFullPathName()},
                                  output);
    EXPECT_EQ (code, 0) << output;
    // Must be read before the folder goes. If the generator wrote nothing, the image is invalid,
    // which the caller asserts on.
    auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile ("background.png"));
    folder.deleteRecursively();
    return image;
}

// Weighted sum from 0 to 255, so the difference of 40 asked for below is about a sixth of the full
// range.
float brightness (juce::Colour c)
{
    return 0.3f * c.getRed() + 0.59f * c.getGreen() + 0.11f * c.getBlue();
}
} // namespace

void expectPanelShowsItsNames (juce::Component& editor, juce::Image& background, const char* panelTable,
                               juce::Colour accent, const juce::StringArray& unnamed)
{
    juce::StringArray errors;
    const auto layout = PanelLayout::parse (juce::String::fromUTF8 (panelTable), errors);
    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");

    const auto labelled = editor.createComponentSnapshot (editor.getLocalBounds());
    // The picture may be larger than the design size (a "panel | design=W H" one), and is then
    // generated at its own size.
    ASSERT_TRUE (background.isValid());
    // The shapes are compared by cross-multiplying, with 2 % allowed. For an 800 by 400 editor, a
    // 1600 by 810 picture differs by 8000 against a limit of 12800 and passes; 1600 by 820 differs
    // by 16000 and fails.
    ASSERT_TRUE (background.getWidth() >= editor.getWidth() && background.getHeight() >= editor.getHeight()
                 && std::abs (background.getWidth() * editor.getHeight() - background.getHeight() * editor.getWidth())
                        <= background.getWidth() * editor.getHeight() / 50)
        << "the editor is at its design size, the picture at it or a larger one of its shape";
    const auto plain = backgroundWithoutNames (panelTable, background.getWidth(), background.getHeight(), editor.getLocalBounds());
    ASSERT_TRUE (plain.isValid());
    // An Image is a handle to shared pixels, so this keeps the original alive while the variable
    // points to the plain one. The editor must draw from this very variable, or both snapshots
    // come out alike and every name counts as covered. No assertion stands between the swap and
    // the restore, so an early return can't leave the plain picture behind.
    const auto saved = background;
    background = plain;
    const auto unlabelled = editor.createComponentSnapshot (editor.getLocalBounds());
    background = saved;
    // The two pictures at the editor's size, where the names are looked for.
    const auto atDesignSize = [&editor] (const juce::Image& picture)
    {
        return picture.getBounds() == editor.getLocalBounds()
                   ? picture
                   : picture.rescaled (editor.getWidth(), editor.getHeight(), juce::Graphics::highResamplingQuality);
    };
    const auto savedAtDesignSize = atDesignSize (saved), plainAtDesignSize = atDesignSize (plain);

    int names = 0;
    for (const auto& c : layout.controls)
    {
        if (c.label.isEmpty() || unnamed.contains (c.key))
            continue;
        ++names;
        EXPECT_GE (c.textHeight, 12.0f) << c.key << ": readable at half size";
        const auto area = c.labelArea.getIntersection (labelled.getBounds());
        EXPECT_TRUE (area == c.labelArea) << c.key << ": the name lies on the panel, " << c.labelArea.toString();

        // The name's pixels are where the two backgrounds differ; they must still differ on the
        // editor, or a control covers the name.
        int textPixels = 0, shownPixels = 0, accentPixels = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto shown = labelled.getPixelAt (x, y);
                // Counted ahead of the text test, over the whole area; only the title's check uses
                // the result.
                if (std::abs (shown.getRed() - accent.getRed()) < 8 &&
                    std::abs (shown.getGreen() - accent.getGreen()) < 8 &&
                    std::abs (shown.getBlue() - accent.getBlue()) < 8)
                    ++accentPixels;
                // Faint edge pixels of the letters stay below the threshold and are not asked for.
                if (std::abs (brightness (savedAtDesignSize.getPixelAt (x, y)) - brightness (plainAtDesignSize.getPixelAt (x, y))) <= 40.0f)
                    continue;
                ++textPixels;
                // Where an opaque control lies over the name, both snapshots show the control and
                // the difference vanishes.
                if (std::abs (brightness (shown) - brightness (unlabelled.getPixelAt (x, y))) > 40.0f)
                    ++shownPixels;
            }
        // A letter of 12 pixels covers at least a dozen pixels clearly.
        EXPECT_GE (textPixels, 12 * c.label.removeCharacters (" ").length())
            << c.key << " (\"" << c.label << "\") shows no text in " << c.labelArea.toString();
        // A picture larger than the editor is scaled by the editor in its own way (stretched, or
        // scaled to cover); the letters' edges may then land a fraction of a pixel apart from the
        // rescaled copy compared here.
        const auto shownShare = saved.getBounds() == editor.getLocalBounds() ? 19 : 18;
        // The division rounds down: of 205 text pixels, 194 must show at 19 twentieths and 184 at
        // 18.
        EXPECT_GE (shownPixels, textPixels * shownShare / 20) << c.key << " (\"" << c.label << "\") is covered";
        if (c.kind == "title")
        {
            EXPECT_EQ (c.colour, accent) << "the title is drawn in the product's accent colour";
            EXPECT_GE (accentPixels, 20 * c.label.length()) << "title";
        }
    }
    // Without this, a table whose names are all skipped would pass with nothing checked.
    EXPECT_GT (names, 0);
}

void expectReadoutsInTheirTopBand (OrvaneMainPanel& panel, std::atomic<float>& inputLevel,
                                   std::atomic<float>& outputLevel)
{
    const std::pair<const char*, std::pair<std::atomic<float>*, juce::Rectangle<int>>> readouts[] = {
        {"input", {&inputLevel, panel.inputReadoutArea}}, {"output", {&outputLevel, panel.outputReadoutArea}}};
    for (const auto& [name, readout] : readouts)
    {
        const auto& [level, area] = readout;
        ASSERT_FALSE (area.isEmpty()) << name;
        // The atomics must be the ones the panel draws from. Each is left at 0 afterwards,
        // whatever it held before.
        level->store (1.0f);
        const auto shown = panel.createComponentSnapshot (area);
        level->store (0.0f);
        const auto silent = panel.createComponentSnapshot (area);

        // Rows count from the area's top, as the snapshot covers just the area. In one 60 pixels
        // high, a change in row 25 or below is outside; one of 20 pixels or less is all band.
        const auto band = std::min (area.getHeight(), 25);
        int differing = 0, outsideBand = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                if (shown.getPixelAt (x, y) != silent.getPixelAt (x, y))
                {
                    ++differing;
                    outsideBand += y >= band ? 1 : 0;
                }
        EXPECT_GT (differing, 20) << "the " << name << " readout is drawn in " << area.toString();
        EXPECT_EQ (outsideBand, 0) << "the " << name << " readout lies in the top " << band << " pixels of "
                                   << area.toString();
    }
}
} // namespace orvane::test
