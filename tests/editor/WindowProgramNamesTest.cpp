// Names that come from other tools' files, as a musician meets them in the window: a bank
// whose names hold bytes outside the synthesizer's name characters, loaded by a double click
// in the file browser, shown in the list, the info area and the rename dialog, and saved with
// the list's own menu; and a session loaded from a file whose name the session name cannot
// spell, saved again with ctrl + S where a click put the keyboard focus. Every event goes
// through the window's peer.

#include <gtest/gtest.h>

#include "controls/InfoRows.h"
#include "controls/display/PX_InfoControl.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_Program.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/BrowserWindowFixture.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "support/JobReports.h"

namespace
{
    constexpr int nameFieldStart = 240, nameFieldLength = 10;

    /** The window with its file browser over a folder of its own. */
    struct NamesWindow : BrowserWindowFixture
    {
        NamesWindow() : BrowserWindowFixture ("from other tools") {}

        /** The file type's button clicked, and the browser lists the folder's files of the type
            (pattern) whole: the list box takes its rows from a notice the reading thread posts,
            so wait for the last row. */
        testing::AssertionResult showFiles (const char* typeButton, const juce::String& pattern)
        {
            if (auto shown = showType (typeButton); ! shown)
                return shown;

            int expected = 0;

            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
                expected += f.getFileName().matchesWildcard (pattern, true) ? 1 : 0;

            if (! ProcessorHarness::pumpUntil ([&] {
                    const int last = files().getNumRows() - 1;
                    const auto lastRow = files().getRowPosition (last, true).getCentre();
                    return model().getCurrentFolder() == folder && listing().getNumFiles() == expected && files().getNumRows() == expected
                           && (last < 0 || files().getRowContainingPosition (lastRow.x, lastRow.y) == last);
                }))
                return testing::AssertionFailure() << "the browser does not list the folder's " << expected << " files";

            return testing::AssertionSuccess();
        }

        juce::Array<juce::File> filesIn (const juce::String& pattern)
        {
            auto found = folder.findChildFiles (juce::File::findFiles, false, pattern);
            found.sort();
            return found;
        }
    };

    /** A character every file system and the file browser take, as a file made from a program
        name may hold it. */
    bool fileSafe (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || juce::String (" !#$%&()+,-.;=@[]_`{}").containsChar (c)
               || c == 0xb4 || c == 0xa5 || c == 0x2c6;
    }
}

