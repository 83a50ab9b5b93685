/*
 * Checks the resource index, the image lookup built on it, the gain and percent texts, the checks
 * on UTF-8 and XML from outside, and the shared settings object. The index tests ask for the index
 * through getInstance() and never empty it, so they measure sizes against a count taken before
 * they add anything and use file names of their own. Text and XML tests are tables of inputs with
 * the exact result expected. The settings tests follow the lifetime of the shared object first,
 * then the folder it makes once it has been initialised.
 */
#include "CoreTestSupport.h"

#include "framework/core/AppSettings.h"
#include "framework/core/ResourceIndex.h"
#include "framework/core/TextHelpers.h"

#include <cstring>

#include <gtest/gtest.h>

using namespace orvane;

TEST (ResourceIndex, FindsTheFirstEntryByExactOriginalFileName)
{
    test::registerTestResources();
    auto* index = BinaryDataWrapper::getInstance();
    ASSERT_NE (index, nullptr);

    EXPECT_TRUE (index->find ("Default.preset").isValid());
    EXPECT_TRUE (index->find ("Default.preset").asText().contains ("Preset=\"Default\""));
    EXPECT_FALSE (index->find ("default.preset").isValid()) << "lookups are case-sensitive";
    EXPECT_TRUE (index->findIgnoringCase ("default.PRESET").isValid());
    EXPECT_FALSE (index->find ("Default_preset").isValid()) << "the resource name is never looked up";

    // A miss is an ordinary result and not an error: the entry comes back with null data and size
    // 0, and isValid() is false for it.
    const auto missing = index->find ("Nothing.png");
    EXPECT_EQ (missing.data, nullptr);
    EXPECT_EQ (missing.size, 0);
}

TEST (ResourceIndex, ASecondRegistrationKeepsTheFirstEntryInFront)
{
    // Static, so that a pointer the index keeps to this text still holds after the test returns.
    static const char first[] = "first";
    static const char second[] = "second";
    auto* index = BinaryDataWrapper::getInstance();
    const auto before = index->size();

    // The sizes count the letters alone, 5 and 6, without the terminating zero, so asText() gives
    // exactly "first".
    index->addEntry ({ "Twice_txt", "Twice.txt", first, 5 });
    index->addEntry ({ "Twice_txt", "Twice.txt", second, 6 });

    // A duplicate is neither refused nor merged: both entries count towards the size, but a search
    // by file name stops at the earlier one.
    EXPECT_EQ (index->size(), before + 2);
    EXPECT_EQ (index->find ("Twice.txt").asText(), "first");
}

TEST (ResourceIndex, RegistersABinaryDataNamespaceInItsOrder)
{
    // The two lists are parallel: the name at a position belongs to the file name at the same
    // position, so A_bin is the data of NamespaceA.bin.
    static const char* const names[] = { "A_bin", "B_bin" };
    static const char* const files[] = { "NamespaceA.bin", "NamespaceB.bin" };
    static const char dataA[] = "aa";
    static const char dataB[] = "bbb";
    struct Lookup
    {
        // Has the shape of the lookup JUCE generates for binary data: the size goes out through
        // the reference, and an unknown name gives null with size 0.
        static const char* get (const char* name, int& size)
        {
            if (juce::String (name) == "A_bin") { size = 2; return dataA; }
            if (juce::String (name) == "B_bin") { size = 3; return dataB; }
            size = 0;
            return nullptr;
        }
    };

    auto* index = BinaryDataWrapper::getInstance();
    const auto before = index->size();
    index->addBinaryData (names, files, 2, &Lookup::get);

    const auto entries = index->getEntries();
    ASSERT_EQ (static_cast<int> (entries.size()), before + 2);
    // New entries go to the end in list order, so the old size is the position of the first of
    // them.
    EXPECT_EQ (entries[(size_t) before].originalFileName, "NamespaceA.bin");
    EXPECT_EQ (entries[(size_t) before + 1].resourceName, "B_bin");
    EXPECT_EQ (index->find ("NamespaceB.bin").size, 3);

    // Every instance of a product registers its namespace: the index takes it once.
    index->addBinaryData (names, files, 2, &Lookup::get);
    EXPECT_EQ (index->size(), before + 2);
    // The function is the same as before, but the lists are others, so this counts as a new
    // registration. B_bin is then listed a second time under another file name: 2 entries from the
    // first call and 1 from this one make before + 3.
    static const char* const otherNames[] = { "B_bin" };
    static const char* const otherFiles[] = { "NamespaceC.bin" };
    index->addBinaryData (otherNames, otherFiles, 1, &Lookup::get);
    EXPECT_EQ (index->size(), before + 3) << "another namespace with the same lookup is another list";
    EXPECT_EQ (index->find ("NamespaceC.bin").size, 3);
}

TEST (ResourceIndex, ImagesAreLookedUpWithPngAppended)
{
    test::registerTestResources();

    const auto knob = getImageNamed ("Knob");
    // Stops here when the image is missing, since the size checks below would say nothing about an
    // invalid image.
    ASSERT_TRUE (knob.isValid());
    EXPECT_EQ (knob.getWidth(), 4);
    EXPECT_EQ (knob.getHeight(), 3);

    EXPECT_FALSE (getImageNamed ("Knob.png").isValid()) << "looked up as Knob.png.png";
    EXPECT_FALSE (getImageNamed ("Missing").isValid());
}

