/*
 * Puts drag-and-drop questions to the Single, Multi, Multipart and clipboard lists through their
 * common base pointer and compares the answers with tables. The first table covers whether a list
 * takes files and which lists' rows it takes, its own included. The second covers the row a
 * dragged file selects: the row under the pointer, the active program or none. Both tests only ask
 * and drop nothing, so the cases in a table can share one fixture.
 */
#include <optional>

#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/lists/ProgramListFixture.h"

// What each list takes when something is dragged over it: the list views ask these answers
// instead of testing which list they show, so a rule given to the wrong list would let a
// drop through (or refuse one) without any view code changing.

TEST (ListDropAnswers, EachListTakesFilesAndTheRowsOfTheListsItCopiesFrom)
{
    ProgramListFixture f;
    auto& clipboard = f.ifc().getClipboardManager();
    PX_ProgramManager* singles = &f.singles();
    PX_ProgramManager* multis = &f.multis();
    PX_ProgramManager* parts = &f.parts();
    PX_ProgramManager* clip = &clipboard;

    struct Case
    {
        const char* name;
        PX_ProgramManager* list;
        bool files;
        bool fromSingles, fromMultis, fromParts, fromClipboard;
    };
    // The source columns also hold the refusals: the clipboard takes Singles and parts but neither
    // Multis nor its own rows, and the Multipart list takes nothing at all.
    const Case cases[] = {
        { "Singles", singles, true, false, false, true, true },
        { "Multis", multis, true, false, false, false, false },
        { "Multipart", parts, false, false, false, false, false },
        { "Clipboard", clip, false, true, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.list->takesFiles(), c.files);
        EXPECT_EQ (c.list->takesRowsOf (singles), c.fromSingles);
        EXPECT_EQ (c.list->takesRowsOf (multis), c.fromMultis);
        EXPECT_EQ (c.list->takesRowsOf (parts), c.fromParts);
        EXPECT_EQ (c.list->takesRowsOf (clip), c.fromClipboard);
    }
}

TEST (ListDropAnswers, AFileDragSelectsTheRowUnderItOrTheActiveProgramByFileType)
{
    ProgramListFixture f;
    // The active ids 7 and 3 and the hovered row 12 all differ, so a result shows where it came
    // from: an Osc file over row 12 of the Singles must give 7, and a channel strip over row 12 of
    // the Multis must give 3.
    f.app().activateSingleProgram (7);
    f.app().activateMultiProgram (3);
    constexpr int under = 12;

    struct Case
    {
        const char* name;
        PX_ProgramManager* list;
        FileFilterId filter;
        int rowUnderDrag;
        std::optional<int> selected;
    };
    const Case cases[] = {
        { "a Single file over the Singles", &f.singles(), FileFilterId::single, under, under },
        { "below the last row selects nothing", &f.singles(), FileFilterId::single, -1, std::nullopt },
        { "an Osc share changes the active Single", &f.singles(), FileFilterId::osc, under, 7 },
        { "a Multi file is none of the Singles'", &f.singles(), FileFilterId::multi, under, std::nullopt },
        { "a Multi file over the Multis", &f.multis(), FileFilterId::multi, under, under },
        { "a channel strip changes the active Multi", &f.multis(), FileFilterId::channelStrip, under, 3 },
        { "delay and reverb are a share of the active Multi", &f.multis(), FileFilterId::delayReverb, under, 3 },
        { "a Single file is none of the Multis'", &f.multis(), FileFilterId::single, under, std::nullopt },
        { "the Multipart list takes no files", &f.parts(), FileFilterId::single, under, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.list->getRowForFileDrag (c.filter, c.rowUnderDrag), c.selected);
    }
}
