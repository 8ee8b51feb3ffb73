// SysEx banks and MIDI files loaded through the window as a musician loads them: the mouse
// goes through the window's own peer (a double click on the file, the file menu opened on it
// and its entry chosen, a drag from the file list onto a row of a program list), and the
// question is answered with a click on the dialog's OK button. The rows then show the loaded
// names.

#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_Program.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/BrowserWindowFixture.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "support/FolderListing.h"
#include "support/ComponentLookup.h"
#include "support/JobReports.h"

namespace
{
    constexpr int windowSysExFilter = 12, windowMidiFilter = 16;
    constexpr int bankNameOffset = 240, bankNameLength = 10;

    /** The ten name bytes of the index-th program of a bank whose names begin with prefix. */
    juce::String bankName (const juce::String& prefix, int index)
    {
        return (prefix + " " + juce::String (index).paddedLeft ('0', 3)).paddedRight (' ', bankNameLength).substring (0, bankNameLength);
    }

    /** One Single dump of the bank, named by bankName. */
    juce::MemoryBlock namedDump (const juce::String& prefix, int index)
    {
        auto d = fileFixtures::dump (0x10, index, 267, 1, index);
        const auto name = bankName (prefix, index);
        auto* data = static_cast<char*> (d.getData()) + 9;

        for (int i = 0; i < bankNameLength; ++i)
            data[bankNameOffset + i] = (char) name[i];

        return d;
    }

    juce::Array<juce::MemoryBlock> bankDumps (const juce::String& prefix, int count)
    {
        juce::Array<juce::MemoryBlock> dumps;
        for (int i = 0; i < count; ++i)
            dumps.add (namedDump (prefix, i));
        return dumps;
    }

    juce::MemoryBlock joinedBank (const juce::Array<juce::MemoryBlock>& parts)
    {
        juce::MemoryBlock all;
        for (auto& p : parts)
            all.append (p.getData(), p.getSize());
        return all;
    }

    /** The name a program shows for the bank's index-th dump. */
    juce::String bankShownName (const juce::String& prefix, int index)
    {
        const auto name = bankName (prefix, index);
        return PX_Program::decodeNameBytes (name.toRawUTF8(), bankNameLength);
    }

    /** An instance with its window on the virtual screen and the file browser over a folder
        of its own; the mouse reaches the window through its peer. */
    struct LoadWindow : BrowserWindowFixture
    {
        juce::int64 clock = juce::Time::currentTimeMillis();

        explicit LoadWindow (int editMode) : BrowserWindowFixture ("banks", editMode) {}

        juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
        {
            auto f = folder.getChildFile (name);
            f.replaceWithData (bytes.getData(), bytes.getSize());
            return f;
        }

        /** The browser lists the folder with the file type chosen, and its list box shows every
            row: the box takes the rows from a change notice that the reading thread posts after
            it has finished, so the listing can be complete before the box knows of it, and a
            click there would find no row. */
        bool showFiles (int fileFilterId)
        {
            harness.manager().setActiveFileFilterId (fileFilterId);
            window->sendSynchronousChangeMessage();
            model().setRoot (folder);
            return ProcessorHarness::pumpUntil ([&] {
                const int last = files().getNumRows() - 1;
                const auto lastRow = files().getRowPosition (last, true).getCentre();
                const int rows = folderListing::countListed (model(), folder);
                return model().getCurrentFolder() == folder && listing().getNumFiles() == rows
                       && files().getNumRows() == rows && last >= 0
                       && files().getRowContainingPosition (lastRow.x, lastRow.y) == last;
            });
        }

        int fileRow (const juce::String& name)
        {
            for (int i = 0; i < files().getNumRows(); ++i)
            {
                juce::DirectoryContentsList::FileInfo info;
                if (listing().getFileInfo (i, info) && info.filename == name)
                    return i;
            }
            return -1;
        }

        //==============================================================================
        /** One mouse event as the window's peer gets it from the system. */
        void mouse (juce::Component& on, juce::Point<int> at, bool buttonDown)
        {
            auto* peer = window->getPeer();
            ASSERT_NE (peer, nullptr);
            const auto mods = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
            juce::ModifierKeys::currentModifiers = mods;
            const auto inPeer = peer->globalToLocal (on.localPointToGlobal (at.toFloat()));
            clock += 15;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
        }

