/*
 * Converts between XML and the binary state form without needing a processor. write hands its text
 * to writeRaw, which lays out both header fields, and read checks those fields before it parses.
 */
#include "tests/support/StateBlob.h"

namespace orvane::test
{
std::unique_ptr<juce::XmlElement> StateBlob::read (const juce::MemoryBlock& blob)
{
    // The two header fields take 8 bytes; this also keeps the subtraction below from wrapping.
    if (blob.getSize() < 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (blob.getData());
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    const auto length = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length == 0 || length > blob.getSize() - 8)
        return nullptr;

    // Stops at the zero byte or at length, so it stays inside the blob.
    const auto text = juce::String::fromUTF8 (bytes + 8, static_cast<int> (strnlen (bytes + 8, length)));
    return juce::parseXML (text);
}

juce::MemoryBlock StateBlob::write (const juce::XmlElement& xml)
{
    return writeRaw (magic, 0, xml.toString (juce::XmlElement::TextFormat().singleLine()));
}

juce::MemoryBlock StateBlob::writeRaw (juce::uint32 magicField, juce::uint32 lengthField, const juce::String& text)
{
    const auto utf8Size = text.getNumBytesAsUTF8() + 1;
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magicField));
    // A length field of 0 asks for the real length, without the zero byte: "<A/>" writes 4 here,
    // then 5 bytes.
    out.writeInt (static_cast<int> (lengthField != 0 ? lengthField : static_cast<juce::uint32> (utf8Size - 1)));
    out.write (text.toRawUTF8(), utf8Size);
    return out.getMemoryBlock();
}
} // namespace orvane::test
