// A rename undone as a musician undoes it: a bank from another tool, whose name bytes lie
// outside the synthesizer's name characters, loaded by a double click in the file browser; its
// program renamed from the list's menu; then ctrl + Z and ctrl + Y where a click on the list
// put the focus. Every event goes through the window's peer.

#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_Program.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_FileListComponent.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "editor/window/PX_Editor.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/undo/PX_UndoCore.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

namespace
{
    constexpr int renameNameStart = 240, renameNameLength = 10;

    /** A Single dump (267 bytes) whose name field holds the given bytes, zero-padded. */
    juce::MemoryBlock dumpWithNameBytes (const std::vector<juce::uint8>& name, int number)
    {
        auto d = fileFixtures::dump (0x10, number, 267, 1, number);
        auto* data = static_cast<juce::uint8*> (d.getData()) + 9;

        for (int i = 0; i < renameNameLength; ++i)
            data[renameNameStart + i] = i < (int) name.size() ? name[(size_t) i] : 0;

        return d;
    }

    /** The window of an instance on the screen, its file browser over a folder of its own. */
    struct RenameUndoWindow
    {
        ProcessorHarness harness;
        std::unique_ptr<PX_Editor> window;
        WindowInput input;
        juce::File folder;

        RenameUndoWindow()
        {
            folder = harness.folder().getChildFile ("banks");
            folder.createDirectory();
            harness.manager().activateMultiProgram (0);
            harness.manager().setEditMode (0);
            window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
            window->addToDesktop (0);
            window->setVisible (true);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->isShowing() && window->getPeer() != nullptr; }));
        }

        ~RenameUndoWindow()
        {
            ifc().getDialogHandler().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
            ProcessorHarness::pump (10);
        }

        PX_AudioProcessor& ifc() { return harness.processor(); }
        PX_FileListComponent& files() { return window->getFileManagerComponent()->getFileList(); }
        PX_ProgramManagerListBox& singles() { return *window->getProgramManagerListBox(); }

        static juce::Point<int> rowSpot (juce::ListBox& list, int row)
        {
            list.scrollToEnsureRowIsOnscreen (row);
            return list.getRowPosition (row, true).getCentre();
        }

        /** SysEx files shown, and the file's row listed by the browser (its rows come from a
            notice the reading thread posts). */
        testing::AssertionResult showSysExFile (const juce::File& file, int& row)
        {
            auto* button = window->findButton ("btnShowSysEx");

            if (button == nullptr)
                return testing::AssertionFailure() << "no SysEx files button";

            if (auto clicked = input.click (*button); ! clicked)
                return clicked;

            auto& model = ifc().getFileManager();
            model.setRoot (folder);
            auto& list = model.getDirectoryList();

            if (! ProcessorHarness::pumpUntil ([&] {
                    row = -1;

                    for (int i = 0; i < files().getNumRows(); ++i)
                        if (list.getFile (i) == file)
                            row = i;

                    return model.getCurrentFolder() == folder && ! list.isStillLoading() && row >= 0
                           && files().getNumRows() == list.getNumFiles();
                }))
                return testing::AssertionFailure() << "the browser does not list " << file.getFileName();

            return testing::AssertionSuccess();
        }

        /** A double click on the file's row, then OK on the reader's question. */
        testing::AssertionResult open (int fileRow)
        {
            if (auto clicked = input.doubleClick (files(), rowSpot (files(), fileRow)); ! clicked)
                return clicked;

            PX_Dialog* question = nullptr;

            if (! ProcessorHarness::pumpUntil ([&] {
                    question = dynamic_cast<PX_Dialog*> (ifc().getFileReader().getListener().getDialog());
                    return question != nullptr && question->isShowing() && question->getOkButton()->isShowing();
                }))
                return testing::AssertionFailure() << "no question about the file";

            if (auto clicked = input.click (*question->getOkButton()); ! clicked)
                return clicked;

            if (! ProcessorHarness::pumpUntil ([&] {
                    return ! ifc().getFileReader().isRunning() && ifc().getDialogHandler().getDialogState() == PX_DialogHandler::stateIdle;
                }))
                return testing::AssertionFailure() << "the file is not loaded";

            return testing::AssertionSuccess();
        }
    };
}

