// What the user is told when a load from the file browser takes less than it was given, or
// nothing: files chosen in the browser of an open window, loaded by a double click, the file
// menu's entry or a drag onto a list row, the reader's question answered with its OK, all
// through the window's peer; then the info box or the question's dialog is read as the user
// reads it.

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/BrowserWindowFixture.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_SysExFileFormat.h"
#include "services/dialogs/PX_InfoBox.h"
#include "support/ComponentLookup.h"
#include "support/FolderListing.h"
#include "support/InfoTexts.h"
#include "support/JobReports.h"

namespace
{
    constexpr int noticeSingleType = 7, noticeMultiType = 8, noticeSessionType = 9, noticeSysExType = 12, noticeCollectionType = 15;
    constexpr juce::uint8 noticeEndOfSysEx = 0xf7;

    juce::MemoryBlock noticeDataOf (const PX_Program& program)
    {
        juce::MemoryBlock m;
        program.getDataBlock (m);
        return m;
    }

    juce::MemoryBlock noticeJoined (const juce::Array<juce::MemoryBlock>& parts)
    {
        juce::MemoryBlock all;
        for (const auto& p : parts)
            all.append (p.getData(), p.getSize());
        return all;
    }

    /** count Single dumps; the i-th holds the data fileFixtures::program (first + i). */
    juce::MemoryBlock noticeBank (int count, int first = 0)
    {
        juce::Array<juce::MemoryBlock> dumps;
        for (int i = 0; i < count; ++i)
            dumps.add (fileFixtures::dump (0x10, first + i, 267, 1, i));
        return noticeJoined (dumps);
    }

    /** A Multi bank as the synthesizer sends it with its parts: 16 Multis, each followed by
        the 16 Singles of its parts. Multi m holds program (100 + m), its part p program
        (16 m + p). */
    juce::MemoryBlock noticeArrangements()
    {
        juce::Array<juce::MemoryBlock> dumps;
        for (int m = 0; m < 16; ++m)
        {
            dumps.add (fileFixtures::dump (0x11, 100 + m, 267, 0, m));
            for (int p = 0; p < 16; ++p)
                dumps.add (fileFixtures::dump (0x10, 16 * m + p, 267, 1, p));
        }
        return noticeJoined (dumps);
    }

    /** An instance with its window on the virtual screen in the edit mode given, and the file
        browser over a folder of its own. */
    struct NoticeWindow : BrowserWindowFixture
    {
        explicit NoticeWindow (int mode) : BrowserWindowFixture ("notices", mode) {}

        juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
        {
            auto f = folder.getChildFile (name);
            f.replaceWithData (bytes.getData(), bytes.getSize());
            return f;
        }

