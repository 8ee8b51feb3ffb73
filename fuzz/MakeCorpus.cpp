// Writes the starting inputs of every fuzz target into <folder>/<target>/: the same files
// the reader tests build, in old and new layouts, plus the host state and session of a fresh
// instance, and each of those again as small as its layout allows.

#include <JuceHeader.h>
#include <unistd.h>

#include "../tests/support/MessagePump.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/utils/PX_XmlReader.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "FuzzParsers.h"
#include "FuzzReaders.h"
#include "librarian/files/FileFixtures.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/hotkeys/HotKeyManager.h"

using namespace fileFixtures;

namespace
{
    void put (const juce::File& root, const char* target, const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto folder = root.getChildFile (target);
        folder.createDirectory();
        folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
    }

    /** Operations of the synthesizer-input target (see fuzzReaders::synthOps). */
    struct SynthOps
    {
        juce::MemoryBlock bytes;

        SynthOps& op (std::initializer_list<int> values)
        {
            for (int v : values)
            {
                const auto byte = (juce::uint8) v;
                bytes.append (&byte, 1);
            }
            return *this;
        }

        SynthOps& dump (int typeByte, int bank, int program, int length, int flags, const juce::MemoryBlock& data)
        {
            op ({ fuzzReaders::synthOps::dump, typeByte, bank, program, length & 0xff, length >> 8, flags });
            bytes.append (data.getData(), (size_t) juce::jmin (length, (int) data.getSize()));
            return *this;
        }
    };
}

namespace
{
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    /** An old-layout session as small as the layout allows: one data byte a program (the
        reader makes a whole program of it), few comments. versionValue above 2000 stores
        bookmarks, 2000 to 2009 no parts, 2011 on a bookmark a part. */
    juce::MemoryBlock compactOldSession (int version)
    {
        const bool withParts = version < 2000 || version > 2009;
        FileBytes b;
        b.i32 (version).u8 (0);

        for (int i = 0; i < 1024; ++i)
        {
            b.i32 (0).u8 (i & 0x7f);

            if (i == 3)
                b.i32 (6).text ("comment");
            else
                b.i32 (-1);

            b.u8 (i & 1);
        }

        for (int m = 0; m < 128; ++m)
        {
            b.i32 (0).u8 (m);

            for (int p = 0; withParts && p < 16; ++p)
            {
                b.i32 (0).u8 (p).i32 (-1);

                if (version >= 2011)
                    b.u8 (p == 2 ? 1 : 0);
            }

            b.i32 (-1).u8 (m == 5 ? 1 : 0);
        }

        return b.block;
    }

    /** A session binary whole for an instance of that many programs, as small as the layout
        allows: a record without data or comment leaves its program as it is, so nearly every
        record is nine bytes, a few carry a data byte, a comment, a bookmark, a splitter or a
        lock, and a few a whole program (fullData, with its name). An instance target tries
        many of these a second where it tried one of a whole session of some 900 KB, and
        reaches as much: every section is here at a thirtieth of that size. Few programs
        differ from a fresh instance's, so bringing an instance back after one costs little. */
    juce::MemoryBlock compactSessionBinary (int numSingles, int numMultis, int numParts, const juce::MemoryBlock& fullData)
    {
        FileBytes b;
        const auto record = [&] (int index) {
            if (index % 389 == 7)
                b.i32 ((int) fullData.getSize()).raw (fullData).i32 (0);
            else if (index % 97 == 5)
                b.i32 (1).u8 (index & 0x7f).i32 (4).text ("Note");
            else
                b.i32 (0).i32 (0);

            b.u8 (index % 29 == 0 ? 1 : 0);
        };

        b.i32 (numSingles);

        for (int i = 0; i < numSingles; ++i)
            record (i);

        b.i32 (numMultis).i32 (numParts);

        for (int m = 0; m < numMultis; ++m)
        {
            if (m == 2)
                b.i32 (2).u8 (9).u8 (10);
            else
                b.i32 (0);

            for (int p = 0; p < numParts; ++p)
                record (m * numParts + p);

            if (m == 3)
                b.i32 (5).text ("Split");
            else
                b.i32 (0);

            b.u8 (m % 29 == 1 ? 1 : 0);
        }

        for (int m = 0; m < numMultis; ++m)
        {
            b.i32 (m);

            if (m == 1 && numParts > 2)
                b.i32 (2).i32 (0).i32 (2).u8 (3);
            else
                b.i32 (0).u8 (0);
        }

        for (int i = 0; i < numSingles + numMultis; ++i)
            b.i32 (i == 7 || i == numSingles + 1 ? 1 : 0);

        return b.block;
    }