TEST (WindowRenameUndo, UndoingARenameGivesBackTheNameBytesFromTheFile)
{
    RenameUndoWindow w;
    // ctrl + letter as the window system reports it: the letter with its control character.
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x1a);
    const juce::KeyPress redoKey ('y', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x19);
    constexpr int row = 1;

    // A Latin-1 letter, an apostrophe and a control byte, which the name shows as stand-ins,
    // and a byte after the zero that ends the name.
    const std::vector<juce::uint8> foreign { 'C', 'a', 'f', 0xe9, '\'', 0x01, 'P', 'a', 0, 0x7f };
    const juce::MemoryBlock foreignField (foreign.data(), foreign.size());
    const juce::MemoryBlock renamedField ("Renamed\0\0\0", renameNameLength);

    juce::MemoryBlock bank;
    for (int i = 0; i < 3; ++i)
    {
        const auto d = dumpWithNameBytes (i == row ? foreign : std::vector<juce::uint8> { 'P', 'l', 'a', 'i', 'n' }, i);
        bank.append (d.getData(), d.getSize());
    }
    const auto bankFile = w.folder.getChildFile ("other tool.syx");
    ASSERT_TRUE (bankFile.replaceWithData (bank.getData(), bank.getSize()));

    // The bank loaded into the Single list from its first row.
    int fileRow = -1;
    ASSERT_TRUE (w.showSysExFile (bankFile, fileRow));
    ASSERT_TRUE (w.input.click (w.singles(), RenameUndoWindow::rowSpot (w.singles(), 0)));
    ASSERT_TRUE (w.open (fileRow));

    auto& single = w.ifc().getSingleProgram (row);
    ASSERT_EQ (single.getNameFieldBytes(), foreignField) << "the name's bytes stay as they came";
    const auto shown = single.getName();
    ASSERT_TRUE (shown.containsChar (PX_Program::nameStandIn)) << shown;

    // The program made the active one (a double click), so the undo keys reach its history.
    ASSERT_TRUE (w.input.doubleClick (w.singles(), RenameUndoWindow::rowSpot (w.singles(), row)));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.harness.manager().getActiveSingleProgramId() == row; }));

    // Renamed from the list's menu: the name field has the focus with its text selected.
    ASSERT_TRUE (w.input.rightClick (w.singles(), RenameUndoWindow::rowSpot (w.singles(), row)));
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Edit name or comment" }));
    PX_Dialog* rename = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        rename = dynamic_cast<PX_Dialog*> (w.ifc().getDialogHandler().getDialogComponent());
        return rename != nullptr && rename->isShowing() && rename->getNameEditor().hasKeyboardFocus (false);
    }));
    EXPECT_EQ (rename->getNameEditor().getText(), shown);
    ASSERT_TRUE (w.input.type ("Renamed"));
    ASSERT_EQ (rename->getNameEditor().getText(), "Renamed");
    ASSERT_TRUE (w.input.click (*rename->getOkButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.ifc().getDialogHandler().getDialogComponent() == nullptr; }));
    ASSERT_EQ (single.getName(), "Renamed");
    ASSERT_EQ (single.getNameFieldBytes(), renamedField);
    auto& undo = w.ifc().getUndoCore();
    const auto description = undo.getDescription (row, 0);
    EXPECT_EQ (description, "Name changed to 'Renamed");

    // ctrl + Z where a click on the list put the focus gives back the file's bytes...
    ASSERT_TRUE (w.input.click (w.singles(), RenameUndoWindow::rowSpot (w.singles(), row)));
    ASSERT_TRUE (w.input.press (undoKey));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getName() == shown; })) << single.getName();
    EXPECT_EQ (single.getNameFieldBytes(), foreignField) << "the stand-ins are no name bytes";
    EXPECT_EQ (undo.getDescription (row, 0), description);

    // ... and ctrl + Y the new name's.
    ASSERT_TRUE (w.input.press (redoKey));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getName() == "Renamed"; })) << single.getName();
    EXPECT_EQ (single.getNameFieldBytes(), renamedField);
}