        /** A file of exactly size bytes that begins with head, the rest a hole of zero bytes
            (that the system keeps without disk space), its last byte lastByte when given. */
        void writeSparse (const juce::String& name, const juce::MemoryBlock& head, juce::int64 size, int lastByte = -1)
        {
            const auto f = write (name, head);
            ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), lastByte < 0 ? size : size - 1), 0);

            if (lastByte >= 0)
            {
                juce::FileOutputStream out (f);
                ASSERT_TRUE (out.openedOk());
                out.writeByte ((char) lastByte);
            }

            ASSERT_EQ (f.getSize(), size);
        }

        /** The browser lists the folder with the file type chosen, every row in its list box. */
        bool showFiles (int fileFilterId)
        {
            harness.manager().setActiveFileFilterId (fileFilterId);
            window->sendSynchronousChangeMessage();
            model().setRoot (folder);
            return ProcessorHarness::pumpUntil ([&] {
                const int rows = folderListing::countListed (model(), folder);
                return model().getCurrentFolder() == folder && listing().getNumFiles() == rows && files().getNumRows() == rows && rows > 0;
            });
        }

        juce::Point<int> fileSpot (const juce::String& name)
        {
            for (int i = 0; i < files().getNumRows(); ++i)
                if (listing().getFile (i).getFileName() == name)
                    return rowSpot (files(), i);

            ADD_FAILURE() << name << " is not listed";
            return {};
        }

        /** The rows of the names, which stand together in the list, chosen: a click on the first,
            then a click with shift on the last. */
        testing::AssertionResult chooseFiles (const juce::StringArray& names)
        {
            if (auto clicked = input.click (files(), fileSpot (names[0])); ! clicked)
                return clicked;

            if (names.size() > 1)
                if (auto clicked = input.click (files(), fileSpot (names[names.size() - 1]), WindowInput::Keys (juce::ModifierKeys::shiftModifier));
                    ! clicked)
                    return clicked;

            if (files().getNumSelectedFiles() != names.size())
                return testing::AssertionFailure() << files().getNumSelectedFiles() << " files chosen";

            return testing::AssertionSuccess();
        }

        /** The reader's question about the file, once it names it. */
        PX_Dialog* question (const juce::String& fileName)
        {
            PX_Dialog* dialog = nullptr;
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
                dialog = dynamic_cast<PX_Dialog*> (ifc().getDialogHandler().getDialogComponent());
                return dialog != nullptr && dialog->isShowing() && dialog->getOkButton()->isShowing()
                       && (! dialog->getNameEditor().isVisible() || dialog->getNameEditor().getText() == fileName);
            })) << "no question about "
                << fileName;
            return dialog;
        }

        /** The text of the dialog that is up, once its info text holds part. */
        juce::String dialogTextHolding (const juce::String& part)
        {
            juce::String text;
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
                auto* dialog = ifc().getDialogHandler().getDialogComponent();
                auto* label = dialog != nullptr && dialog->isShowing() ? componentLookup::findNamed<juce::Label> (*dialog, "Info") : nullptr;
                text = label != nullptr ? label->getText() : juce::String();
                return text.contains (part);
            })) << "shown: "
                << text;
            return text;
        }

        /** Every text of the info box once it is up, then its OK. */
        juce::StringArray readInfoBox()
        {
            PX_InfoBox* box = nullptr;

            if (! ProcessorHarness::pumpUntil ([&] {
                    box = dynamic_cast<PX_InfoBox*> (ifc().getDialogHandler().getDialogComponent());
                    return box != nullptr && box->isShowing();
                }))
                return {};

            const auto texts = infoTexts::readBox (ifc().getDialogHandler());
            EXPECT_TRUE (input.click (*box->getOkButton()));
            return texts;
        }
    };
}

// The fault: each loader passed over a folder without a word, so a folder named like a
// program file, chosen in the browser and confirmed, loaded nothing and said nothing. And
// once it said so, the question kept its Yes and No (or OK), which only ran into the same
// refusal again: nothing seemed to happen, and only Cancel closed it.
TEST (WindowLoadNotices, AFolderNamedAsAProgramFileIsRefusedAsOnlyRegularFilesLoad)
{
    struct Case
    {
        const char* name;
        int type;
        const char* entry;
        bool asks;
    };
    const Case cases[] = {
        { "folder.syx", noticeSysExType, "Load to Single Manager", true },
        { "folder.ssn", noticeSessionType, "Load Session File", true },
        { "folder.sng", noticeSingleType, "Load to Single Manager", false },
    };

    NoticeWindow w (0);
    ASSERT_TRUE (w.input.click (w.singles(), NoticeWindow::rowSpot (w.singles(), 0)));
    const auto single0 = noticeDataOf (w.ifc().getSingleProgram (0));
    const auto session = w.harness.manager().getActiveSessionName();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (w.folder.getChildFile (c.name).createDirectory());
        ASSERT_TRUE (w.showFiles (c.type));
        ASSERT_TRUE (w.chooseFiles ({ c.name }));
        ASSERT_TRUE (w.input.rightClick (w.files(), w.fileSpot (c.name)));
        ASSERT_TRUE (w.input.chooseFromMenu ({ c.entry }));
        const auto refusal = juce::String (c.name) + " - Only regular files are loaded; this is a folder, a pipe (FIFO), a device or a socket.";

        if (c.asks)
        {
            // The dialog goes when the load ends: a load that ends without the refusal leaves none.
            juce::Component::SafePointer<PX_Dialog> dialog (w.question (c.name));
            ASSERT_TRUE (dialog != nullptr);
            ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
            EXPECT_EQ (w.dialogTextHolding ("Only regular files"), refusal);
            ASSERT_TRUE (dialog != nullptr) << "the load ended without a word";
            // The same file would only be refused again: the answers that would load it go,
            // and Cancel, which closes the dialog, is the one left.
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialog == nullptr || ! (dialog->getOkButton()->isShowing() || dialog->getNoButton()->isShowing()); }))
                << "the refused load still offers its answers";
            ASSERT_TRUE (dialog != nullptr && dialog->getCancelButton()->isShowing());
            ASSERT_TRUE (w.input.click (*dialog->getCancelButton()));
        }
        else
        {
            EXPECT_EQ (w.readInfoBox(), juce::StringArray (refusal));
        }

        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
        EXPECT_EQ (noticeDataOf (w.ifc().getSingleProgram (0)), single0);
        EXPECT_EQ (w.harness.manager().getActiveSessionName(), session);
    }
}

