// libFuzzer target: the bytes as an impulse-response audio file decoded as the loader decodes one.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvane::fuzz::startSession();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvane::fuzz::decodeImpulseResponse (data, size);
    return 0;
}