TEST (WindowProgramNames, NamesFromOtherToolsShowOneStandInEverywhereAndSaveUnderSafeFileNames)
{
    NamesWindow w;
    const auto q = juce::String::charToString (PX_Program::nameStandIn);

    struct Case
    {
        const char* what;
        std::vector<juce::uint8> bytes;
        juce::String shown;
        const char* fileName;
    };
    const Case cases[] = {
        { "apostrophe", { 'B', 'o', 'b', '\'', 's', ' ', 'P', 'a', 'd' }, "Bob" + q + "s Pad", "Bob_s Pad.sng" },
        { "tilde and circumflex", { '~', 'S', 'w', 'e', 'e', 'p', '^', 'U', 'p', '~' }, q + "Sweep" + q + "Up" + q, "_Sweep_Up_.sng" },
        { "control bytes", { 0x01, 'C', 't', 'l', 0x7f, ' ', ' ', ' ', ' ', ' ' }, q + "Ctl" + q + "     ", "_Ctl_.sng" },
        { "Latin-1 letter", { 'C', 'a', 'f', 0xe9, ' ', 'K', 'e', 'y', 's' }, "Caf" + q + " Keys", "Caf_ Keys.sng" },
        { "UTF-8 letter", { 'F', 'l', 0xc3, 0xb6, 't', 'e' }, "Fl" + q + "te", "Fl_te.sng" },
        { "nothing but such bytes", std::vector<juce::uint8> (10, 0xff), juce::String::repeatedString (q, 10), "__________.sng" },
    };
    const int count = (int) std::size (cases);

    juce::MemoryBlock bank;
    for (int i = 0; i < count; ++i)
    {
        const auto d = fileFixtures::singleDumpNamed (cases[i].bytes, i);
        bank.append (d.getData(), d.getSize());
    }
    const auto bankFile = w.folder.getChildFile ("other tool.syx");
    ASSERT_TRUE (bankFile.replaceWithData (bank.getData(), bank.getSize()));

    // The bank loaded by a double click, into the Single list from its first row.
    ASSERT_TRUE (w.showFiles ("btnShowSysEx", "*.syx"));
    ASSERT_TRUE (w.input.click (w.singles(), NamesWindow::rowSpot (w.singles(), 0)));
    ASSERT_TRUE (w.open (bankFile));

    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (cases[i].what);
        const auto& single = w.ifc().getSingleProgram (i);
        // The row draws the program's name.
        EXPECT_EQ (single.getName(), cases[i].shown);
        juce::MemoryBlock data;
        single.getDataBlock (data);
        EXPECT_EQ (std::memcmp (data.begin() + nameFieldStart, static_cast<const char*> (bank.getData()) + i * 267 + 9 + nameFieldStart, nameFieldLength), 0)
            << "the name's bytes stay as they came";
    }

    // The info area shows the same name once the program is active (a double click on it)...
    ASSERT_TRUE (w.input.doubleClick (w.singles(), NamesWindow::rowSpot (w.singles(), 3)));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.harness.manager().getActiveSingleProgramId() == 3; }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return infoRowText (w.window->getProgramField(), 0) == "Singleprogram: A003 " + cases[3].shown; }))
        << infoRowText (w.window->getProgramField(), 0);

    // ... and so does the rename dialog, opened from the list's menu; Cancel keeps the bytes.
    ASSERT_TRUE (w.input.rightClick (w.singles(), NamesWindow::rowSpot (w.singles(), 4)));
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Edit name or comment" }));
    PX_Dialog* rename = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        return (rename = dynamic_cast<PX_Dialog*> (w.ifc().getDialogHandler().getDialogComponent())) != nullptr && rename->isShowing();
    }));
    EXPECT_EQ (rename->getNameEditor().getText(), cases[4].shown);
    ASSERT_TRUE (w.input.click (*rename->getCancelButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.ifc().getDialogHandler().getDialogComponent() == nullptr; }));
    EXPECT_EQ (w.ifc().getSingleProgram (4).getName(), cases[4].shown);

    // Every row selected with the mouse, Single files shown, and the list's "Save Single file".
    ASSERT_TRUE (w.showFiles ("btnShowSingle", "*.sng"));
    ASSERT_TRUE (w.input.click (w.singles(), NamesWindow::rowSpot (w.singles(), 0)));
    ASSERT_TRUE (w.input.click (w.singles(), NamesWindow::rowSpot (w.singles(), count - 1), juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (w.singles().getNumSelectedRows(), count);
    ASSERT_TRUE (w.input.rightClick (w.singles(), NamesWindow::rowSpot (w.singles(), 0)));
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Save Single file" }));
    PX_Dialog* question = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        return (question = dynamic_cast<PX_Dialog*> (w.ifc().getDialogHandler().getDialogComponent())) != nullptr && question->getOkButton()->isShowing();
    }));
    // The question closes once the writer has saved every file.
    ASSERT_TRUE (w.input.click (*question->getOkButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        return w.ifc().getDialogHandler().getDialogComponent() == nullptr && w.filesIn ("*.sng").size() == count;
    })) << w.filesIn ("*.sng").size()
        << " files";

    juce::StringArray written;
    for (const auto& f : w.filesIn ("*.sng"))
        written.add (f.getFileName());

    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (cases[i].what);
        EXPECT_TRUE (written.contains (cases[i].fileName)) << written.joinIntoString (" | ");
    }

    for (const auto& name : written)
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
            EXPECT_TRUE (fileSafe (*p)) << name << ": U+" << juce::String::toHexString ((int) *p);

    // A saved file holds the program's own bytes, name field included.
    juce::MemoryBlock fileBytes;
    ASSERT_TRUE (w.folder.getChildFile (cases[5].fileName).loadFileAsData (fileBytes));
    PX_ProgramFileFormat::SingleFile saved;
    ASSERT_EQ (PX_ProgramFileFormat::readSingleFile (fileBytes.getData(), fileBytes.getSize(), saved), "");
    ASSERT_EQ (saved.single.data.getSize(), (size_t) PX_ProgramFileFormat::programSize);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (saved.single.data.getData()) + nameFieldStart, cases[5].bytes.data(), nameFieldLength), 0);
}