// The fault, put in to check: the bound compared with ">=", so a file of exactly the bound was
// refused as too large.
TEST (WindowLoadNotices, AFileOfExactlyTheSizeBoundLoadsAndOneByteMoreIsRefused)
{
    constexpr auto sysExBound = PX_SysExFileFormat::maxFileSize, programBound = PX_HL_FileReader::maxProgramFileSize;
    // 128 Singles, then a message of the editor's own (F0 7D, zero bytes, F7) to the size.
    auto bank = noticeBank (128, 3);
    const juce::uint8 ownMessage[] = { 0xf0, 0x7d };
    bank.append (ownMessage, sizeof (ownMessage));
    const auto single = fileFixtures::singleFile (500, fileFixtures::program (77), "edge").block;

    struct Case
    {
        const char* name;
        int type;
        juce::int64 size;
        bool loads;
    };
    const Case cases[] = {
        { "edge.syx", noticeSysExType, sysExBound, true },
        { "over.syx", noticeSysExType, sysExBound + 1, false },
        { "edge.sng", noticeSingleType, programBound, true },
        { "over.sng", noticeSingleType, programBound + 1, false },
    };

    NoticeWindow w (0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const bool sysEx = c.type == noticeSysExType;
        // One file at a time: each is read whole when it loads.
        w.writeSparse (c.name, sysEx ? bank : single, c.size, sysEx ? noticeEndOfSysEx : -1);
        ASSERT_TRUE (w.showFiles (c.type));
        ASSERT_TRUE (w.input.click (w.singles(), NoticeWindow::rowSpot (w.singles(), 0)));
        w.ifc().getSingleProgram (0).fillProgramDataBlock (0);
        const auto before = noticeDataOf (w.ifc().getSingleProgram (0));
        ASSERT_TRUE (w.chooseFiles ({ c.name }));
        ASSERT_TRUE (w.input.doubleClick (w.files(), w.fileSpot (c.name)));
        const auto tooLarge = juce::String (c.name) + " - The file is too large to be one of this program's files.";

        if (sysEx)
        {
            // The dialog goes when the load ends: a load that ends without the refusal leaves none.
            juce::Component::SafePointer<PX_Dialog> dialog (w.question (c.name));
            ASSERT_TRUE (dialog != nullptr);
            JobReports reports (w.reader());
            ASSERT_TRUE (w.input.click (*dialog->getOkButton()));

            if (c.loads)
            {
                ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0 && ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
                EXPECT_TRUE (reports.failed.empty());
            }
            else
            {
                EXPECT_EQ (w.dialogTextHolding ("too large"), tooLarge);
                ASSERT_TRUE (dialog != nullptr) << "the load ended without a word";
                ASSERT_TRUE (w.input.click (*dialog->getCancelButton()));
            }
        }
        else if (! c.loads)
        {
            EXPECT_EQ (w.readInfoBox(), juce::StringArray (tooLarge));
        }

        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
        const auto expected = ! c.loads ? before : fileFixtures::program (sysEx ? 3 : 77);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return noticeDataOf (w.ifc().getSingleProgram (0)) == expected; }));

        if (sysEx && c.loads)
        {
            EXPECT_EQ (noticeDataOf (w.ifc().getSingleProgram (127)), fileFixtures::program (130));
        }

        ASSERT_TRUE (w.folder.getChildFile (c.name).deleteFile());
    }
}

