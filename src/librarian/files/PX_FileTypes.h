#pragma once

#include <JuceHeader.h>

#include <optional>

#include "core/types/PX_SharedIds.h"

class PX_FileReadJob;
class PX_HL_FileReader;
class PX_HL_FileWriter;
class PX_ProgramManager;

/** Where the files of a type are loaded to: a program list, or the plug-in itself (the
    session, the settings, the Defineables). */
enum class FileTarget : juce::uint8
{
    none,
    singleList,
    multiList,
    multipartList,
    clipboard,
    session,
    settings,
    defineables
};

/** How the file browser's file-type buttons show a type: with a button of its own, under
    the button of the shown page's block files, or with none lit. */
enum class FileBrowserGroup : juce::uint8
{
    none,
    ownButton,
    blocks
};

/** What a dragged file does to the row under the pointer of a program list it is over:
    nothing, select the list's active program (whose part the file changes), or select the
    row it would load into. */
enum class FileDragRow : juce::uint8
{
    none,
    active,
    underPointer
};

/** What the reader checks of the chosen target before it loads a file type into it. */
enum class RefusalWhen : juce::uint8
{
    always,
    noRow,             // no row of the list is selected or active
    noPartTarget,      // no Multi is active, or no part row is selected
    notSingleMode,     // the window does not edit Singles
    noActiveSingle,
    noActivePart       // no Multi is active, or none of its parts is selected
};

/** One refusal: loading into the list when the condition holds shows the text of the id. */
struct PX_FileRefusal
{
    FileTarget list;
    RefusalWhen when;
    int textId;   // 0 ends the row's refusals
};

/** One save of a list's selection as files of a type. */
struct PX_FileSaveRequest
{
    PX_HL_FileWriter& writer;
    const juce::String& folder;
    PX_ProgramManager* list;
    const juce::SparseSet<int>& rows;
    /** The question asked before files named after their programs are written; types the
        user names one by one ask their own. */
    const juce::String& question;
};

/** Everything that differs between the file types, one row per file filter id, so that a
    new format is one row and its own loader and writer: nobody else chooses by type.
    The type's name pattern is the catalogue's pattern of the same id. */
struct PX_FileTypeRow
{
    static constexpr int maxLoadTargets = 3, numEditModes = 3, maxRefusals = 4;

    FileFilterId id;
    /** The type in the texts: "Save selection as 'TYPE' files". */
    const char* name;
    /** The page whose controls a block file holds (the Delay/Reverb row names the Single's
        page: a Multi's is found by the edit mode); none for whole programs. */
    EditPageId editPage;
    FileBrowserGroup browserGroup;

    /** The whole session: read without a list, asking whether its Multis load too, and
        written from no selection. */
    bool sessionFile;
    /** Settings of one part of a Multi: loaded into the active Multi's selected part through
        the Multi list, though the user sees the Multipart manager as the target. */
    bool partOfMulti;
    /** The user confirms a load into a list after reading what it does to the list. */
    bool asksBeforeLoading;

    /** The file menu's load targets in each edit mode (single, multi, multi-single), in menu order. */
    FileTarget loadTargets[numEditModes][maxLoadTargets];
    /** Where a double-click on a file loads it, in each edit mode. */
    FileTarget opensInto[numEditModes];
    /** What a file dragged over the Single, the Multi and the Multipart list selects. */
    FileDragRow dragOverSingles, dragOverMultis, dragOverParts;
    /** Checked in order; the first that holds refuses the load. */
    PX_FileRefusal refusals[maxRefusals];

    /** The lists whose selection can be saved as this type. */
    bool savedFromSingles, savedFromMultis, savedFromParts;

    /** Reads the job's files on the reader's thread; empty on success, else the failure text. */
    juce::String (PX_HL_FileReader::*load) (PX_FileReadJob* job);
    /** Queues the selection's files and asks the user; null for types written elsewhere
        (the exports of the pages). */
    void (*saveSelection) (const PX_FileSaveRequest& request);

    bool isSavedFrom (FileTarget list) const noexcept;
};

namespace fileTypes
{
    /** The row of a file filter id; null for none and for ids outside the table. */
    const PX_FileTypeRow* find (int fileFilterId) noexcept;
    const PX_FileTypeRow* find (FileFilterId id) noexcept;

    /** The row a file dragged over a program list selects: the list's active program, the
        row under the pointer (none below the last row), or none. */
    std::optional<int> rowForFileDrag (FileDragRow how, int activeRow, int rowUnderDrag) noexcept;

    /** The list kind a program list stands for; none for null and for other lists. */
    FileTarget listOf (const PX_ProgramManager* list);

    /** Saves the rows of the list as files of the type, when the type is saved from that
        list; otherwise does nothing. */
    void saveSelection (int fileFilterId, const PX_FileSaveRequest& request);
}