TEST (WindowProgramNames, AFourByteCharacterShowsAsOneStandIn)
{
    NamesWindow w;
    const auto q = juce::String::charToString (PX_Program::nameStandIn);

    // Four-byte UTF-8 characters (a keyboard emoji; the first and the last there are, the
    // last one ending the name field) in Single files another tool wrote: a SysEx dump cannot
    // carry their bytes, a file can.
    struct Case
    {
        const char* what;
        std::vector<juce::uint8> bytes;
        juce::String shown;
    };
    const Case cases[] = {
        { "a keyboard emoji", { 'S', 'y', 'n', 0xf0, 0x9f, 0x8e, 0xb9, ' ', 'A' }, "Syn" + q + " A" },
        { "the first and the last, at the field's end", { 'X', 0xf0, 0x90, 0x80, 0x80, ' ', 0xf4, 0x8f, 0xbf, 0xbf }, "X" + q + " " + q },
    };
    const int count = (int) std::size (cases);

    for (int i = 0; i < count; ++i)
    {
        PX_FileWriteFormat::Record single;
        single.data.setSize ((size_t) PX_ProgramFileFormat::programSize, true);
        std::memcpy (static_cast<juce::uint8*> (single.data.getData()) + nameFieldStart, cases[i].bytes.data(), cases[i].bytes.size());
        const auto bytes = PX_FileWriteFormat::writeSingleFile (single);
        ASSERT_TRUE (w.folder.getChildFile ("emoji " + juce::String (i) + ".sng").replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // Each file loaded by a double click into its own row of the Single list.
    ASSERT_TRUE (w.showFiles ("btnShowSingle", "*.sng"));
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (cases[i].what);
        ASSERT_TRUE (w.input.click (w.singles(), NamesWindow::rowSpot (w.singles(), i)));
        int row = -1;
        ASSERT_TRUE (w.waitUntilListed (w.folder.getChildFile ("emoji " + juce::String (i) + ".sng"), row));
        ASSERT_TRUE (w.input.doubleClick (w.files(), NamesWindow::rowSpot (w.files(), row)));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.ifc().getSingleProgram (i).getName() == cases[i].shown; }))
            << "the row's name: " << w.ifc().getSingleProgram (i).getName();
    }

    // The rename dialog, opened from the list's menu, shows the name as the row does.
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (cases[i].what);
        ASSERT_TRUE (w.input.rightClick (w.singles(), NamesWindow::rowSpot (w.singles(), i)));
        ASSERT_TRUE (w.input.chooseFromMenu ({ "Edit name or comment" }));
        PX_Dialog* rename = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            return (rename = dynamic_cast<PX_Dialog*> (w.ifc().getDialogHandler().getDialogComponent())) != nullptr && rename->isShowing();
        }));
        EXPECT_EQ (rename->getNameEditor().getText(), cases[i].shown);
        ASSERT_TRUE (w.input.click (*rename->getCancelButton()));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.ifc().getDialogHandler().getDialogComponent() == nullptr; }));
    }
}

TEST (WindowProgramNames, TheSaveKeyWritesTheSessionBackToTheFileItCameFrom)
{
    NamesWindow w;
    // ctrl + S as the window system reports it: the letter with its control character.
    const juce::KeyPress saveKey ('s', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x13);

    struct Case
    {
        const char* what;
        juce::String fileName;
        juce::String sessionName;
    };
    const Case cases[] = {
        // Bytes that are no valid text: the browser lists each as a stand-in, and the session
        // takes its name from that listing.
        { "a code point beyond U+10FFFF", juce::String::fromUTF8 ("Gig \xf4\x90\x80\x80 set.ssn"), juce::String::fromUTF8 ("Gig \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd set") },
        { "a surrogate", juce::String::fromUTF8 ("Live \xed\xa0\x80.ssn"), juce::String::fromUTF8 ("Live \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd") },
        { "characters a legal file name drops", "Song #1, live.ssn", "Song #1, live" },
        { "characters other systems refuse", "Take: two?.ssn", "Take: two?" },
        { "the extension in capitals", "Upper.SSN", "Upper" },
    };

    juce::MemoryBlock binary;
    w.harness.manager().getSessionDataAsBinary (binary);
    const auto sessionBytes = PX_FileWriteFormat::writeSessionFile (binary);

    for (const auto& c : cases)
        ASSERT_TRUE (w.folder.getChildFile (c.fileName).replaceWithData (sessionBytes.getData(), sessionBytes.getSize())) << c.what;

    ASSERT_TRUE (w.showFiles ("btnShowSession", "*.ssn"));
    const auto before = w.filesIn ("*");
    ASSERT_EQ (before.size(), (int) std::size (cases));

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.what);
        const auto file = w.folder.getChildFile (c.fileName);

        ASSERT_TRUE (w.open (file));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return infoRowText (w.window->getSessionField(), 0) == "Session: " + c.sessionName; }))
            << infoRowText (w.window->getSessionField(), 0);

        // An edit, then the save key where a click on the program list put the focus.
        const auto mark = "Saved " + juce::String (i);
        w.ifc().getSingleProgram (7).setName (mark);
        w.harness.manager().setSessionEditState (true);
        ASSERT_TRUE (w.input.click (w.singles(), NamesWindow::rowSpot (w.singles(), 2)));
        JobReports writes (w.ifc().getFileWriter());
        ASSERT_TRUE (w.input.press (saveKey));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return writes.allDone > 0 || ! writes.failed.empty(); }));
        ProcessorHarness::pump (0);
        EXPECT_TRUE (writes.failed.empty());
        EXPECT_FALSE (w.harness.manager().isSessionEdited());

        EXPECT_EQ (w.filesIn ("*"), before) << "no new file";
        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        EXPECT_NE (std::string (static_cast<const char*> (written.getData()), written.getSize()).find (mark.toStdString()), std::string::npos)
            << "the session's own file holds the edit";
        EXPECT_EQ (w.harness.manager().getActiveSessionName(), c.sessionName);
        EXPECT_EQ (w.ifc().getDialogHandler().getDialogComponent(), nullptr) << "nothing asked, nothing failed";
    }
}