TEST (TextHelpers, GainAndPercentTexts)
{
    struct Case { float value; const char* gain; const char* percent; };
    // Both texts start from the value rounded to tenths; the percent text then drops the last
    // digit. 3.46 becomes 35 tenths, which reads "+3.5 dB" and, cut to whole numbers, "3 %". 45.96
    // becomes 460 tenths, so here the rounding carries into the percent text as 46.
    const Case cases[] = {
        { 3.46f, "+3.5 dB", "3 %" },
        { 0.0f, "0.0 dB", "0 %" },
        { -2.0f, "-2.0 dB", "-2 %" },
        { 0.04f, "+0.0 dB", "0 %" },   // the sign follows the value before rounding
        { -0.04f, "0.0 dB", "0 %" },   // rounds to 0, printed without a sign
        { -0.06f, "-0.1 dB", "0 %" },
        { 45.67f, "+45.7 dB", "45 %" }, // 456.7 -> 457 -> 45 (the decimal is dropped)
        { 45.96f, "+46.0 dB", "46 %" },
        { 12.25f, "+12.3 dB", "12 %" }, // a half rounds up
        { -4.56f, "-4.6 dB", "-4 %" },  // toward zero after rounding
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (gainDbText (c.value), c.gain) << c.value;
        EXPECT_EQ (percentText (c.value), c.percent) << c.value;
    }

    // Values that are not finite have no digits to print, so both texts fall back to zero.
    EXPECT_EQ (gainDbText (std::numeric_limits<float>::quiet_NaN()), "0.0 dB");
    EXPECT_EQ (percentText (std::numeric_limits<float>::infinity()), "0 %");
}

TEST (TextHelpers, OnlyWellFormedUtf8BecomesText)
{
    struct Case
    {
        const char* bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        { "plain <Preset/>", true }, { "caf\xc3\xa9", true }, { "\xe2\x82\xac \xf0\x9f\x8e\xb8", true },
        { "\xef\xbf\xbf", true },  { "\x80", false },         { "\xc3", false },       // stray, cut
        { "\xc0\xaf", false },       { "\xe0\x80\xaf", false }, { "\xed\xa0\x80", false }, // overlong, surrogate
        { "\xf4\x90\x80\x80", false }, { "\xfa\xfa\xfa\xfa\xfa", false }, { "\xff\xfe", false },
    };
    // strlen gives the whole length because no case has a zero byte in it.
    for (const auto& c : cases)
        EXPECT_EQ (orvane::isWellFormedUtf8 (c.bytes, std::strlen (c.bytes)), c.wellFormed) << c.bytes;

    // A leading byte order mark is accepted and does not end up in the document. The size is
    // passed without the terminating zero.
    const char document[] = "\xef\xbb\xbf<Preset Name=\"caf\xc3\xa9\"/>";
    const auto xml = orvane::parseXmlFromOutside (document, sizeof (document) - 1);
    ASSERT_NE (xml, nullptr);
    // The expected text is built through CharPointer_UTF8 because a juce::String made from a plain
    // char pointer takes ASCII only.
    EXPECT_EQ (xml->getStringAttribute ("Name"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    // Bytes that are not UTF-8 refuse the whole document; they are not replaced or skipped so that
    // the rest could be read.
    const char broken[] = "<?xml version=\"1.0\"?>\xff\xff<Preset t=\"\xfa\xfa\"/>";
    EXPECT_EQ (orvane::parseXmlFromOutside (broken, sizeof (broken) - 1), nullptr);

    // Markup the parser cannot take is refused: a "<" inside an attribute value (it hangs), a
    // document type declaration (its entities recurse until the stack overflows), a processing
    // instruction inside the document element (followed by text, it hangs).
    const char* const refused[] = {
        "<Preset a=\"1<?x?>\" b='<'/>",
        "<!DOCTYPE a [<!ENTITY x \"a&x;b\">]><a>&x;</a>",
        "<Preset><?x?>text</Preset>",
        "<Preset a=\"1\"\" b=\"2<?x?>\r\n4\" t<yp",
    };
    for (const auto* text : refused)
        EXPECT_EQ (orvane::parseXmlFromOutside (text, std::strlen (text)), nullptr) << text;
    // Inside comments, CDATA and text escapes a "<" is fine, and so is a processing instruction
    // in the prolog.
    const char commentsAndEscapes[] = "<?xml version=\"1.0\"?><!-- a=\"<\" --><Preset a=\"&lt;1\"><![CDATA[ x=\"<\" ]]></Preset>";
    const auto kept = orvane::parseXmlFromOutside (commentsAndEscapes, sizeof (commentsAndEscapes) - 1);
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->getStringAttribute ("a"), "<1");
}

TEST (ApplicationSettings, OneSharedInstanceWhileHeldAndAFreshOneAfterwards)
{
    auto first = ApplicationSettings::getInstance();
    auto second = ApplicationSettings::getInstance();
    EXPECT_EQ (first, second);

    // A weak pointer does not keep the object alive, so its expiry after both resets shows that
    // getInstance() holds no owning reference itself.
    std::weak_ptr<ApplicationSettings> weak = first;
    first.reset();
    second.reset();
    EXPECT_TRUE (weak.expired());
    EXPECT_NE (ApplicationSettings::getInstance(), nullptr);
}

TEST (ApplicationSettings, PresetFolderIsMadeInsideTheDocumentsFolder)
{
    const auto documents = getUserDocumentsFolder();
    EXPECT_TRUE (juce::File::isAbsolutePath (documents.getFullPathName()));
    EXPECT_TRUE (documents.isDirectory());
    EXPECT_TRUE (documents.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
        << "the test main points HOME at a scratch folder";

    auto settings = ApplicationSettings::getInstance();
    // Comes before getPresetFolder() because the product name given here is the last part of the
    // path.
    settings->initialise ("Settings Test", companyName);
    const auto folder = settings->getPresetFolder();

    EXPECT_EQ (folder, documents.getChildFile ("Orvane Tulpex").getChildFile ("Settings Test"));
    EXPECT_TRUE (folder.isDirectory());
}
