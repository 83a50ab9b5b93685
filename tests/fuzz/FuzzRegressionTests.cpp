#include "fuzz/FuzzEntries.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using Entry = std::function<void (const std::uint8_t*, std::size_t)>;

/** A folder named in the file written beside this executable: line 0 the kept inputs, line 1 the
    products' folder. */
juce::File inputFolder (int line)
{
    const auto list = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName() + ".inputs";
    return juce::File (juce::StringArray::fromLines (juce::File (list).loadFileAsString())[line]);
}

/** Runs each file through the entry (an entry aborts on a fault; the name printed first says which
    input it was). Returns how many ran. */
int runEach (const juce::Array<juce::File>& files, const Entry& entry)
{
    for (const auto& file : files)
    {
        std::printf ("input: %s\n", file.getFullPathName().toRawUTF8());
        std::fflush (stdout);
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        entry (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    }
    return files.size();
}

int runKept (const juce::String& target, const Entry& entry)
{
    const auto folder = inputFolder (0).getChildFile (target);
    EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return f.getFileName().startsWithChar ('.'); });
    files.sort();
    return runEach (files, entry);
}

juce::Array<juce::File> productFiles (const juce::String& pattern)
{
    auto files = inputFolder (1).findChildFiles (juce::File::findFiles, true, pattern);
    files.sort();
    return files;
}
} // namespace

// Inputs the fuzzers found (each once a crash, a hang or a sanitizer report) run through the same
// entries as in the fuzz build; each must now be handled.
TEST (FuzzRegressions, KeptStateBlobsAreHandled) { runKept ("state_blob", orvane::fuzz::restoreHostState); }
TEST (FuzzRegressions, KeptUserPresetsAreHandled) { runKept ("user_preset", orvane::fuzz::loadUserPreset); }
TEST (FuzzRegressions, KeptChainDocumentsAreHandled)
{
    runKept ("chain_document", orvane::fuzz::buildChainDocument);
    runKept ("chain_mutation", orvane::fuzz::buildChainDocument);
}
TEST (FuzzRegressions, KeptImpulseResponsesAreHandled)
{
    runKept ("impulse_response", orvane::fuzz::decodeImpulseResponse);
}
TEST (FuzzRegressions, KeptEqDocumentsAreHandled) { runKept ("eq_preset", orvane::fuzz::loadEqDocument); }

// The seeds the fuzzers start from go through the entries cleanly.
TEST (FuzzSeeds, EveryProductsPresetsAndChainDefinitionsRunThroughTheEntries)
{
    EXPECT_GT (runEach (productFiles ("*.preset"), orvane::fuzz::loadUserPreset), 10);
    EXPECT_GE (runEach (productFiles ("*.mmp"), orvane::fuzz::buildChainDocument), 3);
}

TEST (FuzzSeeds, TheChainMutatorKeepsDocumentsParseableWithinTheSizeLimit)
{
    const auto chains = productFiles ("*.mmp");
    ASSERT_FALSE (chains.isEmpty());
    juce::MemoryBlock document;
    chains[0].loadFileAsData (document);

    int changed = 0;
    for (unsigned int seed = 0; seed < 40; ++seed)
    {
        juce::HeapBlock<std::uint8_t> data (document.getSize() * 2);
        std::memcpy (data.get(), document.getData(), document.getSize());
        const auto size = orvane::fuzz::mutateChainDocument (data.get(), document.getSize(), document.getSize() * 2, seed);
        ASSERT_LE (size, document.getSize() * 2);
        const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data.get()), static_cast<int> (size));
        EXPECT_NE (juce::parseXML (text), nullptr) << seed;
        changed += text != document.toString() ? 1 : 0;
        orvane::fuzz::buildChainDocument (data.get(), size);
    }
    EXPECT_GT (changed, 30);

    // Bytes that are no document start from the product's own chain definition.
    std::vector<std::uint8_t> junk (document.getSize() * 2, 'x');
    const auto size = orvane::fuzz::mutateChainDocument (junk.data(), 1, junk.size(), 7);
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (junk.data()), static_cast<int> (size));
    EXPECT_NE (juce::parseXML (text), nullptr);
}
