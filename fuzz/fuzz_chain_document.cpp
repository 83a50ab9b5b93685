// libFuzzer target: the bytes as a chain definition built by the chain engine.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvane::fuzz::startSession();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvane::fuzz::buildChainDocument (data, size);
    return 0;
}