    /** The parse-level targets start from the instance targets' inputs where the format is
        the same, and from inputs of their own where it is theirs alone or where the instance
        target's is large: an input costs a parse, and a parse of a megabyte costs as much as
        a thousand small ones. */
    void writeParseCorpus (const juce::File& root, const juce::MemoryBlock& wholeHostState)
    {
        for (const char* name : { "sysex", "midi", "single", "multi", "collection", "block", "channelstrip", "settings", "defineables" })
        {
            const auto target = "parse_" + juce::String (name);

            for (const auto& file : root.getChildFile (name).findChildFiles (juce::File::findFiles, false))
                put (root, target.toRawUTF8(), file.getFileName(), bytesOf (file));
        }

        // Session binaries of every store shape; small session files of both layouts.
        for (int shape = 0; shape < (int) fuzzParsers::storeShapes().size(); ++shape)
        {
            const auto input = fuzzParsers::sessionBinaryInput (shape);
            put (root, "parse_sessionbinary", "shape" + juce::String (shape) + ".bin", input);

            if (shape == 0)
            {
                FileBytes session;
                session.i32 (500).u8 (0).raw (juce::MemoryBlock (static_cast<const char*> (input.getData()) + 1, input.getSize() - 1));
                put (root, "parse_session", "small.ssn", session.block);
            }
        }

        put (root, "parse_session", "old2005.ssn", compactOldSession (2005));
        put (root, "parse_session", "old2011.ssn", compactOldSession (2011));

        // A few hot-key records each: the first two, the last, and keys of another system.
        const auto keys = bytesOf (root.getChildFile ("hotkeys").getChildFile ("fresh.keys"));
        constexpr size_t recordSize = (size_t) lumoHotKeys::HotKeyManager::recordSize;
        const auto records = [&] (size_t first, size_t count) {
            return juce::MemoryBlock (static_cast<const char*> (keys.getData()) + first * recordSize, count * recordSize);
        };

        if (keys.getSize() >= 74 * recordSize)
        {
            put (root, "parse_hotkeys", "first.keys", records (0, 2));
            put (root, "parse_hotkeys", "last.keys", records (73, 1));
            std::vector<lumoHotKeys::HotKey> foreign;
            lumoHotKeys::HotKeyManager::readHotKeysFromRawData (records (10, 2), foreign);
            foreign[0].setKeyPress ("command + option + cursor up");
            foreign[1].setKeyPress ("shift + option + return");
            juce::MemoryBlock block;
            for (const auto& key : foreign)
                block.append (key.getRawData().getData(), key.getRawData().getSize());
            put (root, "parse_hotkeys", "foreign.keys", block);
        }

        // The editor-state block with two hot-key records, and with none.
        const auto editorState = bytesOf (root.getChildFile ("editorstate").getChildFile ("fresh.state"));
        juce::MemoryBlock smallEditorState;

        if (auto element = PX_XmlReader::parseBinaryXml (editorState.getData(), editorState.getSize()))
        {
            juce::AudioProcessor::copyXmlToBinary (*element, smallEditorState);
            put (root, "parse_editorstate", "nokeys.state", smallEditorState);
            element->setAttribute ("hotKeysRawDataSize", 2 * (int) recordSize);
            smallEditorState.reset();
            juce::AudioProcessor::copyXmlToBinary (*element, smallEditorState);
            smallEditorState.append (keys.getData(), juce::jmin (keys.getSize(), 2 * recordSize));
            put (root, "parse_editorstate", "twokeys.state", smallEditorState);
        }

        // The host state's settings element alone (the older layout), behind an empty session
        // binary and behind a small one.
        const auto& state = wholeHostState;

        if (state.getSize() >= 20)
        {
            const auto* bytes = static_cast<const juce::uint8*> (state.getData());
            const auto sessionSize = (size_t) juce::ByteOrder::littleEndianInt (bytes);

            if (20 + sessionSize < state.getSize())
            {
                const juce::MemoryBlock element (bytes + 20 + sessionSize, state.getSize() - 20 - sessionSize);
                put (root, "parse_hoststate", "element.state", element);
                FileBytes empty, small;
                empty.i32 (0).i32 (0).i32 (0).i32 (0).i32 (0).raw (element);
                put (root, "parse_hoststate", "nosession.state", empty.block);
                const auto binary = fuzzParsers::sessionBinaryInput (0);
                const auto n = (int) binary.getSize() - 1;
                small.i32 (n).i32 (n).i32 (n).i32 (n).i32 (n).raw (juce::MemoryBlock (static_cast<const char*> (binary.getData()) + 1, (size_t) n)).raw (element);
                put (root, "parse_hoststate", "small.state", small.block);
            }
        }

        // A settings file as its owner writes it, with a value of every kind.
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("holvarin-corpus-settings", "", false);
        folder.createDirectory();
        const auto file = folder.getChildFile ("full.settings");
        {
            PX_SettingsFile settings (file, fuzzParsers::settingsTextProperties(), "CorpusSettingsLock");
            settings.load();
            settings.setValue ("editorState", smallEditorState.toBase64Encoding());
            settings.setValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Out\" audioDeviceRate=\"48000.0\"/>");
            settings.setValue ("shouldMuteInput", "1");
            settings.setValue ("filterState", juce::MemoryBlock ("state", 5).toBase64Encoding());
            settings.setValue ("lastStateFile", juce::String::fromUTF8 ("/home/musician/\xc3\xa9t\xc3\xa9 & <b>.state"));
            settings.save();
        }
        put (root, "parse_settingstext", "full.settings", bytesOf (file));
        folder.deleteRecursively();
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: fuzz_make_corpus <folder>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    root.createDirectory();
    juce::MemoryBlock wholeHostState;   // the parse-level host-state inputs are cut from it

