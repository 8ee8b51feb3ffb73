// Every file reader must reject or accept any bytes without reading or writing outside the
// input. The readers are compiled once here; each fuzz target's entry calls one of them.

#include <JuceHeader.h>

#include "FuzzReaders.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "librarian/files/PX_SysExFileFormat.h"

namespace fuzzReaders
{
    int session (const uint8_t* data, size_t size)
    {
        PX_ProgramFileFormat::SessionFile withMultis, singlesOnly;
        PX_ProgramFileFormat::readSessionFile (data, size, true, withMultis);
        PX_ProgramFileFormat::readSessionFile (data, size, false, singlesOnly);
        return 0;
    }

    int single (const uint8_t* data, size_t size)
    {
        PX_ProgramFileFormat::SingleFile single;
        PX_ProgramFileFormat::readSingleFile (data, size, single);
        return 0;
    }

    int multi (const uint8_t* data, size_t size)
    {
        PX_ProgramFileFormat::MultiFile multi;
        PX_ProgramFileFormat::readMultiFile (data, size, multi);
        return 0;
    }

    int collection (const uint8_t* data, size_t size)
    {
        PX_ProgramFileFormat::CollectionFile all, cut;
        PX_ProgramFileFormat::readCollectionFile (data, size, 1 << 30, all);
        PX_ProgramFileFormat::readCollectionFile (data, size, 3, cut);
        return 0;
    }

    int block (const uint8_t* data, size_t size)
    {
        PX_SmallFileFormat::BlockFile block;
        PX_SmallFileFormat::readBlockFile (data, size, block);
        return 0;
    }

    // Channel strips are stored in the block file layout; the target keeps its own corpus.
    int channelstrip (const uint8_t* data, size_t size)
    {
        return block (data, size);
    }

    int settings (const uint8_t* data, size_t size)
    {
        PX_SmallFileFormat::SettingsFile settings;
        PX_SmallFileFormat::readSettingsFile (data, size, settings);
        return 0;
    }

    int defineables (const uint8_t* data, size_t size)
    {
        PX_SmallFileFormat::DefineablesFile defineables;
        PX_SmallFileFormat::readDefineablesFile (data, size, defineables);
        return 0;
    }

    int sysex (const uint8_t* data, size_t size)
    {
        std::vector<PX_SysExFileFormat::Dump> dumps;
        PX_SysExFileFormat::readSysExFile (data, size, dumps);
        return 0;
    }

    int midi (const uint8_t* data, size_t size)
    {
        std::vector<PX_SysExFileFormat::Dump> dumps;
        PX_SysExFileFormat::readMidiFile (data, size, dumps);
        return 0;
    }
}
