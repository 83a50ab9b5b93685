#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane::test
{
/** What a plug-in's state blob holds: JUCE's binary XML form, the magic "VC2!" (0x21324356,
    little-endian), a 32-bit little-endian length of the text, then the XML text and a zero byte. */
struct StateBlob
{
    static constexpr juce::uint32 magic = 0x21324356;

    /** The XML of a well-formed blob, or null when the magic, the length or the XML is wrong. */
    static std::unique_ptr<juce::XmlElement> read (const juce::MemoryBlock& blob);

    /** A blob holding the given XML, as juce::AudioProcessor::copyXmlToBinary writes it. */
    static juce::MemoryBlock write (const juce::XmlElement& xml);

    /** A blob with the given magic and length fields and raw text, for tests of damaged blobs. */
    static juce::MemoryBlock writeRaw (juce::uint32 magicField, juce::uint32 lengthField, const juce::String& text);
};
} // namespace orvane::test
