#pragma once

#include <cstddef>
#include <cstdint>

/** The fuzz targets, one function each: every file reader applied to a headless instance
    through the reader's own load path, the host state, the synthesizer's MIDI input, and
    the window's editor-state and hot-key blocks. Each function checks what must hold after
    its input and aborts when it does not. */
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
    int hoststate (const uint8_t* data, size_t size);
    int synthinput (const uint8_t* data, size_t size);
    int editorstate (const uint8_t* data, size_t size);
    int hotkeys (const uint8_t* data, size_t size);

    /** The synthesizer-input target reads its input as a run of operations; each starts
        with one byte whose value modulo numOps is the operation:
          dump        type, bank, program, length (2 bytes, little-endian, modulo 700),
                      flags (bit 0: wrong checksum, bits 2-6: device id), then up to
                      length data bytes (the rest a ramp); a type byte with bit 7 set
                      is taken as it is (its low 7 bits), else bit 0 picks Multi or Single
          parameter   kind (0x70 + byte % 3), part, number, value
          sysex       length (1 byte), then that many bytes between F0 and F7
          short       status (made a channel message), two data bytes
          flood       count: the previous message sent (count + 1) * 8 times; whole
                      program dumps go only while the input has sent fewer than 64
          state       what (byte % 4: select a Single row, select a Multi row, activate
                      a Multi, set the edit mode), value
        Data bytes are taken to 7 bits, as a MIDI port delivers them. */
    namespace synthOps
    {
        enum Op
        {
            dump = 0,
            parameter,
            sysex,
            shortMessage,
            flood,
            state,
            numOps
        };
    }
}
