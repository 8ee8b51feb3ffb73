/*
 * Drives the multipart list of a headless instance and checks the results in the active Multi's
 * splitter, the stored part programs, the simulated synthesizer and rendered row images. Rows are
 * zero-based parts of whichever Multi is active, so row r of Multi m stands for multipart program
 * m * 16 + r, and each test activates a Multi before it works on rows. Where uploads are counted,
 * the test first switches the edit mode to 1 and waits for the jobs of the activation, so that the
 * count covers only what the list itself sends.
 */
#include <algorithm>

#include "librarian/lists/ProgramListFixture.h"

#include "librarian/undo/PX_UndoCore.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::clickAt;

    // Reads the targets back through the count and index calls, in the order the manager reports
    // them, so that a whole list can be compared at once.
    std::vector<int> targetsOf (PX_MultipartManager& parts)
    {
        std::vector<int> v;
        for (int i = 0; i < parts.getNumInputSplitterTargets(); ++i)
            v.push_back (parts.getInputSplitterTargetPart (i));
        return v;
    }
}

TEST (MultipartManager, SplitterTargetsAndMessageType)
{
    ProgramListFixture f;
    auto& parts = f.parts();
    f.app().activateMultiProgram (3);
    auto& splitter = f.ifc().getMultiProgram (3).getMidiChannelSplitter();

    // Of the five values the second 2 is a duplicate, and -1 and 16 lie outside parts 0 to 15,
    // which leaves 2 and 7.
    parts.setInputSplitterTargetParts ({ 2, 2, 7, -1, 16 });
    EXPECT_EQ (targetsOf (parts), std::vector<int> ({ 2, 7 })) << "each part once, parts outside the list skipped";
    EXPECT_TRUE (parts.inputSplitterContains (7));
    EXPECT_FALSE (parts.inputSplitterContains (3));
    EXPECT_FALSE (parts.inputSplitterContains (-1));
    // An index past the two targets, or a negative one, answers 0. That is also a valid part
    // number, so a caller has to stay below getNumInputSplitterTargets to tell them apart.
    EXPECT_EQ (parts.getInputSplitterTargetPart (5), 0);
    EXPECT_EQ (parts.getInputSplitterTargetPart (-1), 0);

    // The message type is a bit mask in which 2 stands for controller messages. Each call ORs its
    // value in, so the 1 that follows gives 2 | 1 = 3.
    parts.setInputSplitterMessageType (2);
    EXPECT_TRUE (parts.isInputSplitterProcessingControllerMessages());
    EXPECT_FALSE (parts.isInputSplitterProcessingNoteMessages());
    parts.setInputSplitterMessageType (1);
    EXPECT_EQ (splitter.getMessageType(), 3) << "bits are added";

    // Even an empty target list clears the mask, here from 3 to 0. Targets must therefore be set
    // before the message type, or the type is lost.
    parts.setInputSplitterTargetParts ({});
    EXPECT_EQ (parts.getNumInputSplitterTargets(), 0);
    EXPECT_EQ (splitter.getMessageType(), 0) << "new targets reset the mask";
    parts.setInputSplitterMessageType (2);
    EXPECT_EQ (splitter.getMessageType(), 2);

    EXPECT_EQ (f.ifc().getMultiProgram (4).getMidiChannelSplitter().getNumTargetParts(), 0) << "only the active Multi";
}

TEST (MultipartManager, WithoutAnActiveMultiEverythingAnswersEmpty)
{
    ProgramListFixture f;
    auto& parts = f.parts();
    f.app().activateMultiProgram (0);
    // Multi 0 gets two targets and a full mask while it is active, so the empty answers below come
    // from having no active Multi and not from an empty splitter.
    parts.setInputSplitterTargetParts ({ 1, 4 });
    parts.setInputSplitterMessageType (3);
    f.app().activateMultiProgram (-1);

    EXPECT_FALSE (parts.inputSplitterContains (1));
    EXPECT_FALSE (parts.isInputSplitterProcessingNoteMessages());
    EXPECT_FALSE (parts.isInputSplitterProcessingControllerMessages());
    EXPECT_EQ (parts.getNumInputSplitterTargets(), 0);
    EXPECT_EQ (parts.getInputSplitterTargetPart (0), 0);
    EXPECT_EQ (parts.getItemComment (0), "");
    EXPECT_FALSE (parts.shouldHideRow (0));

    // From here on the calls would write or send something if a Multi were active. Had this one
    // reached Multi 0, its target count would drop from 2 to 1.
    parts.setInputSplitterTargetParts ({ 9 });
    parts.setInputSplitterMessageType (1);
    parts.bookmarkSelection (true);
    parts.initializeSelectedPrograms();
    parts.sendProgram (0);
    parts.returnKeyPressed (2);
    EXPECT_TRUE (f.nothingWaits());
    EXPECT_EQ (f.ifc().getMultiProgram (0).getMidiChannelSplitter().getNumTargetParts(), 2) << "Multi 0 untouched";

    // Lays the row out for the size painted below, so that a blank image cannot be put down to a
    // missing layout.
    parts.preRenderItemPath (300, 20);
    juce::Image image (juce::Image::ARGB, 300, 20, true);
    {
        // The scope ends the Graphics before the pixels are read, so that all drawing has reached
        // the image.
        juce::Graphics g (image);
        parts.paintListBoxItem (0, g, 300, 20, true);
    }
    // One pixel line at half height is enough, because a selection background would cross it.
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ (image.getPixelAt (x, 10).getAlpha(), 0) << "nothing drawn, not even the selection";
}

