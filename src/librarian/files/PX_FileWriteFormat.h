#pragma once

#include <JuceHeader.h>
#include <vector>

#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SmallFileFormat.h"

/** The byte writers of every file the plug-in saves: the exact layouts the readers of
    PX_ProgramFileFormat, PX_SmallFileFormat and PX_SysExFileFormat take, written field by
    field in little-endian order. Program files are written in the new layout with
    PX_ProgramFileFormat::currentVersion, so every length is stored as it is. */
class PX_FileWriteFormat
{
public:
    using Record = PX_ProgramFileFormat::Record;

    static juce::MemoryBlock writeSingleFile (const Record& single);
    /** The Multi's record (its comment at the end), its parts, and the splitter tail when
        the file is to carry targets. */
    static juce::MemoryBlock writeMultiFile (const PX_ProgramFileFormat::MultiFile& multi);
    static juce::MemoryBlock writeCollectionFile (const std::vector<Record>& records);
    /** The file header in front of the session binary. */
    static juce::MemoryBlock writeSessionFile (const juce::MemoryBlock& sessionBinary);
    static juce::MemoryBlock writeBlockFile (const std::vector<PX_SmallFileFormat::Pair>& pairs);
    static juce::MemoryBlock writeDefineablesFile (const PX_SmallFileFormat::DefineablesFile& defineables);
    /** The whole settings file (settingsFullSize bytes) with the current version; the panel
        fields missing from the record are written as their start values. */
    static juce::MemoryBlock writeSettingsFile (const PX_SmallFileFormat::SettingsFile& settings);

    /** A run of whole SysEx messages, one after the other. */
    static juce::MemoryBlock writeSysExFile (const juce::Array<juce::MidiMessage>& messages);
    /** A standard MIDI file (type 1, 96 ticks a quarter) with one track holding the
        messages as SysEx events, a few ticks apart so a player sends them in order. */
    static juce::MemoryBlock writeMidiFile (const juce::Array<juce::MidiMessage>& messages);


private:
    PX_FileWriteFormat() = delete;
};