    put (root, "single", "new.sng", singleFile (500, program (1), "Warm pad").block);
    put (root, "single", "old.sng", singleFile (350, program (2), "old").block);
    auto multi = multiFile (500, 3, "Split");
    put (root, "multi", "plain.mul", multi.block);
    multi.i32 (2).i32 (3).i32 (5).u8 (1);
    put (root, "multi", "tail.mul", multi.block);
    put (root, "multi", "old.mul", multiFile (300, 4, "").block);
    put (root, "collection", "new.col", collectionFile (500, 3, 5).block);
    put (root, "collection", "old.col", collectionFile (300, 2, 6).block);

    FileBytes oldBlock, newBlock, strip, settings, defineables;
    oldBlock.i32 (300).u8 (0).u8 (3).i16 (10).u8 (64).i16 (11).u8 (0).i16 (250).u8 (1);
    newBlock.i32 (500).u8 (0).i32 (2).i32 (30).u8 (5).i32 (31).u8 (6);
    strip.i32 (500).u8 (0).i32 (2).i32 (0).u8 (100).i32 (1).u8 (64);
    put (root, "block", "old.osc", oldBlock.block);
    put (root, "block", "new.fil", newBlock.block);
    put (root, "channelstrip", "strip.chs", strip.block);

    settings.i32 (500);
    for (int v : { 0, 0, 0, -1, -1, 20, 20, 20, 20, 20, 20, 2, 99, 0, 0, 0, 0, 0, 0, 16, 0, 0 })
        settings.i32 (v);
    settings.u8 (1).u8 (0).u8 (1).u8 (0).u8 (1).i32 (1).i32 (1).u8 (0);
    put (root, "settings", "full.set", settings.block);
    defineables.i32 (500);
    for (int v : { 1, 40, 41, 100, 2, 50, 51, 60 })
        defineables.i32 (v);
    put (root, "defineables", "d.def", defineables.block);

