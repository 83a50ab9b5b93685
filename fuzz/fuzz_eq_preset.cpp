// libFuzzer target: the bytes as an EQ preset document loaded into a morphing equaliser.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvane::fuzz::startSession();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvane::fuzz::loadEqDocument (data, size);
    return 0;
}
