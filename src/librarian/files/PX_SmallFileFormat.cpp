/*
 * Turns the bytes of block, settings and Defineables files into plain structs. Each reader walks a
 * PX_ByteCursor from the front, so the order of the reads is the file layout. A size or count
 * check comes before the bulk reads, which is why those ignore the cursor's return values. Numbers
 * out of range are mostly pulled into range rather than refused, while missing bytes fail the
 * file. The result is filled as reading goes, so after a non-empty return text it may be partly
 * written and must not be used.
 */
#include "librarian/files/PX_SmallFileFormat.h"

#include "librarian/files/PX_ByteCursor.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "core/programs/PX_SettingsRanges.h"

namespace
{
    // The returned text is never empty, which matters because callers take an empty string for
    // success.
    juce::String damagedSmallFile (const juce::String& where)
    {
        return PX_ProgramFileFormat::damagedText + " (" + where + ").";
    }

}

// Layout: a four-byte version, one skipped byte, the count, then the pairs. The version decides
// the width of both the count and the parameter numbers. Bytes after the last pair are ignored.
juce::String PX_SmallFileFormat::readBlockFile (const void* data, size_t size, BlockFile& result)
{
    PX_ByteCursor in (data, size);

    if (! in.readInt32 (result.version) || ! in.skip (1))
        return damagedSmallFile ("no header");

    const bool newLayout = PX_ProgramFileFormat::isNewLayout (result.version);
    int count = 0;

    if (! (newLayout ? in.readInt32 (count) : in.readInt8 (count)))
        return damagedSmallFile ("no parameter count");

    // Cleared before the early return below, so a reused result does not keep the pairs of an
    // earlier file.
    result.pairs.clear();

    // An empty block is valid. Negative counts also end here, before the casts to unsigned types
    // below would make them huge.
    if (count <= 0)
        return {};

    // A four-byte or two-byte parameter number plus one value byte.
    const size_t pairSize = newLayout ? 5 : 3;

    // Multiplied in 64 bits because a count near the int maximum times 5 does not fit in 32. An
    // old-layout count of 10 needs 30 remaining bytes; with 29 the file is refused before anything
    // is reserved.
    if ((juce::uint64) count * pairSize > (juce::uint64) in.getRemaining())
        return damagedSmallFile ("the parameter count");

    result.pairs.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        Pair pair;
        newLayout ? in.readInt32 (pair.parameter) : in.readInt16 (pair.parameter);
        in.readByte (pair.value);
        result.pairs.push_back (pair);
    }

    return {};
}

