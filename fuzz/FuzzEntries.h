#pragma once

#include <cstddef>
#include <cstdint>

/** The entry points the fuzz targets drive, each around the code that reads one kind of outside
    input. The libFuzzer targets and the regression tests of the normal suite call the same
    functions, so an input kept under fuzz/regressions runs the same path in both.

    Each function takes any bytes, returns normally for every input that is handled (rejected or
    used), and aborts, naming the fault, when the input leaves the product producing audio that is
    not finite. Message thread (the calling thread is JUCE's message thread for the whole run). */
namespace orvane::fuzz
{
/** Creates what every entry shares (a scratch HOME, JUCE's message thread, one product instance,
    prepared at 48 kHz for 256-sample blocks). The entries call it themselves; calling it first
    keeps that work out of the first input's run. */
void startSession();

/** A product's setStateInformation with the bytes as the host's state blob, then one block of audio. */
void restoreHostState (const std::uint8_t* data, std::size_t size);

/** The bytes as a user preset file "Fuzz.preset", loaded through the product's PresetManager, then
    one block of audio. */
void loadUserPreset (const std::uint8_t* data, std::size_t size);

/** The bytes as a chain definition (UTF-8 XML): parsed and built by the chain engine on the
    product's parameter lists, prepared, and two blocks of audio run through every effect. */
void buildChainDocument (const std::uint8_t* data, std::size_t size);

/** Structure-aware mutation of a chain definition: parses the document (a real one when the
    bytes are not XML), then changes attribute values (to numbers at and past their limits, empty,
    negative, huge, not numbers) or the count of elements (duplicates or removes one), and writes it
    back. Returns the new size (at most maxSize). */
std::size_t mutateChainDocument (std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed);

/** The bytes as an impulse-response file (WAV, AIFF, FLAC, Ogg) decoded as the background audio
    loader decodes one; aborts when what it hands over breaks its promise (one or two channels, at
    least one sample, a positive rate, finite samples). */
void decodeImpulseResponse (const std::uint8_t* data, std::size_t size);

/** The bytes as an EQ preset document: loaded into a morphing equaliser of each morph law, which
    then filters noise at morph positions across its whole range (and past it); aborts when the
    output is not finite. */
void loadEqDocument (const std::uint8_t* data, std::size_t size);
} // namespace orvane::fuzz