TEST (MultipartManager, ActivatingAPartUploadsNothing)
{
    ProgramListFixture f;
    f.app().setEditMode (1);
    f.app().activateMultiProgram (2);
    // Activating a Multi in this mode can itself send programs; they must be through before the
    // count is taken.
    ASSERT_TRUE (f.waitForJobs());
    const int uploads = f.synth.getNumUploads();

    // Rows 16 and -1 are outside the parts and change nothing. Row 3 becomes part 4, as the
    // application manager counts from one.
    f.parts().activateRow (16);
    f.parts().activateRow (-1);
    f.parts().activateRow (3);
    EXPECT_EQ (f.app().getOneBasedMultipart(), 4);

    // An empty selection falls back on the active part, which is row 3 after the activation above.
    f.parts().setSelectedItems ({});
    EXPECT_EQ (ProgramListFixture::toVector (f.parts().getSelectedItems()), std::vector<int> ({ 3 }));

    f.parts().sendProgram (16);
    f.parts().sendProgram (5);   // any part of the active Multi goes to its edit buffer
    ASSERT_TRUE (f.synth.waitForUploads (uploads + 1));
    // waitForUploads is content once the expected number has arrived; letting the job thread run
    // dry as well gives a surplus upload the chance to show in the exact count.
    ASSERT_TRUE (f.waitForJobs());
    EXPECT_EQ (f.synth.getNumUploads(), uploads + 1);
    // Part 5 of Multi 2 is multipart program 2 * 16 + 5 = 37, and it arrives at bank 0, program 5.
    EXPECT_EQ (f.synth.getSingle (0, 5), ProgramListFixture::dataOf (f.ifc().getMultipartProgram (2 * 16 + 5)));
}

TEST (MultipartManager, InitialisesTheSelectedPartsAsOneUndoEntry)
{
    struct Case
    {
        const char* name;
        // Rows of the list, while programs holds the multipart programs they address in Multi 3:
        // rows 1 and 5 give 48 + 1 = 49 and 48 + 5 = 53.
        std::vector<int> selected;
        std::vector<int> programs;
        // A single part is named by its zero-based row, several parts by their number.
        const char* description;
    };
    const Case cases[] = {
        // clang-format off
        { "two parts",  { 1, 5 }, { 49, 53 }, "2 Parts initialized" },
        { "one part",   { 4 },    { 52 },     "Part 4 initialized" },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new fixture for each case keeps the undo entries and changed programs of one case out
        // of the next.
        ProgramListFixture f;
        f.app().setEditMode (1);
        f.app().activateMultiProgram (3);
        ASSERT_TRUE (f.waitForJobs());
        const int uploadsBefore = f.synth.getNumUploads();

        // Gives all 16 parts of Multi 3 contents that differ from the init program, so that
        // equality afterwards can only come from the initialization.
        for (int p = 48; p < 64; ++p)
        {
            f.ifc().getMultipartProgram (p).setName ("Old " + juce::String (p));
            f.ifc().getMultipartProgram (p).setParameter (30, 11);
        }
        // Holds the first program of the case, which is 49 for two parts and 52 for one.
        const auto before49 = ProgramListFixture::dataOf (f.ifc().getMultipartProgram (c.programs[0]));

        juce::SparseSet<int> set;
        for (auto r : c.selected)
            set.addRange ({ r, r + 1 });
        f.parts().setSelectedItems (set);

        f.parts().initializeSelectedPrograms();
        EXPECT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 0) << "started without a question";
        ASSERT_TRUE (f.synth.waitForUploads (uploadsBefore + (int) c.programs.size()));
        ASSERT_TRUE (f.waitForJobs());

        const auto init = ProgramListFixture::bytesOf (f.ifc().getControls().initSingleData);
        // Checks the whole Multi in both directions: selected parts must equal the init data and
        // the others must not.
        for (int p = 48; p < 64; ++p)
        {
            const bool selected = std::find (c.programs.begin(), c.programs.end(), p) != c.programs.end();
            EXPECT_EQ (ProgramListFixture::dataOf (f.ifc().getMultipartProgram (p)) == init, selected) << p;
        }
        EXPECT_EQ (f.synth.getNumUploads(), uploadsBefore + (int) c.programs.size());

        auto& undo = f.ifc().getUndoCore();
        // Both cases expect 2, since initializing two parts adds one entry just as initializing
        // one does.
        EXPECT_EQ (undo.getNumUndoActions (3), 2) << "one entry above the end of the list";
        EXPECT_EQ (undo.getDescription (3, 0), c.description);

        f.multis().performUndo();
        // The wait may give up without a word, so the comparison is repeated as an expectation
        // that reports the bytes.
        ProcessorHarness::pumpUntil ([&] { return ProgramListFixture::dataOf (f.ifc().getMultipartProgram (c.programs[0])) == before49; });
        EXPECT_EQ (ProgramListFixture::dataOf (f.ifc().getMultipartProgram (c.programs[0])), before49);

        f.multis().performRedo();
        ProcessorHarness::pumpUntil ([&] { return ProgramListFixture::dataOf (f.ifc().getMultipartProgram (c.programs[0])) == init; });
        EXPECT_EQ (ProgramListFixture::dataOf (f.ifc().getMultipartProgram (c.programs[0])), init);
    }
}

