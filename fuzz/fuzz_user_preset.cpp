// libFuzzer target: the bytes as a user preset file loaded by the product's PresetManager.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvane::fuzz::startSession();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvane::fuzz::loadUserPreset (data, size);
    return 0;
}
