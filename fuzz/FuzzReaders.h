#pragma once

#include <cstddef>
#include <cstdint>

/** One entry per file reader: the bytes of a file as the reader would get them. Kept free of
    the framework's header so that each fuzz target's own entry point compiles in a moment. */
namespace fuzzReaders
{
    int session (const uint8_t* data, size_t size);
    int single (const uint8_t* data, size_t size);
    int multi (const uint8_t* data, size_t size);
    int collection (const uint8_t* data, size_t size);
    int block (const uint8_t* data, size_t size);
    int channelstrip (const uint8_t* data, size_t size);
    int settings (const uint8_t* data, size_t size);
    int defineables (const uint8_t* data, size_t size);
    int sysex (const uint8_t* data, size_t size);
    int midi (const uint8_t* data, size_t size);
}