TEST (MultipartManager, HidesDisabledPartsAndKeepsBookmarksPerPart)
{
    ProgramListFixture f;
    f.app().activateMultiProgram (1);
    auto& multi = f.ifc().getMultiProgram (1);
    // Read from the Multi instead of assumed, so the test holds whatever the default data say
    // about part 6.
    const bool enabled = multi.isMultipartEnabled (6);

    f.parts().setItemTextToSearch ("nothing matches");
    EXPECT_EQ (f.parts().shouldHideRow (6), ! enabled) << "the search text plays no part";
    EXPECT_FALSE (f.parts().shouldHideRow (16));

    // Row 20 is no part and is dropped. Row 6 of Multi 1 is program 16 + 6 = 22, whereas program 6
    // belongs to Multi 0.
    f.parts().setSelectedItems (ProgramListFixture::rows ({ 6, 20 }));
    f.parts().selectionToggleBookmarks();
    EXPECT_TRUE (f.ifc().getMultipartProgram (16 + 6).getBookmark());
    EXPECT_FALSE (f.ifc().getMultipartProgram (6).getBookmark()) << "only the active Multi's part";
    f.parts().bookmarkSelection (false);
    EXPECT_FALSE (f.ifc().getMultipartProgram (16 + 6).getBookmark());

    f.ifc().getMultipartProgram (16 + 6).setComment ("Strings");
    EXPECT_EQ (f.parts().getItemComment (6), "Strings");
    EXPECT_EQ (f.parts().getItemComment (16), "");
}

TEST (MultipartManager, BlockCopyButtonTakesAnyMouseButton)
{
    ProgramListFixture f;
    auto& parts = f.parts();
    f.app().activateMultiProgram (0);
    // The button's box is known only after the layout, so this has to precede the read of the
    // geometry.
    parts.preRenderItemPath (400, 20);
    const auto button = parts.getRowGeometry().blockCopyButton;
    ASSERT_FALSE (parts.getBlockLoadButtonsVisibility());

    // This click leaves the block-copy row at 0; only the one on the button's centre below moves
    // it to -1.
    parts.listBoxItemClicked (2, clickAt ({ 3.0f, 3.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (parts.getBlockCopyRow(), 0);

    parts.listBoxItemClicked (2, clickAt (button.getCentre(), juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (parts.getBlockCopyRow(), -1);
}

TEST (MultipartManager, RowShowsTheSplitterMarkerOnlyForTargetsWithAMessageType)
{
    ProgramListFixture f;
    auto& parts = f.parts();
    f.app().setEditMode (1);
    f.app().activateMultiProgram (0);
    parts.setFontColour (juce::Colours::white);
    parts.preRenderItemPath (400, 20);
    // Rounded to whole pixels for the scan. An empty square would give zero ink for all rows and
    // let the checks for a missing marker pass unnoticed.
    const auto marker = parts.getRowGeometry().splitterMarker.toNearestInt();
    ASSERT_FALSE (marker.isEmpty());

    // Paints one row on a cleared image and sums the alpha inside the marker square, so the result
    // depends on coverage and not on colour.
    auto markerInk = [&] (int row) {
        juce::Image image (juce::Image::ARGB, 400, 20, true);
        {
            juce::Graphics g (image);
            parts.paintListBoxItem (row, g, 400, 20, false);
        }
        double ink = 0;
        for (int y = marker.getY(); y < marker.getBottom(); ++y)
            for (int x = marker.getX(); x < marker.getRight(); ++x)
                ink += image.getPixelAt (x, y).getFloatAlpha();
        return ink;
    };

    // The neighbouring frames bleed a little into the square; the marker fills it.
    const double empty = markerInk (3);
    // Setting targets also resets the message type, so part 2 is now a target with mask 0.
    parts.setInputSplitterTargetParts ({ 2 });
    EXPECT_NEAR (markerInk (2), empty, 0.5) << "a target without a message type shows no marker";

    // Row 3 is measured again as well, to show that the marker follows the target and does not
    // appear on other rows. A rise of 10 equals ten opaque pixels, far above the tolerance of 0.5.
    parts.setInputSplitterMessageType (1);
    EXPECT_GT (markerInk (2), empty + 10.0);
    EXPECT_NEAR (markerInk (3), empty, 0.5);
}
