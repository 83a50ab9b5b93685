// libFuzzer target: a chain definition built by the chain engine, where every new input is a real
// document with attribute values and element counts changed (structure-aware mutation).
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvane::fuzz::startSession();
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator (std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                                unsigned int seed)
{
    return orvane::fuzz::mutateChainDocument (data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvane::fuzz::buildChainDocument (data, size);
    return 0;
}