// Old versions succeed with hasFields false and the other fields untouched, so callers must look
// at that flag first.
juce::String PX_SmallFileFormat::readSettingsFile (const void* data, size_t size, SettingsFile& result)
{
    using Field = PX_SettingsRanges::Field;
    PX_ByteCursor in (data, size);

    if (! in.readInt32 (result.version))
        return damagedSmallFile ("no version");

    result.hasFields = PX_ProgramFileFormat::isNewLayout (result.version);

    if (! result.hasFields)
        return {};

    // Missing numbers would open ports and set channels to whatever zero means: refuse.
    if (size < settingsBaseSize)
        return damagedSmallFile ("the settings end early");

    auto& r = result;
    // The order here is the order in the file. These 22 numbers take 88 bytes; with the version's
    // 4 and the 5 flag bytes below they make the 97 of settingsBaseSize.
    int* ints[] = { &r.keyboardInput, &r.dataInput, &r.dataOutput, &r.clockOutput, &r.timecodeOutput,
                    &r.singleRowHeight, &r.multiRowHeight, &r.multipartRowHeight, &r.clipboardRowHeight,
                    &r.undoRowHeight, &r.fileRowHeight, &r.synthType, &r.frameRate,
                    &r.hostInputFilter, &r.hostOutputFilter, &r.keyboardInputFilter, &r.dataInputFilter,
                    &r.dataOutputFilter, &r.globalMidiChannel, &r.deviceId, &r.midiClockOffset,
                    &r.midiTimecodeOffset };

    for (auto* field : ints)
        in.readInt32 (*field);

    bool* flags[] = { &r.clockFollowsSong, &r.timecodeFollowsSong, &r.fileBrowserLinked,
                      &r.reverseScrolling, &r.editPagesLinked };

    for (auto* flag : flags)
    {
        juce::uint8 b = 0;
        in.readByte (b);
        *flag = b != 0;
    }

    // A file of exactly 97 bytes ends here and leaves the optionals unset, so callers can tell an
    // absent setting from a stored zero. Once anything follows, both panel numbers must be whole:
    // 98 to 104 bytes are refused.
    if (! in.isAtEnd())
    {
        int panel = 0, local = 0;

        if (! in.readInt32 (panel) || ! in.readInt32 (local))
            return damagedSmallFile ("the panel settings end early");

        r.panelDestination = PX_SettingsRanges::checked (Field::panelDestination, panel);
        r.keyboardLocal = PX_SettingsRanges::checked (Field::keyboardLocal, local);

        juce::uint8 adjust = 0;

        // This byte may be missing without an error: a 105-byte file is complete without it.
        if (in.readByte (adjust))
            r.adjustInputMidiChannel = adjust != 0;
    }

    // A device index below -1 names no device as -1 does; the port opening refuses the rest.
    for (auto* port : { &r.keyboardInput, &r.dataInput, &r.dataOutput, &r.clockOutput, &r.timecodeOutput })
        *port = juce::jmax (-1, *port);

    // The window adds the row heights to a pixel height and the Settings page shows them
    // on its knobs: a number outside the knobs' range would overflow the one and stick
    // on the other, and go on into the next export.
    for (auto* height : { &r.singleRowHeight, &r.multiRowHeight, &r.multipartRowHeight,
                          &r.clipboardRowHeight, &r.undoRowHeight, &r.fileRowHeight })
        *height = PX_SettingsRanges::checked (Field::rowHeight, *height);

    // The ranges a host state's settings are kept in too.
    r.synthType = PX_SettingsRanges::checked (Field::synthType, r.synthType);
    r.frameRate = PX_SettingsRanges::checked (Field::frameRate, r.frameRate);
    r.globalMidiChannel = PX_SettingsRanges::checked (Field::globalMidiChannel, r.globalMidiChannel);
    r.deviceId = PX_SettingsRanges::checked (Field::deviceId, r.deviceId);
    r.midiClockOffset = PX_SettingsRanges::checked (Field::midiClockOffset, r.midiClockOffset);
    r.midiTimecodeOffset = PX_SettingsRanges::checked (Field::midiTimecodeOffset, r.midiTimecodeOffset);
    r.hostInputFilter = PX_SettingsRanges::checked (Field::hostFilter, r.hostInputFilter);
    r.hostOutputFilter = PX_SettingsRanges::checked (Field::hostFilter, r.hostOutputFilter);
    return {};
}

juce::String PX_SmallFileFormat::readDefineablesFile (const void* data, size_t size, DefineablesFile& result)
{
    PX_ByteCursor in (data, size);

    if (size < defineablesSize)
        return damagedSmallFile ("the Defineables end early");

    auto& r = result;

    // Nine four-byte numbers, the 36 bytes checked above, in file order.
    for (auto* field : { &r.version, &r.def1Mode, &r.def1Value, &r.def1Global, &r.def1Midi,
                         &r.def2Mode, &r.def2Value, &r.def2Global, &r.def2Midi })
        in.readInt32 (*field);

    // The ranges of the Defineables controls: mode 0..2, destinations 0..111, MIDI values 0..127.
    r.def1Mode = juce::jlimit (0, 2, r.def1Mode);
    r.def2Mode = juce::jlimit (0, 2, r.def2Mode);
    // A stored 200 becomes 111 and -5 becomes 0, so an odd value does not cost the user the rest
    // of the file.
    r.def1Value = juce::jlimit (0, 111, r.def1Value);
    r.def2Value = juce::jlimit (0, 111, r.def2Value);
    r.def1Global = juce::jlimit (0, 111, r.def1Global);
    r.def2Global = juce::jlimit (0, 111, r.def2Global);
    r.def1Midi = juce::jlimit (0, 127, r.def1Midi);
    r.def2Midi = juce::jlimit (0, 127, r.def2Midi);
    return {};
}
