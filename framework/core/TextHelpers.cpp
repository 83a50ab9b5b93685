#include "framework/core/TextHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orvane
{
namespace
{
/** value × 10 rounded to the nearest integer, a half rounding up; kept within a printable range. */
juce::int64 tenthsRoundedHalfUp (float value)
{
    if (! std::isfinite (value))
        return 0;

    const auto tenths = std::floor (static_cast<double> (value) * 10.0 + 0.5);
    return static_cast<juce::int64> (juce::jlimit (-1.0e15, 1.0e15, tenths));
}
} // namespace

juce::String gainDbText (float decibels)
{
    const auto tenths = tenthsRoundedHalfUp (decibels);
    const auto magnitude = tenths < 0 ? -tenths : tenths;

    juce::String text;
    if (std::isfinite (decibels) && decibels > 0.0f)
        text << "+";
    else if (tenths < 0)
        text << "-";

    text << juce::String (magnitude / 10) << "." << juce::String (magnitude % 10) << " dB";
    return text;
}

juce::String percentText (float percent)
{
    return juce::String (tenthsRoundedHalfUp (percent) / 10) + " %";
}

bool isWellFormedUtf8 (const void* data, size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr)
        return numBytes == 0;

    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The length of the sequence and the range its second byte must be in (which rules out
        // overlong forms, surrogates and values past U+10FFFF).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) length = 2;
        else if (lead == 0xe0) { length = 3; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec) length = 3;
        else if (lead == 0xed) { length = 3; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef) length = 3;
        else if (lead == 0xf0) { length = 4; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) length = 4;
        else if (lead == 0xf4) { length = 4; high = 0x8f; }
        else
            return false;

        if (numBytes - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

namespace
{
/** True when the text holds markup that JUCE's parser cannot take safely, none of which this
    system's documents ever use:
    - a processing instruction after the prolog: inside an element and followed by text, the
      parser loops on it for ever;
    - a document type declaration (or any "<!" that opens neither a comment nor a CDATA section):
      its entities can refer to each other, and the parser expands them by recursion until the
      stack runs out;
    - a '<' inside a quoted attribute value, which XML forbids (a writer escapes it as &lt;).
    The first two are looked for everywhere after the prolog, quoted or not, since a broken tag
    makes the parser read the rest as text. */
bool hasMarkupTheParserCannotTake (const char* text, size_t numBytes) noexcept
{
    const auto startsWith = [&] (size_t at, const char* prefix)
    {
        const auto length = std::strlen (prefix);
        return numBytes - at >= length && std::memcmp (text + at, prefix, length) == 0;
    };
    const auto skipPast = [&] (size_t from, const char* terminator)
    {
        const auto length = std::strlen (terminator);
        for (size_t k = from; k + length <= numBytes; ++k)
            if (std::memcmp (text + k, terminator, length) == 0)
                return k + length;
        return numBytes;
    };

    // The prolog: white space, processing instructions (the XML declaration) and comments.
    size_t i = 0;
    for (;;)
    {
        while (i < numBytes && juce::CharacterFunctions::isWhitespace (text[i]))
            ++i;
        if (startsWith (i, "<?"))
            i = skipPast (i + 2, "?>");
        else if (startsWith (i, "<!--"))
            i = skipPast (i + 4, "-->");
        else
            break;
    }
    const auto prologEnd = i;

    for (size_t k = prologEnd; k < numBytes; ++k)
        if (text[k] == '<' && (startsWith (k, "<?") || (startsWith (k, "<!") && ! startsWith (k, "<!--") && ! startsWith (k, "<![CDATA["))))
            return true;

    while (i < numBytes)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (startsWith (i, "<!--")) { i = skipPast (i + 4, "-->"); continue; }
        if (startsWith (i, "<![CDATA[")) { i = skipPast (i + 9, "]]>"); continue; }

        // A tag: up to its '>', with quoted values in it.
        for (++i; i < numBytes && text[i] != '>'; ++i)
        {
            if (text[i] != '"' && text[i] != '\'')
                continue;
            const auto quote = text[i];
            for (++i; i < numBytes && text[i] != quote; ++i)
                if (text[i] == '<')
                    return true;
        }
    }
    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlFromOutside (const void* data, size_t numBytes)
{
    const auto* text = static_cast<const char*> (data);
    // A UTF-8 byte-order mark (some editors write one) is not part of the document.
    if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        numBytes -= 3;
    }
    if (numBytes == 0 || numBytes > static_cast<size_t> (std::numeric_limits<int>::max()) || ! isWellFormedUtf8 (text, numBytes)
        || hasMarkupTheParserCannotTake (text, numBytes))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (numBytes)));
}
} // namespace orvane