    juce::MemoryBlock bank;
    for (int i = 0; i < 4; ++i)
    {
        const auto d = dump (i == 0 ? 0x11 : 0x10, i, i == 2 ? 524 : 267);
        bank.append (d.getData(), d.getSize());
    }
    bank.append (otherSysEx().getData(), otherSysEx().getSize());
    put (root, "sysex", "bank.syx", bank);
    put (root, "midi", "bank.mid", midiFile ({ dump (0x11, 1), dump (0x10, 2), otherSysEx(), dump (0x10, 3, 524) }));
    {
        // Dumps among the other events a track holds: notes in running status, a text and an
        // escaped realtime byte, and a chunk of another kind between the tracks.
        FileBytes events;
        for (int v : { 0, 0x90, 60, 100, 0x10, 60, 0, 0, 0xff, 0x03, 2, 0x41, 0x42, 0, 0xf7, 1, 0xf8 })
            events.u8 (v);
        events.raw (sysExEvent (dump (0x10, 4))).u8 (0x20).u8 (0x90).u8 (62).u8 (90).raw (sysExEvent (dump (0x11, 5, 524)));
        const auto song = midiFileOfTracks ({ events.block, sysExEvent (dump (0x10, 6)) });
        FileBytes withChunk;
        withChunk.raw (juce::MemoryBlock (song.getData(), 14)).text ("XFIH").u8 (0).u8 (0).u8 (0).u8 (1).u8 (0);
        withChunk.raw (juce::MemoryBlock (static_cast<const char*> (song.getData()) + 14, song.getSize() - 14));
        put (root, "midi", "song.mid", withChunk.block);
    }

    {
        // Banks that lost a dump, grew one or packed two in an event: six dumps each, behind
        // a Program Change with a stray data byte after the second; with 266 junk bytes and
        // an F7 after the first; two dumps to a SysEx event.
        std::vector<juce::MemoryBlock> six;
        for (int i = 0; i < 6; ++i)
            six.push_back (dump (0x10, 10 * i, 267, 1, i));

        FileBytes stray, phantom;
        stray.u8 (0).u8 (0xc0).u8 (5);
        phantom.raw (six[0]).fill (266, 0x11).u8 (0xf7);
        juce::Array<juce::MemoryBlock> packed;
        for (size_t i = 0; i < six.size(); ++i)
        {
            stray.raw (sysExEvent (six[i]));
            if (i == 1)
                stray.u8 (0x05);
            if (i > 0)
                phantom.raw (six[i]);
            if (i % 2 == 1)
            {
                juce::MemoryBlock pair (six[i - 1]);
                pair.append (six[i].getData(), six[i].getSize());
                packed.add (pair);
            }
        }
        stray.u8 (0).u8 (0xff).u8 (0x2f).u8 (0);
        put (root, "midi", "stray.mid", midiFileOfTracks ({ stray.block }));
        put (root, "midi", "packed.mid", midiFile (packed));
        put (root, "sysex", "phantom.syx", phantom.block);
    }
    {
        // Dumps in escape events: two SysEx events, then an escape event of two dumps with a
        // device inquiry between, an escaped real-time byte, and an escape event of one dump.
        FileBytes escaped;
        escaped.raw (sysExEvent (dump (0x11, 1))).raw (sysExEvent (dump (0x10, 2)));
        juce::MemoryBlock two (dump (0x10, 3));
        two.append (otherSysEx().getData(), otherSysEx().getSize());
        two.append (dump (0x10, 4, 524).getData(), 524);
        escaped.raw (escapeEvent (two)).raw (escapeEvent (juce::MemoryBlock ("\xf8", 1))).raw (escapeEvent (dump (0x10, 5)));
        escaped.u8 (0).u8 (0xff).u8 (0x2f).u8 (0);
        put (root, "midi", "escaped.mid", midiFileOfTracks ({ escaped.block }));
    }
    {
        // A comment in UTF-16, which a Single file holds at offset 269, an odd one.
        FileBytes utf16;
        utf16.i32 (500).u8 (0).i32 (256).raw (program (3)).i32 (8).raw (juce::MemoryBlock ("\xff\xfeP\0a\0d\0", 8));
        put (root, "single", "utf16.sng", utf16.block);
    }

