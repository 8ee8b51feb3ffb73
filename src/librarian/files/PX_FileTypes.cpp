/*
 * Answers, from one constant table with a row per file type, where files of a type may go, which
 * row a file drag aims at, and which functions load and save them. A row is found by using the
 * file filter id as its index, which the two compile-time checks after the table make valid. To
 * save, the request's list is turned into a FileTarget, checked against the row's flags, and the
 * request is passed to the row's own function, which hands it to the file writer. The table never
 * changes at run time, so the lookups share no mutable state.
 */
#include "librarian/files/PX_FileTypes.h"

#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_ProgramManager.h"
#include "core/programs/PX_ProgramKinds.h"
#include "core/texts/HL_StringResources.h"

namespace
{
    // Files named after their programs are queued first and then confirmed all at once.
    void fileTypeSaveBlocks (const PX_FileSaveRequest& r)
    {
        // The job is started only when the add call reports success, so a refused or empty result
        // brings up no question. Three selected rows mean one add call and one start, with a
        // single question for them all.
        if (r.writer.addBlockFileToSave (r.folder, r.list, r.rows))
            r.writer.startSaveFileJob (true, r.question);
    }

    void fileTypeSaveSingles (const PX_FileSaveRequest& r)
    {
        // The same two steps as for blocks: queue first, then one start for the whole queue.
        // Starting before the add call would run the job without these files.
        if (r.writer.addSingleProgramsToSave (r.folder, r.list, r.rows))
            r.writer.startSaveFileJob (true, r.question);
    }

    void fileTypeSaveMultis (const PX_FileSaveRequest& r)
    {
        // No list is passed on, only the rows. That works because saveSelection lets the Multi
        // type through for the multi list alone, so the rows can only be positions in that list.
        if (r.writer.addMultiProgramToSave (r.folder, r.rows))
            r.writer.startSaveFileJob (true, r.question);
    }

    // One file the user names: the whole session, or the whole selection.
    // clang-format off
    void fileTypeSaveSession (const PX_FileSaveRequest& r)    { r.writer.addSessionFileToSave (r.folder, false); }
    // Here the request's question is not used and no job is started from this side; the add call
    // gets the folder, list and rows and does the rest. The session function above leaves out the
    // list and rows as well, since a session does not depend on what is selected.
    void fileTypeSaveSysEx (const PX_FileSaveRequest& r)      { r.writer.addSysExFileToSave (r.folder, r.list, r.rows); }
    void fileTypeSaveCollection (const PX_FileSaveRequest& r) { r.writer.addCollectionFileToSave (r.folder, r.list, r.rows); }
    void fileTypeSaveMidi (const PX_FileSaveRequest& r)       { r.writer.addMidiFileToSave (r.folder, r.list, r.rows); }
    // clang-format on
}

// The table's own short names, kept in a namespace of their own: sources are compiled in
// batches, where a short name in an anonymous namespace would meet another file's.
namespace fileTypeTable
{
    using T = FileTarget;
    using G = FileBrowserGroup;
    using D = FileDragRow;
    using W = RefusalWhen;
    using R = PX_HL_FileReader;
    using X = HL_StringResources;

    // These letters fill the target columns of the table. In the Osc row, { { S }, { P }, { P } }
    // means a file loads into the single list in single mode and into the parts in the other two
    // modes; a mode may name several targets, as { P, S, C } does in the Single row. Each refusal
    // joins a target list, a condition and the text to show. Values go by position and neighbours
    // share a type, such as the three flags before the load targets and the three for saving, so
    // two swapped flags still compile and no check below notices.
    constexpr T S = T::singleList, M = T::multiList, P = T::multipartList, C = T::clipboard;

