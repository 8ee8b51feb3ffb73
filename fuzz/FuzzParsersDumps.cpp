// The SysEx splitter and the MIDI track reader: every dump the reader keeps is a view into
// the input at a whole dump of the input, the dumps are as many as a count written apart
// from the reader finds, and the writer's file of the dumps reads back as the same dumps.

#include <JuceHeader.h>
#include <functional>

#include "FuzzDumpCount.h"
#include "FuzzParsers.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_SysExFileFormat.h"

namespace fuzzParsers
{
    namespace
    {
        using SysEx = PX_SysExFileFormat;
        using DumpReader = std::function<juce::String (const void*, size_t, std::vector<SysEx::Dump>&)>;

        juce::String describeDumpCount (const fuzzDumpCount::Count& c)
        {
            return juce::String (c.singles) + " Single and " + juce::String (c.multis) + " Multi dumps";
        }

        fuzzDumpCount::Count countOfDumps (const std::vector<SysEx::Dump>& dumps)
        {
            fuzzDumpCount::Count c;

            for (const auto& d : dumps)
                (d.type == SysEx::singleDumpType ? c.singles : c.multis)++;

            return c;
        }

        /** Each dump lies inside the input, behind the header, type, bank and program bytes
            it was read from (its F0 right before them in a SysEx file, where nothing parts
            them); a SysEx file's dump also ends in its F7 after one of the dump lengths. */
        void expectDumpsInsideInput (const uint8_t* data, size_t size, const std::vector<SysEx::Dump>& dumps, bool sysExFile)
        {
            const auto* end = data + size;

            for (size_t k = 0; k < dumps.size(); ++k)
            {
                const auto& d = dumps[k];
                const auto where = "dump " + juce::String ((int) k);
                PARSE_EXPECT (d.type == SysEx::singleDumpType || d.type == SysEx::multiDumpType, where + " has type " + juce::String (d.type));
                PARSE_EXPECT (d.data.size == SysEx::dumpDataSize, where + " holds " + juce::String ((int) d.data.size) + " data bytes");
                PARSE_EXPECT (d.data.bytes != nullptr && d.data.bytes - (SysEx::dumpDataOffset - 1) >= data
                                  && d.data.bytes + d.data.size <= end,
                              where + "'s data lies outside the input");

                const auto* head = d.data.bytes - (SysEx::dumpDataOffset - 1);   // the byte after the F0
                PARSE_EXPECT (head[0] == 0x00 && head[1] == 0x20 && head[2] == 0x33 && head[3] == 0x01, where + " lies behind no dump header");
                PARSE_EXPECT (head[5] == d.type && head[6] == d.bank && head[7] == d.program,
                              where + "'s type, bank and program are not the bytes before its data");

                if (! sysExFile)
                    continue;

                PARSE_EXPECT (head - 1 >= data && head[-1] == 0xf0, where + " does not follow an F0");
                const auto* shortEnd = head - 1 + SysEx::shortDumpLength;
                const auto* longEnd = head - 1 + SysEx::longDumpLength;
                PARSE_EXPECT ((shortEnd <= end && shortEnd[-1] == 0xf7) || (longEnd <= end && longEnd[-1] == 0xf7),
                              where + " does not end in an F7 at a dump length");
            }
        }

        /** The dumps as the plug-in writes them: a whole short dump each, data bytes of 7
            bits, as every byte sent to the synthesizer. */
        juce::Array<juce::MidiMessage> messagesOf (const std::vector<SysEx::Dump>& dumps)
        {
            juce::Array<juce::MidiMessage> messages;

            for (const auto& d : dumps)
            {
                std::vector<juce::uint8> raw { 0xf0, 0x00, 0x20, 0x33, 0x01, 0x00, (juce::uint8) d.type,
                                               (juce::uint8) (d.bank & 0x7f), (juce::uint8) (d.program & 0x7f) };
                juce::uint8 sum = 0;

                for (size_t k = 0; k < d.data.size; ++k)
                    raw.push_back ((juce::uint8) (d.data.bytes[k] & 0x7f));

                for (size_t k = 5; k < raw.size(); ++k)
                    sum = (juce::uint8) (sum + raw[k]);

                raw.push_back ((juce::uint8) (sum & 0x7f));
                raw.push_back (0xf7);
                messages.add (juce::MidiMessage (raw.data(), (int) raw.size()));
            }

            return messages;
        }

