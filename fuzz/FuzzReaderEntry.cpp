// The entry point of one fuzz target; the build names the target's function.

#include "FuzzReaders.h"

#ifndef HOLVARIN_FUZZ_READER
    #error "No target chosen"
#endif

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzzReaders::HOLVARIN_FUZZ_READER (data, size);
}
