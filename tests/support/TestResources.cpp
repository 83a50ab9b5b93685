/*
 * Lets tests register resources at run time and examine the files they produce. Images and fonts
 * are turned into bytes and pass through addTestResource, which first puts them in one
 * process-wide store and then gives the index a pointer into it. The snapshot writer and the RIFF
 * reader stand apart and share no state.
 */
#include "tests/support/TestResources.h"

#include "framework/core/ResourceIndex.h"

#include <deque>

namespace orvane::test
{
namespace
{
// A deque growing at its end leaves its elements in place, so pointers already registered stay
// valid.
std::deque<juce::MemoryBlock>& resourceStore()
{
    static std::deque<juce::MemoryBlock> store;
    return store;
}
} // namespace

void addTestResource (const juce::String& fileName, juce::MemoryBlock bytes)
{
    auto& stored = resourceStore().emplace_back (std::move (bytes));
    BinaryDataWrapper::getInstance()->addEntry ({fileName.replaceCharacters (".- ", "___"), fileName,
                                                 static_cast<const char*> (stored.getData()),
                                                 static_cast<int> (stored.getSize())});
}

void addTestImage (const juce::String& fileName, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    addTestResource (fileName, out.getMemoryBlock());
}

void addTestFont (const juce::String& fileName)
{
    juce::MemoryBlock font;
    // Without the font nothing is registered, and the caller gets no sign of it.
    if (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").loadFileAsData (font))
        addTestResource (fileName, std::move (font));
}

juce::File writeTestSnapshot (const juce::Image& image, const juce::String& folderName, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile (folderName);
    folder.createDirectory();

    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so the old image must go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
juce::StringArray riffChunkIds (const void* data, int size)
{
    juce::StringArray ids;
    const auto* bytes = static_cast<const char*> (data);
    // Chunks start after the 12-byte RIFF header; null data or a short size gives an empty list.
    for (size_t position = 12; bytes != nullptr && position + 8 <= static_cast<size_t> (juce::jmax (0, size));)
    {
        ids.add (juce::String (bytes + position, 4));
        const auto chunkSize = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + position + 4));
        // Chunks are padded to even length: 3 bytes at position 12 put the next at 24.
        position += 8 + chunkSize + (chunkSize & 1);
    }
    return ids;
}
} // namespace orvane::test