    // Old sessions of a data byte a program: the layout's every section at a thirtieth of
    // the size of whole programs, which the fuzzer spends its time on.
    put (root, "session", "old2011.ssn", compactOldSession (2011));
    put (root, "session", "old2005.ssn", compactOldSession (2005));

    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("holvarin-corpus-" + juce::String ((int) ::getpid()), "", false);
        folder.createDirectory();
        VirtualMidiBackend backend;
        backend.addInputDevice ("Virtual Synth");
        backend.addOutputDevice ("Virtual Synth");
        const PX_PlatformFolders libraryFolders (folder.getChildFile ("common"), folder.getChildFile ("user"));

        juce::MemoryBlock state, binary, editorState, hotKeys, singleData;
        int numSingles = 0, numMultis = 0, numParts = 0;
        {
            PX_AudioProcessor processor ({}, PX_MillisecondClock::system(), PX_FolderSource::system(), backend, libraryFolders,
                                         PX_HostIdentity (false));
            processor.getStateInformation (state);
            processor.getApplicationManager().getSessionDataAsBinary (binary);
            juce::StringArray favourites;
            PX_EditorStateBlock::load (processor, processor.getApplicationManager(), processor.getHotKeyManager(), favourites);
            PX_EditorStateBlock::save (processor, processor.getApplicationManager(), processor.getHotKeyManager(), favourites);
            editorState = processor.getLocalSettings();
            processor.getHotKeyManager().getHotKeys();
            hotKeys = processor.getHotKeyManager().getHotKeysRawData();
            processor.getSingleProgram (0).getDataBlock (singleData);
            numSingles = (int) processor.getSingleProgs().size();
            numMultis = (int) processor.getMultiProgs().size();
            numParts = processor.getNumMultiparts();
        }
        runMessageLoopFor (5);
        wholeHostState = state;

        // The whole session and host state (near 900 KB each) are no starting inputs: the
        // compact ones reach as much, and a target spends its run on one whole input where it
        // would try dozens of compact ones.
        FileBytes compactSession, compactState;
        const auto compact = compactSessionBinary (numSingles, numMultis, numParts, singleData);
        compactSession.i32 (500).u8 (0).raw (compact);
        put (root, "session", "compact.ssn", compactSession.block);

        // The fresh state with the compact binary in place of its own: five copies of the
        // binary's length, the binary, then the settings element.
        const auto stateSessionSize = state.getSize() >= 20 ? (size_t) juce::ByteOrder::littleEndianInt (state.getData()) : state.getSize();

        if (20 + stateSessionSize < state.getSize())
        {
            const auto n = (int) compact.getSize();
            compactState.i32 (n).i32 (n).i32 (n).i32 (n).i32 (n).raw (compact);
            compactState.raw (juce::MemoryBlock (static_cast<const char*> (state.getData()) + 20 + stateSessionSize, state.getSize() - 20 - stateSessionSize));
            put (root, "hoststate", "compact.state", compactState.block);
        }
        put (root, "editorstate", "fresh.state", editorState);
        put (root, "hotkeys", "fresh.keys", hotKeys);

        // What a synthesizer sends: dumps of each kind and length (one with a wrong
        // checksum, one cut short), parameter messages, a program change, a flood.
        using namespace fuzzReaders;
        SynthOps synth;
        synth.dump (0, 1, 5, 256, 0, singleData)
            .dump (1, 2, 3, 256, 0, singleData)
            .dump (0, 0, 3, 256, 0, singleData)
            .op ({ synthOps::state, 0, 10 })
            .dump (0, 0, 40, 513, 0, singleData)
            .dump (0, 8, 127, 256, 1, singleData)
            .dump (0, 3, 9, 200, 0, singleData)
            .op ({ synthOps::parameter, 0, 0, 40, 64 })
            .op ({ synthOps::parameter, 2, 0, 10, 99 })
            .op ({ synthOps::shortMessage, 0x30, 74, 20 })
            .op ({ synthOps::shortMessage, 0x40, 12, 0 })
            .op ({ synthOps::state, 3, 1 })
            .op ({ synthOps::shortMessage, 0x20, 7, 127 })
            .op ({ synthOps::flood, 3 });
        put (root, "synthinput", "session.ops", synth.bytes);
        folder.deleteRecursively();
    }

    writeParseCorpus (root, wholeHostState);
    return 0;
}