// The save key writes over no file the session may not have come from: not over either of
// two files whose names the browser shows alike (which one the session came from cannot be
// told), nor over a file of another type that bears the session's name. It writes a new
// session file instead, named after the session.
TEST (WindowProgramNames, TheSaveKeyWritesOverNoFileTheSessionMayNotHaveComeFrom)
{
    NamesWindow w;
    const juce::KeyPress saveKey ('s', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x13);
    const auto standIns = juce::String::repeatedString (juce::String::charToString (PX_FileNameBytes::standIn), 4);

    juce::MemoryBlock binary;
    w.harness.manager().getSessionDataAsBinary (binary);
    const auto sessionBytes = PX_FileWriteFormat::writeSessionFile (binary);

    // Two names one byte apart, each four bytes that are no valid text where the browser
    // shows four stand-ins; and a bank folder elsewhere with a SysEx file named "Live".
    const auto gig = w.folder.getChildFile (juce::String::fromUTF8 ("Gig \xf4\x90\x80\x80 set.ssn"));
    const auto gigToo = w.folder.getChildFile (juce::String::fromUTF8 ("Gig \xf4\x90\x80\x81 set.ssn"));
    const auto live = w.folder.getChildFile ("Live.ssn");
    const auto bank = w.harness.folder().getChildFile ("bank");
    ASSERT_TRUE (bank.createDirectory());
    const auto liveBank = bank.getChildFile ("Live.syx");
    const auto bankBytes = fileFixtures::dump (0x10, 0, 267, 1, 0);

    for (const auto& f : { gig, gigToo, live })
        ASSERT_TRUE (f.replaceWithData (sessionBytes.getData(), sessionBytes.getSize())) << f.getFileName();
    ASSERT_TRUE (liveBank.replaceWithData (bankBytes.getData(), bankBytes.getSize()));

    const auto bytesOf = [] (const juce::File& f) {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return m;
    };
    const juce::Array<juce::File> others { gig, gigToo, live, liveBank };
    std::vector<juce::MemoryBlock> before;
    for (const auto& f : others)
        before.push_back (bytesOf (f));

    struct Case
    {
        const char* what;
        juce::File opened;
        juce::File savedFrom; // the folder the browser shows when the key is pressed
        juce::String sessionName;
    };
    const Case cases[] = {
        { "two files the browser shows alike", gig, w.folder, "Gig " + standIns + " set" },
        { "a SysEx file with the session's name", live, bank, "Live" },
    };

    ASSERT_TRUE (w.showFiles ("btnShowSession", "*.ssn"));

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.what);

        w.model().setRoot (w.folder);
        ASSERT_TRUE (w.open (c.opened));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return infoRowText (w.window->getSessionField(), 0) == "Session: " + c.sessionName; }))
            << infoRowText (w.window->getSessionField(), 0);

        // An edit, the browser taken to the folder, and the save key where a click on the
        // program list put the focus.
        const auto mark = "Kept " + juce::String (i);
        w.ifc().getSingleProgram (7).setName (mark);
        w.harness.manager().setSessionEditState (true);
        w.model().setRoot (c.savedFrom);
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.model().getCurrentFolder() == c.savedFrom; }));
        ASSERT_TRUE (w.input.click (w.singles(), NamesWindow::rowSpot (w.singles(), 2)));
        JobReports writes (w.ifc().getFileWriter());
        ASSERT_TRUE (w.input.press (saveKey));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return writes.allDone > 0 || ! writes.failed.empty(); }));
        ProcessorHarness::pump (0);
        EXPECT_TRUE (writes.failed.empty());

        for (int f = 0; f < others.size(); ++f)
            EXPECT_TRUE (bytesOf (others[f]) == before[(size_t) f]) << PX_FileNameBytes::toShownText (others[f].getFileName()) << " is left as it was";

        const auto written = c.savedFrom.getChildFile (c.sessionName + ".ssn");
        juce::MemoryBlock bytes;
        ASSERT_TRUE (written.loadFileAsData (bytes)) << "a new file named after the session";
        EXPECT_NE (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()).find (mark.toStdString()), std::string::npos);
        EXPECT_EQ (w.harness.manager().getActiveSessionName(), c.sessionName);
    }
}
