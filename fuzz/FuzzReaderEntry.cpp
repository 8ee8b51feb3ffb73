// The entry point of one reader's fuzz target; the build names the reader.

#include "FuzzReaders.h"

#ifndef HOLVARIN_FUZZ_READER
 #error "No reader chosen"
#endif

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzzReaders::HOLVARIN_FUZZ_READER (data, size);
}
