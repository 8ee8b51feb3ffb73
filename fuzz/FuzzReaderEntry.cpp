// The entry point of one fuzz target; the build names the target's function: a parse-level
// target's (fuzzParsers) or an instance target's (fuzzReaders).

#include <cstddef>
#include <cstdint>

#if defined(HOLVARIN_FUZZ_PARSER)
    #include "FuzzParsers.h"
    #define HOLVARIN_FUZZ_FUNCTION fuzzParsers::HOLVARIN_FUZZ_PARSER
#elif defined(HOLVARIN_FUZZ_READER)
    #include "FuzzReaders.h"
    #define HOLVARIN_FUZZ_FUNCTION fuzzReaders::HOLVARIN_FUZZ_READER
#else
    #error "No target chosen"
#endif

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return HOLVARIN_FUZZ_FUNCTION (data, size);
}
