#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

/** The program dumps a SysEx or MIDI file holds, counted without the file reader: what the
    fuzz targets compare with the dumps a load took. A dump is counted by its head (F0, the
    maker and product bytes 00 20 33 01, a device id and the type 0x10 or 0x11); a file that
    loads must take every head it holds as one whole dump, and no dump besides. */
namespace fuzzDumpCount
{
    struct Count
    {
        int singles = 0, multis = 0;

        bool operator== (const Count& other) const noexcept { return singles == other.singles && multis == other.multis; }
    };

    /** The dump heads anywhere in a SysEx file. */
    Count inSysExFile (const uint8_t* data, size_t size);

    /** The dump heads in the SysEx and escape events of a standard MIDI file's tracks (an
        event may hold several messages back to back), its tracks walked by the file format's
        own rules: a SysEx, escape or meta event ends the running status, as a system common
        message does. None when a track the header counts cannot be read to the end of its
        chunk; no dumps for bytes that do not begin as a MIDI file. */
    std::optional<Count> inMidiFile (const uint8_t* data, size_t size);
}