        void expectSameDumps (const std::vector<SysEx::Dump>& read, const std::vector<SysEx::Dump>& again, const juce::String& what)
        {
            PARSE_EXPECT (again.size() == read.size(), what + ": " + juce::String ((int) read.size()) + " dumps became "
                                                           + juce::String ((int) again.size()));

            for (size_t k = 0; k < read.size(); ++k)
            {
                const auto& a = read[k];
                const auto& b = again[k];
                bool sameData = b.data.size == a.data.size;

                for (size_t i = 0; sameData && i < a.data.size; ++i)
                    sameData = b.data.bytes[i] == (a.data.bytes[i] & 0x7f);

                PARSE_EXPECT (a.type == b.type && (a.bank & 0x7f) == b.bank && (a.program & 0x7f) == b.program && sameData,
                              what + ": dump " + juce::String ((int) k) + " changed");
            }
        }

        /** Both writers' files of the dumps read back as the same dumps, whichever reader. */
        void expectDumpsSurviveWriters (const std::vector<SysEx::Dump>& dumps)
        {
            const auto messages = messagesOf (dumps);
            std::vector<SysEx::Dump> again;

            const auto sysExFile = PX_FileWriteFormat::writeSysExFile (messages);
            PARSE_EXPECT (SysEx::readSysExFile (sysExFile.getData(), sysExFile.getSize(), again).isEmpty(),
                          "the writer's SysEx file of the dumps was refused");
            expectSameDumps (dumps, again, "the writer's SysEx file");

            const auto midiFile = PX_FileWriteFormat::writeMidiFile (messages);
            PARSE_EXPECT (SysEx::readMidiFile (midiFile.getData(), midiFile.getSize(), again).isEmpty(),
                          "the writer's MIDI file of the dumps was refused");
            expectSameDumps (dumps, again, "the writer's MIDI file");
        }
    }

    int sysex (const uint8_t* data, size_t size)
    {
        std::vector<SysEx::Dump> dumps;
        const auto error = SysEx::readSysExFile (data, size, dumps);

        if (error.isNotEmpty())
        {
            PARSE_EXPECT (dumps.empty(), "a refused SysEx file gave dumps");
            return 0;
        }

        expectDumpsInsideInput (data, size, dumps, true);
        const auto held = fuzzDumpCount::inSysExFile (data, size);
        const auto read = countOfDumps (dumps);
        PARSE_EXPECT (read == held, "the SysEx file holds " + describeDumpCount (held) + " but its reader took " + describeDumpCount (read));
        expectDumpsSurviveWriters (dumps);
        return 0;
    }

    int midi (const uint8_t* data, size_t size)
    {
        std::vector<SysEx::Dump> dumps;
        const auto error = SysEx::readMidiFile (data, size, dumps);
        const auto held = fuzzDumpCount::inMidiFile (data, size);

        if (error.isNotEmpty())
        {
            PARSE_EXPECT (dumps.empty(), "a refused MIDI file gave dumps");
            return 0;
        }

        PARSE_EXPECT (held.has_value(), "the MIDI file was read, but a track of it cannot be read to its end");
        expectDumpsInsideInput (data, size, dumps, false);
        const auto read = countOfDumps (dumps);
        PARSE_EXPECT (read == *held, "the MIDI file holds " + describeDumpCount (*held) + " but its reader took " + describeDumpCount (read));
        expectDumpsSurviveWriters (dumps);
        return 0;
    }
}
