// One libFuzzer entry per file reader: the bytes of a file as the reader would get them.
// Every reader must reject or accept them without reading or writing outside the input.

#include <JuceHeader.h>

#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "librarian/files/PX_SysExFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
#if defined (HOLVARIN_FUZZ_READER_session)
    PX_ProgramFileFormat::SessionFile withMultis, singlesOnly;
    PX_ProgramFileFormat::readSessionFile (data, size, true, withMultis);
    PX_ProgramFileFormat::readSessionFile (data, size, false, singlesOnly);
#elif defined (HOLVARIN_FUZZ_READER_single)
    PX_ProgramFileFormat::SingleFile single;
    PX_ProgramFileFormat::readSingleFile (data, size, single);
#elif defined (HOLVARIN_FUZZ_READER_multi)
    PX_ProgramFileFormat::MultiFile multi;
    PX_ProgramFileFormat::readMultiFile (data, size, multi);
#elif defined (HOLVARIN_FUZZ_READER_collection)
    PX_ProgramFileFormat::CollectionFile all, cut;
    PX_ProgramFileFormat::readCollectionFile (data, size, 1 << 30, all);
    PX_ProgramFileFormat::readCollectionFile (data, size, 3, cut);
#elif defined (HOLVARIN_FUZZ_READER_block) || defined (HOLVARIN_FUZZ_READER_channelstrip)
    PX_SmallFileFormat::BlockFile block;
    PX_SmallFileFormat::readBlockFile (data, size, block);
#elif defined (HOLVARIN_FUZZ_READER_settings)
    PX_SmallFileFormat::SettingsFile settings;
    PX_SmallFileFormat::readSettingsFile (data, size, settings);
#elif defined (HOLVARIN_FUZZ_READER_defineables)
    PX_SmallFileFormat::DefineablesFile defineables;
    PX_SmallFileFormat::readDefineablesFile (data, size, defineables);
#elif defined (HOLVARIN_FUZZ_READER_sysex)
    std::vector<PX_SysExFileFormat::Dump> dumps;
    PX_SysExFileFormat::readSysExFile (data, size, dumps);
#elif defined (HOLVARIN_FUZZ_READER_midi)
    std::vector<PX_SysExFileFormat::Dump> dumps;
    PX_SysExFileFormat::readMidiFile (data, size, dumps);
#else
 #error "No reader chosen"
#endif
    return 0;
}
