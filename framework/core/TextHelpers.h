#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{
/** A gain in decibels as the editors show it: "+" for a positive value, the value rounded to one
    decimal place (a half rounds up), then " dB": 3.46 gives "+3.5 dB", 0 gives "0.0 dB",
    -2 gives "-2.0 dB". A non-finite value reads as 0. Any thread; allocates the string. */
juce::String gainDbText (float decibels);

/** A percentage as the editors show it: rounded to one decimal (a half rounds up), then the
    decimal dropped toward zero, then " %": 45.67 gives "45 %", 45.96 gives "46 %".
    A non-finite value reads as 0. */
juce::String percentText (float percent);

/** True when the bytes are well-formed UTF-8 (RFC 3629: no stray continuation bytes, cut or
    overlong sequences, surrogates or values past U+10FFFF). JUCE's strings and XML parser expect
    well-formed UTF-8 and can read past the end of text that is not, so bytes from outside (a file,
    a host's state) are checked with this before they become text. Any thread; no allocation. */
bool isWellFormedUtf8 (const void* data, size_t numBytes) noexcept;

/** Bytes from outside as XML: null when they are not well-formed UTF-8, are not an XML document,
    or hold markup this system's documents never use and JUCE's parser cannot take safely (a "<"
    inside an attribute value, a document type declaration, a processing instruction after the
    document element has begun). */
std::unique_ptr<juce::XmlElement> parseXmlFromOutside (const void* data, size_t numBytes);
} // namespace orvane