        /** A new gesture starts at the real time or later; the events inside it keep their
            spacing, so a busy machine cannot stretch a double click. */
        void startGesture() { clock = juce::jmax (clock, juce::Time::currentTimeMillis()); }

        void click (juce::Component& on, juce::Point<int> at)
        {
            startGesture();
            mouse (on, at, false);
            mouse (on, at, true);
            mouse (on, at, false);
        }

        void doubleClick (juce::Component& on, juce::Point<int> at)
        {
            click (on, at);
            mouse (on, at, true);
            mouse (on, at, false);
        }

        /** Press on the source, move across in steps, release over the target. */
        void drag (juce::Component& from, juce::Point<int> start, juce::Component& to, juce::Point<int> end)
        {
            startGesture();
            mouse (from, start, false);
            mouse (from, start, true);
            const auto a = from.localPointToGlobal (start).toFloat();
            const auto b = to.localPointToGlobal (end).toFloat();

            for (int i = 1; i <= 10; ++i)
            {
                const auto p = a + (b - a) * ((float) i / 10.0f);
                mouse (*window, window->getLocalPoint (nullptr, p).roundToInt(), true);
            }

            mouse (to, end, false);
        }

        //==============================================================================
        /** Waits for the reader's question about the file, checks it, and clicks its OK. */
        void answerOk (const juce::String& fileName, const juce::String& explanationStart)
        {
            PX_Dialog* dialog = nullptr;
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
                dialog = dynamic_cast<PX_Dialog*> (ifc().getDialogHandler().getDialogComponent());
                return dialog != nullptr && dialog->isShowing() && dialog->getNameEditor().getText() == fileName;
            })) << "no question about "
                << fileName;
            EXPECT_TRUE (componentLookup::named<juce::Label> (*dialog, "Info").getText().startsWith (explanationStart)) << componentLookup::named<juce::Label> (*dialog, "Info").getText();

            // The asking run has ended with the question: the next end of all jobs is the load's.
            JobReports reports (reader());
            auto& ok = *dialog->getOkButton();
            click (ok, ok.getLocalBounds().getCentre());
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0 && ! ifc().getDialogHandler().isDialogUpOrPending(); }));
            EXPECT_TRUE (reports.failed.empty());
            ProcessorHarness::pump (20);
        }

        /** The names of the Singles from row first on are the bank's, in order. */
        void expectSingleNames (int first, const juce::String& prefix, int count)
        {
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (ifc().getSingleProgram (first + i).getName(), bankShownName (prefix, i)) << "row " << first + i;
        }
    };
}