    // clang-format off
    constexpr PX_FileTypeRow fileTypeRows[] = {
        //  id                           name            page                        browser        session partOfMulti asks
        //  load targets: single mode, multi mode, multi-single mode                   double-click: single, multi, multi-single
        //  drag over Singles, Multis, Parts        refusals
        //  saved from Singles, Multis, Parts       loader  writer
        { FileFilterId::osc,          "Osc",          EditPageId::osc,          G::blocks,     false, false, false,
          { { S }, { P }, { P } },                                                     { S, P, P },
          D::active, D::none, D::active,           { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, false, true,                       &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::filter,       "Filter",       EditPageId::filter,       G::blocks,     false, false, false,
          { { S }, { P }, { P } },                                                     { S, P, P },
          D::active, D::none, D::active,           { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, false, true,                       &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::lfo,          "Lfo",          EditPageId::lfo,          G::blocks,     false, false, false,
          { { S }, { P }, { P } },                                                     { S, P, P },
          D::active, D::none, D::active,           { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, false, true,                       &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::control,      "Control",      EditPageId::control,      G::blocks,     false, false, false,
          { { S }, { P }, { P } },                                                     { S, P, P },
          D::active, D::none, D::active,           { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, false, true,                       &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::common,       "Common",       EditPageId::common,       G::blocks,     false, false, false,
          { { S }, { P }, { P } },                                                     { S, P, P },
          D::active, D::none, D::active,           { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, false, true,                       &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::singleFx,     "Single FX",    EditPageId::singleFx,     G::blocks,     false, false, false,
          { { S }, { P }, { P } },                                                     { S, P, P },
          D::active, D::none, D::active,           { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, false, true,                       &R::loadBlockFile, fileTypeSaveBlocks },
        // A Multi has a Delay/Reverb of its own, its parts have none.
        { FileFilterId::delayReverb,  "Delay/Reverb", EditPageId::singleDelRev, G::blocks,     false, false, false,
          { { S }, { M }, { M } },                                                     { S, P, P },
          D::active, D::active, D::active,         { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, true, false,                       &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::single,       "Single",       EditPageId::none,         G::ownButton,  false, false, false,
          { { S, C }, { P, C }, { P, S, C } },                                         { S, P, P },
          D::underPointer, D::none, D::underPointer, { { S, W::noRow, X::singleFileNeedsSelectedSingle }, { M, W::always, X::singleFileNotIntoMultis }, { P, W::noPartTarget, X::singleFileNeedsActiveMulti } },
          true, false, true,                       &R::loadSingleProgramFile, fileTypeSaveSingles },
        { FileFilterId::multi,        "Multi",        EditPageId::none,         G::ownButton,  false, false, false,
          { {}, { M }, { M } },                                                        { S, M, M },
          D::none, D::underPointer, D::none,       { { S, W::always, X::multiFileNotIntoSingles }, { M, W::noRow, X::multiFileNeedsSelectedMulti }, { P, W::always, X::multiFileNotIntoParts } },
          false, true, false,                      &R::loadMultiProgramFile, fileTypeSaveMultis },
        { FileFilterId::session,      "Session",      EditPageId::none,         G::ownButton,  true,  false, false,
          { { T::session }, { T::session }, { T::session } },                          { T::session, T::session, T::session },
          D::none, D::none, D::none,               {},
          true, true, true,                        &R::loadSessionFile, fileTypeSaveSession },
        // Exported by their page, never from a list.
        { FileFilterId::defineables,  "Defineables",  EditPageId::defineables,  G::blocks,     false, false, false,
          { { T::defineables }, { T::defineables }, { T::defineables } },              { S, P, P },
          D::none, D::none, D::none,               { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          false, false, false,                     &R::loadDefineablesFile, nullptr },
        { FileFilterId::channelStrip, "Channelstrip", EditPageId::channelStrip, G::none,       false, true,  false,
          { { M }, { M }, { M } },                                                     { S, P, P },
          D::none, D::active, D::none,             { { S, W::always, X::channelStripNotIntoSingles }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          false, false, true,                      &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::sysEx,        "SysEx",        EditPageId::none,         G::ownButton,  false, false, true,
          { { S }, { M, P }, { P, S } },                                               { S, P, P },
          D::underPointer, D::underPointer, D::underPointer, { { S, W::noRow, X::sysExNeedsSelectedSingle }, { M, W::noRow, X::sysExNeedsSelectedMulti }, { P, W::noPartTarget, X::sysExNeedsActiveMulti } },
          true, true, true,                        &R::loadSysExFile, fileTypeSaveSysEx },
        { FileFilterId::assign,       "Assign",       EditPageId::assign,       G::blocks,     false, false, false,
          { { S }, { P }, { P } },                                                     { S, P, P },
          D::active, D::none, D::active,           { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, false, true,                       &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::equalizer,    "Equalizer",    EditPageId::equalizer,    G::blocks,     false, false, false,
          { { S }, { P }, { P } },                                                     { S, P, P },
          D::active, D::none, D::active,           { { S, W::notSingleMode, X::blockNotIntoSinglesInMultiSingle }, { S, W::noActiveSingle, X::blockNeedsActiveSingle }, { M, W::noActivePart, X::blockNeedsActiveMulti }, { P, W::noActivePart, X::blockNeedsActiveMulti } },
          true, false, true,                       &R::loadBlockFile, fileTypeSaveBlocks },
        { FileFilterId::collection,   "Collection",   EditPageId::none,         G::ownButton,  false, false, false,
          { { S, C }, { P, C }, { P, S, C } },                                         { S, P, P },
          D::underPointer, D::none, D::underPointer, { { S, W::noRow, X::collectionNeedsSelectedSingle }, { M, W::always, X::collectionNotIntoMultis }, { P, W::noPartTarget, X::collectionNeedsActiveMulti } },
          true, false, true,                       &R::loadSingleCollectionFile, fileTypeSaveCollection },
        { FileFilterId::midi,         "Midi",         EditPageId::none,         G::ownButton,  false, false, true,
          { { S }, { M, P }, { P, S } },                                               { S, P, P },
          D::underPointer, D::underPointer, D::underPointer, { { S, W::noRow, X::midiFileNeedsSelectedSingle }, { M, W::noRow, X::midiFileNeedsSelectedMulti }, { P, W::noPartTarget, X::midiFileNeedsActiveMulti } },
          true, true, true,                        &R::loadMidiFile, fileTypeSaveMidi },
        // Exported by its page, never from a list.
        { FileFilterId::settings,     "Settings",     EditPageId::settings,     G::none,       false, false, false,
          { { T::settings }, { T::settings }, { T::settings } },                       { S, P, P },
          D::none, D::none, D::none,               {},
          false, false, false,                     &R::loadSettingsFile, nullptr },
    };
    // clang-format on

    constexpr int numFileTypeRows = (int) (sizeof (fileTypeRows) / sizeof (fileTypeRows[0]));
    // Ids count from 0, so the 18 rows demand that the last id is 17. An id added to the enum
    // after the present last one, with last moved to it, stops the build until its row is added.
    static_assert (numFileTypeRows == fileFilters::toInt (FileFilterId::last) + 1, "one row per file filter id");

    // Needed because find takes the row at the index without comparing its id. Single stands at
    // position 7 and Multi at 8; exchanging the two rows would keep the count right, yet a lookup
    // for Multi would return the loader, refusals and save function of Single.
    constexpr bool rowsStandAtTheirIds()
    {
        for (int i = 0; i < numFileTypeRows; ++i)
            if (fileFilters::toInt (fileTypeRows[i].id) != i)
                return false;

        return true;
    }
    // This check and the one on the count need each other: a missing last row leaves all the
    // others in place, and two exchanged rows leave the count unchanged.
    static_assert (rowsStandAtTheirIds(), "a row's position is its file filter id");

}

// Tells whether the type can be saved from the given list, by picking one of the row's three
// flags. The Delay/Reverb row, for example, answers true for singles and multis and false for
// parts, while Channelstrip answers true for parts only.
bool PX_FileTypeRow::isSavedFrom (FileTarget list) const noexcept
{
    // The switch names each target and has no default, so a compiler that warns about unhandled
    // enumerators points here when a target is added.
    switch (list)
    {
        // clang-format off
        case FileTarget::singleList:    return savedFromSingles;
        case FileTarget::multiList:     return savedFromMultis;
        case FileTarget::multipartList: return savedFromParts;
        // clang-format on
        case FileTarget::none:
        // These are places a file can be loaded to, not lists with a selection to save. They
        // answer false whatever the flags say: even the Session row, with all three flags set, is
        // not saved from FileTarget::session.
        case FileTarget::clipboard:
        case FileTarget::session:
        case FileTarget::settings:
        case FileTarget::defineables:
            break;
    }

    return false;
}

namespace fileTypes
{
    // Gives null for an id outside the table, so callers have to test the result: 8 finds the
    // Multi row, while -1 and 18 find nothing.
    const PX_FileTypeRow* find (int fileFilterId) noexcept
    {
        using namespace fileTypeTable;
        // The row is part of a constant with static lifetime, so the pointer may be kept for as
        // long as the program runs and nobody has to free it.
        return juce::isPositiveAndBelow (fileFilterId, numFileTypeRows) ? &fileTypeRows[fileFilterId] : nullptr;
    }

    const PX_FileTypeRow* find (FileFilterId id) noexcept
    {
        // Going through the int version keeps the range check in one place; an enum value without
        // a row gives null here too.
        return find (fileFilters::toInt (id));
    }

    // Picks the row a dragged file aims at, or nothing when the type takes no drag there. With
    // activeRow 4 and rowUnderDrag 2, active gives 4 and underPointer gives 2; with the pointer
    // past the rows (-1), active still gives 4 and underPointer gives nothing.
    std::optional<int> rowForFileDrag (FileDragRow how, int activeRow, int rowUnderDrag) noexcept
    {
        switch (how)
        {
            // Passed on as it is, a negative row included, so a result that holds a value does not
            // prove that a row is active.
            case FileDragRow::active: return activeRow;
            // Row 0 is a real row, hence >= 0. The optional is spelled out because a plain int and
            // std::nullopt have no common type for the conditional operator.
            case FileDragRow::underPointer: return rowUnderDrag >= 0 ? std::optional<int> (rowUnderDrag) : std::nullopt;
            case FileDragRow::none: break;
        }

        return std::nullopt;
    }

    // Translates a program list into the target the table's flags are asked with, going by the
    // kind of programs it holds.
    FileTarget listOf (const PX_ProgramManager* list)
    {
        if (const auto* row = programKinds::find (list))
        {
            switch (row->kind)
            {
                // clang-format off
                case ProgramKind::single:    return FileTarget::singleList;
                case ProgramKind::multi:     return FileTarget::multiList;
                // clang-format on
                case ProgramKind::multipart: return FileTarget::multipartList;
            }
        }

        // Reached when the list has no entry among the program kinds. isSavedFrom answers false
        // for this value, so saveSelection then does nothing.
        return FileTarget::none;
    }

    // Saves the request's selection as the given file type, or silently does nothing when the type
    // is unknown or cannot be saved from that list. Id 8 (Multi) with the multi list reaches
    // fileTypeSaveMultis; with the single list it stops at the flag.
    void saveSelection (int fileFilterId, const PX_FileSaveRequest& request)
    {
        const auto* row = find (fileFilterId);

        // The order matters: the row must be known to exist before its members are read.
        // Defineables and Settings have no save function, and calling their null pointer would be
        // undefined. The call below goes to the function stored in the row, not back into this
        // one.
        if (row != nullptr && row->saveSelection != nullptr && row->isSavedFrom (listOf (request.list)))
            row->saveSelection (request);
    }
}