// The fault: a target that took only part of what it was given (rows that ran out, Multis a
// list of Singles does not take, Singles of no Multi loaded, a folder among the files) said
// nothing of the rest; the user took a bank for loaded whole.
TEST (WindowLoadNotices, ALoadThatTakesPartOfTheFileSaysHowManyWereTakenAndWhyTheRestWasLeft)
{
    enum class List
    {
        singles,
        multis,
        parts
    };

    struct Case
    {
        const char* what;
        int mode, type;
        std::vector<std::pair<const char*, juce::MemoryBlock>> files;
        const char* folderFile;   // a folder named as the type, or null
        juce::StringArray chosen;
        List list;
        int row;
        const char* entry;   // the file menu's entry; null: a double click; "drag": onto the row
        bool asks;
        const char* note;   // null: loaded whole, nothing to tell
        std::function<void (NoticeWindow&)> check;
    };

    const auto arrangements = noticeArrangements();
    const auto bank = noticeBank (128);
    const auto expectSingles = [] (NoticeWindow& w, int firstRow, int count, int firstData) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (noticeDataOf (w.ifc().getSingleProgram (firstRow + i)), fileFixtures::program (firstData + i)) << "row " << firstRow + i;
    };

    const Case cases[] = {
        { "Multi mode: a double click loads 16 of the 256 Singles into the parts",
          1,
          noticeSysExType,
          { { "arrangements.syx", arrangements } },
          nullptr,
          { "arrangements.syx" },
          List::parts,
          0,
          nullptr,
          true,
          "Only 16 of the 272 programs in 'arrangements.syx' were loaded into the Multipart Manager. Left out:\r"
          "240 Singleprograms, for which no row was left\r16 Multiprograms, which the Multipart Manager does not take",
          [] (NoticeWindow& w) {
              for (int p = 0; p < 16; ++p)
                  ASSERT_EQ (noticeDataOf (w.ifc().getMultipartProgram (p, 0)), fileFixtures::program (p)) << "part " << p + 1;
          } },
        { "Multi mode: the Multis from row 120 on, with their parts",
          1,
          noticeSysExType,
          { { "arrangements.syx", arrangements } },
          nullptr,
          { "arrangements.syx" },
          List::multis,
          120,
          "Load to Multi Manager",
          true,
          "Only 136 of the 272 programs in 'arrangements.syx' were loaded into the Multi Manager. Left out:\r"
          "8 Multiprograms, for which no row was left\r128 Singleprograms, part of no Multiprogram loaded",
          [] (NoticeWindow& w) {
              EXPECT_EQ (noticeDataOf (w.ifc().getMultiProgram (127)), fileFixtures::program (107));
              EXPECT_EQ (noticeDataOf (w.ifc().getMultipartProgram (15, 127)), fileFixtures::program (127));
          } },
        { "MultiSingle mode: a bank loaded at Single 1000",
          2,
          noticeSysExType,
          { { "bank.syx", bank } },
          nullptr,
          { "bank.syx" },
          List::singles,
          1000,
          "Load to Single Manager",
          true,
          "Only 24 of the 128 programs in 'bank.syx' were loaded into the Single Manager. Left out:\r"
          "104 Singleprograms, for which no row was left",
          [=] (NoticeWindow& w) { expectSingles (w, 1000, 24, 0); } },
        { "Single mode: a bank dropped onto Single 1020",
          0,
          noticeSysExType,
          { { "bank.syx", bank } },
          nullptr,
          { "bank.syx" },
          List::singles,
          1020,
          "drag",
          true,
          "Only 4 of the 128 programs in 'bank.syx' were loaded into the Single Manager. Left out:\r"
          "124 Singleprograms, for which no row was left",
          [=] (NoticeWindow& w) { expectSingles (w, 1020, 4, 0); } },
        { "Single mode: three Single files at Single 1022",
          0,
          noticeSingleType,
          { { "a.sng", fileFixtures::singleFile (500, fileFixtures::program (11), "a").block },
            { "b.sng", fileFixtures::singleFile (500, fileFixtures::program (12), "b").block },
            { "c.sng", fileFixtures::singleFile (500, fileFixtures::program (13), "c").block } },
          nullptr,
          { "a.sng", "b.sng", "c.sng" },
          List::singles,
          1022,
          "Load to Single Manager",
          false,
          "Only 2 of the 3 files were loaded into the Single Manager. Left out:\r1 file, for which no row was left",
          [=] (NoticeWindow& w) { expectSingles (w, 1022, 2, 11); } },
        { "Single mode: a folder among the Single files",
          0,
          noticeSingleType,
          { { "a.sng", fileFixtures::singleFile (500, fileFixtures::program (21), "a").block },
            { "b.sng", fileFixtures::singleFile (500, fileFixtures::program (22), "b").block } },
          "folder.sng",
          { "a.sng", "b.sng", "folder.sng" },
          List::singles,
          0,
          "Load to Single Manager",
          false,
          "Only 2 of the 3 files were loaded into the Single Manager. Left out:\r"
          "folder.sng - Only regular files are loaded; this is a folder, a pipe (FIFO), a device or a socket.",
          [=] (NoticeWindow& w) { expectSingles (w, 0, 2, 21); } },
        { "Multi mode: a collection of ten at part 10",
          1,
          noticeCollectionType,
          { { "ten.col", fileFixtures::collectionFile (500, 10, 40).block } },
          nullptr,
          { "ten.col" },
          List::parts,
          9,
          "Load to Multipart Manager",
          false,
          "Only 7 of the 10 programs in 'ten.col' were loaded into the Multipart Manager. Left out:\r"
          "3 Singleprograms, for which no row was left",
          [] (NoticeWindow& w) {
              for (int i = 0; i < 7; ++i)
                  ASSERT_EQ (noticeDataOf (w.ifc().getMultipartProgram (9 + i, 0)), fileFixtures::program (40 + i)) << "part " << 10 + i;
          } },
        { "Multi mode: two Multi files at Multi 127",
          1,
          noticeMultiType,
          { { "one.mul", fileFixtures::multiFile (500, 60, "one").block }, { "two.mul", fileFixtures::multiFile (500, 70, "two").block } },
          nullptr,
          { "one.mul", "two.mul" },
          List::multis,
          127,
          "Load to Multi Manager",
          false,
          "Only 1 of the 2 files was loaded into the Multi Manager. Left out:\r1 file, for which no row was left",
          [] (NoticeWindow& w) { EXPECT_EQ (noticeDataOf (w.ifc().getMultiProgram (127)), fileFixtures::program (60)); } },
        { "Single mode: a whole bank at Single 0",
          0,
          noticeSysExType,
          { { "bank.syx", bank } },
          nullptr,
          { "bank.syx" },
          List::singles,
          0,
          nullptr,
          true,
          nullptr,
          [=] (NoticeWindow& w) { expectSingles (w, 0, 128, 0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NoticeWindow w (c.mode);

        for (const auto& [name, bytes] : c.files)
            w.write (name, bytes);
        if (c.folderFile != nullptr)
        {
            ASSERT_TRUE (w.folder.getChildFile (c.folderFile).createDirectory());
        }

        ASSERT_TRUE (w.showFiles (c.type));
        juce::ListBox* list = c.list == List::parts ? static_cast<juce::ListBox*> (w.window->getPartManagerListBox()) : w.window->getProgramManagerListBox();
        ASSERT_NE (list, nullptr);
        ASSERT_TRUE (w.input.click (*list, NoticeWindow::rowSpot (*list, c.row)));
        ASSERT_TRUE (w.chooseFiles (c.chosen));

        auto reports = std::make_unique<JobReports> (w.reader());
        const auto spot = w.fileSpot (c.chosen[0]);

        if (c.entry == nullptr)
        {
            ASSERT_TRUE (w.input.doubleClick (w.files(), spot));
        }
        else if (juce::String (c.entry) == "drag")
        {
            ASSERT_TRUE (w.input.drag (w.files(), spot, *list, NoticeWindow::rowSpot (*list, c.row)));
        }
        else
        {
            ASSERT_TRUE (w.input.rightClick (w.files(), spot));
            ASSERT_TRUE (w.input.chooseFromMenu ({ c.entry }));
        }

        if (c.asks)
        {
            auto* dialog = w.question (c.chosen[0]);
            ASSERT_TRUE (dialog != nullptr);
            reports = std::make_unique<JobReports> (w.reader());
            ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
        }

        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports->allDone > 0; }));
        EXPECT_TRUE (reports->failed.empty());

        if (c.note != nullptr)
        {
            const auto texts = w.readInfoBox();
            EXPECT_TRUE (texts.contains (infoTexts::asShown (c.note))) << texts.joinIntoString ("\n--\n");
        }

        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
        ProcessorHarness::pump (50);
        EXPECT_EQ (w.ifc().getDialogHandler().getDialogComponent(), nullptr) << "nothing more to tell";
        c.check (w);
    }
}
