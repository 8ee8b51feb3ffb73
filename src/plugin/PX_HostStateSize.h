#pragma once

#include <cstddef>

#include "core/programs/PX_Program.h"
#include "core/utils/PX_NameText.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "plugin/PX_EditMarks.h"

/** The most bytes of the host state the plug-in writes: the five lengths, the session
    binary of every program at its largest (a 256-byte data block, the longest comment in
    characters of four UTF-8 bytes, every splitter with all its parts) and the settings
    element. Whatever stores a state (the Standalone's settings file) takes this much, so
    every state saved is read back whole. */
class PX_HostStateSize
{
public:
    /** The settings element is one element of attributes: numbers of a few digits, six
        names (the session's and five ports'), which are cleaned and cut where they enter,
        and the edit marks of the programs. */
    static constexpr size_t maxSettingsElementNumbersText = 4 * 1024;   // 42 attribute names and numbers
    static constexpr size_t numSettingsElementNames = 6;
    static constexpr size_t maxSettingsElementText = 32 * 1024;
    /** The edit marks: a digit for every program. */
    static constexpr size_t maxEditMarksText = PX_EditMarks::maxText ((size_t) PX_ProgramFileFormat::numSingles
                                                                      + (size_t) PX_ProgramFileFormat::numMultis
                                                                      + (size_t) PX_ProgramFileFormat::numParts);
    static_assert (maxSettingsElementNumbersText + maxEditMarksText + numSettingsElementNames * (size_t) PX_NameText::maxWrittenBytes
                       <= maxSettingsElementText,
                   "the settings element the plug-in writes is always read back");

    static constexpr size_t maxCommentBytes = (size_t) PX_Program::maxCommentLength * 4;
    static constexpr size_t programBytes = (size_t) PX_ProgramFileFormat::programSize;
    static constexpr size_t numSingles = (size_t) PX_ProgramFileFormat::numSingles;
    static constexpr size_t numMultis = (size_t) PX_ProgramFileFormat::numMultis;
    static constexpr size_t numParts = (size_t) PX_ProgramFileFormat::numParts;

    /** Data length, data, comment length, comment, bookmark. */
    static constexpr size_t maxProgramRecordBytes = 4 + programBytes + 4 + maxCommentBytes + 1;
    /** Multi index, target count, a target for every part, message type. */
    static constexpr size_t maxSplitterRecordBytes = 4 + 4 + numParts * 4 + 1;
    static constexpr size_t maxSessionBinaryBytes = 4 + numSingles * maxProgramRecordBytes
                                                    + 8 + numMultis * (4 + programBytes + numParts * maxProgramRecordBytes + 4 + maxCommentBytes + 1)
                                                    + numMultis * maxSplitterRecordBytes
                                                    + (numSingles + numMultis) * 4;

    /** Five lengths, the session binary, the settings element in the binary XML form. */
    static constexpr size_t maxBytes = 5 * 4 + maxSessionBinaryBytes + 8 + maxSettingsElementText + 1;

private:
    PX_HostStateSize() = delete;
};
