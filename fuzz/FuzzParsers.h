#pragma once

#include <JuceHeader.h>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/PX_SettingsFile.h"

class PX_Program;

/** The parse-level fuzz targets: each reader called on the input directly, without an
    instance, and what its parse promises checked: every dump counted apart from the reader,
    names, lengths and offsets inside the input, values inside their ranges, and the writer's
    file of what was read reading back as the same. An input costs a parse or two, so these
    run thousands of inputs a second where the instance targets run tens. */
namespace fuzzParsers
{
    int sysex (const uint8_t* data, size_t size);
    int midi (const uint8_t* data, size_t size);
    int single (const uint8_t* data, size_t size);
    int multi (const uint8_t* data, size_t size);
    int collection (const uint8_t* data, size_t size);
    int session (const uint8_t* data, size_t size);
    int sessionbinary (const uint8_t* data, size_t size);
    int block (const uint8_t* data, size_t size);
    int channelstrip (const uint8_t* data, size_t size);
    int settings (const uint8_t* data, size_t size);
    int defineables (const uint8_t* data, size_t size);
    int settingstext (const uint8_t* data, size_t size);
    int hoststate (const uint8_t* data, size_t size);
    int editorstate (const uint8_t* data, size_t size);
    int hotkeys (const uint8_t* data, size_t size);

    /** A program's data block. */
    juce::MemoryBlock programData (const PX_Program& program);

    /** Prints what did not hold and aborts, so libFuzzer keeps the input as a crash. */
    [[noreturn]] void fail (const char* condition, const juce::String& what);

    /** The session-binary target's program memories: the input's first byte picks one of
        these shapes (modulo their number), the rest is the binary. Small, so one input
        costs little; every section still shows. */
    struct StoreShape
    {
        int singles, multis, parts;
    };
    const std::vector<StoreShape>& storeShapes();

    /** The session binary a store of the shape writes with its programs filled (data,
        comments, bookmarks, a splitter, locks), behind the byte that picks the shape. */
    juce::MemoryBlock sessionBinaryInput (int shape);

    /** The properties the settings-text target's file knows: one of every kind, the
        editor-state block among them. */
    std::vector<PX_SettingsFile::Property> settingsTextProperties();
}

#define PARSE_EXPECT(condition, what)                              \
    do {                                                           \
        if (! (condition)) ::fuzzParsers::fail (#condition, what); \
    } while (false)