TEST (WindowFileLoad, A128SingleBankLoadsByDoubleClickMenuAndDragAfterOneQuestion)
{
    LoadWindow w (0);
    WindowInput input;
    w.write ("click.syx", joinedBank (bankDumps ("Click", 128)));
    w.write ("menu.syx", joinedBank (bankDumps ("Menu", 128)));
    w.write ("drag.syx", joinedBank (bankDumps ("Drag", 128)));
    ASSERT_TRUE (w.showFiles (windowSysExFilter));
    ASSERT_TRUE (w.browser().isShowing());
    ASSERT_TRUE (w.singles().isShowing());
    const juce::String singleQuestion ("You've selected the Singleprogram manager as target!");

    // The reader's question about the file, checked, then its OK clicked.
    const auto answerOk = [&] (const juce::String& fileName) {
        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            dialog = dynamic_cast<PX_Dialog*> (w.ifc().getDialogHandler().getDialogComponent());
            return dialog != nullptr && dialog->isShowing() && dialog->getNameEditor().getText() == fileName;
        })) << "no question about "
            << fileName;
        EXPECT_TRUE (componentLookup::named<juce::Label> (*dialog, "Info").getText().startsWith (singleQuestion)) << componentLookup::named<juce::Label> (*dialog, "Info").getText();
        JobReports reports (w.reader());
        ASSERT_TRUE (input.click (*dialog->getOkButton()));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0 && ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
        EXPECT_TRUE (reports.failed.empty());
    };

    // Row 0 of the Single list chosen with the mouse, then a double click on the bank.
    auto& singles = w.singles();
    ASSERT_TRUE (input.click (singles, LoadWindow::rowSpot (singles, 0)));
    ASSERT_EQ (w.ifc().getSingleProgramManager().getFirstSelectedRow (-1), 0);
    const int clickRow = w.fileRow ("click.syx");
    ASSERT_GE (clickRow, 0);
    ASSERT_TRUE (input.doubleClick (w.files(), LoadWindow::rowSpot (w.files(), clickRow)));
    answerOk ("click.syx");
    w.expectSingleNames (0, "Click", 128);

    // The file menu's "Load to Single Manager", opened on the bank with a right click.
    const int menuRow = w.fileRow ("menu.syx");
    ASSERT_TRUE (input.click (w.files(), LoadWindow::rowSpot (w.files(), menuRow)));
    ASSERT_EQ (w.files().getNumSelectedFiles(), 1);
    ASSERT_EQ (w.files().getSelectedFile (0).getFileName(), "menu.syx");
    ASSERT_TRUE (input.rightClick (w.files(), LoadWindow::rowSpot (w.files(), menuRow)));
    ASSERT_TRUE (input.chooseFromMenu ({ "Load to Single Manager" }));
    answerOk ("menu.syx");
    w.expectSingleNames (0, "Menu", 128);

    // The bank dragged from the file list onto row 3 of the Single list.
    const int dragRow = w.fileRow ("drag.syx");
    ASSERT_TRUE (input.click (w.files(), LoadWindow::rowSpot (w.files(), dragRow)));
    ASSERT_TRUE (input.drag (w.files(), LoadWindow::rowSpot (w.files(), dragRow), singles, LoadWindow::rowSpot (singles, 3)));
    answerOk ("drag.syx");
    EXPECT_EQ (w.ifc().getSingleProgram (2).getName(), bankShownName ("Menu", 2));
    w.expectSingleNames (3, "Drag", 128);
}

TEST (WindowFileLoad, AMidiBankLoadsIntoTheSinglesAndThePartsAfterOneQuestion)
{
    LoadWindow w (0);
    w.write ("bank.mid", fileFixtures::midiFile (bankDumps ("Midi", 128)));
    w.write ("parts.mid", fileFixtures::midiFile (bankDumps ("Part", 16)));
    ASSERT_TRUE (w.showFiles (windowMidiFilter));

    auto& singles = w.singles();
    w.click (singles, LoadWindow::rowSpot (singles, 0));
    ASSERT_EQ (w.ifc().getSingleProgramManager().getFirstSelectedRow (-1), 0);
    const int bankRow = w.fileRow ("bank.mid");
    ASSERT_GE (bankRow, 0);
    w.doubleClick (w.files(), LoadWindow::rowSpot (w.files(), bankRow));
    ASSERT_EQ (w.files().getNumSelectedFiles(), 1);
    ASSERT_EQ (w.files().getSelectedFile (0).getFileName(), "bank.mid");
    w.answerOk ("bank.mid", "You've selected the Singleprogram manager as target!");
    w.expectSingleNames (0, "Midi", 128);

    // Multi mode from its button, then the parts' file dragged onto the first part.
    auto& multiMode = componentLookup::named<PX_ShapeButton> (*w.window, "btnMultiMode");
    w.click (multiMode, multiMode.getLocalBounds().getCentre());
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.harness.manager().getEditMode() == 1; }));
    auto* parts = w.window->getPartManagerListBox();
    ASSERT_NE (parts, nullptr);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return parts->isShowing() && w.files().isShowing(); }));
    ASSERT_TRUE (w.showFiles (windowMidiFilter));   // the new mode lists its folder anew
    const int partsRow = w.fileRow ("parts.mid");
    ASSERT_GE (partsRow, 0);
    w.click (w.files(), LoadWindow::rowSpot (w.files(), partsRow));
    ASSERT_EQ (w.files().getNumSelectedFiles(), 1);
    w.drag (w.files(), LoadWindow::rowSpot (w.files(), partsRow), *parts, LoadWindow::rowSpot (*parts, 0));
    w.answerOk ("parts.mid", "You've selected the Multipart manager as target!");

    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (w.ifc().getMultipartProgram (p, 0).getName(), bankShownName ("Part", p)) << "part " << p + 1;
}
