#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <memory>

#include "controls/buttons/PX_ShapeButton.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_FileListComponent.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "editor/window/PX_Editor.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "platform/PX_FileNameBytes.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/FolderListing.h"
#include "support/ComponentLookup.h"
#include "support/JobReports.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

/** An instance with its window on the virtual screen (Multi 0 active) and the file browser
    over a folder of its own, with the steps a musician takes in the browser: each event goes
    through the window's peer. */
struct BrowserWindowFixture
{
    ProcessorHarness harness;
    std::unique_ptr<PX_Editor> window;
    WindowInput input;
    juce::File folder;

    /** The folder, named folderName in the harness's own, is made; the window opens in the
        edit mode given. */
    explicit BrowserWindowFixture (const juce::String& folderName, int editMode = 0)
    {
        folder = harness.folder().getChildFile (folderName);
        folder.createDirectory();
        harness.manager().activateMultiProgram (0);
        harness.manager().setEditMode (editMode);
        window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
        window->addToDesktop (0);
        window->setVisible (true);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->isShowing() && window->getPeer() != nullptr && files().isShowing(); }));
    }

    ~BrowserWindowFixture()
    {
        juce::ModifierKeys::currentModifiers = {};
        ifc().getDialogHandler().killDialog();
        harness.processor().editorBeingDeleted (window.get());
        window.reset();
        ProcessorHarness::pump (10);
    }

    PX_AudioProcessor& ifc() { return harness.processor(); }
    PX_FileManager& model() { return ifc().getFileManager(); }
    PX_DirectoryList& listing() { return model().getDirectoryList(); }
    PX_FileManagerComponent& browser() { return *window->getFileManagerComponent(); }
    PX_FileListComponent& files() { return componentLookup::named<PX_FileListComponent> (browser(), "fileList"); }
    PX_ProgramManagerListBox& singles() { return *window->getProgramManagerListBox(); }
    PX_HL_FileReader& reader() { return ifc().getFileReader(); }

    /** A row's place in the list, scrolled onto the screen as the user scrolls to it. */
    static juce::Point<int> rowSpot (juce::ListBox& list, int row)
    {
        list.scrollToEnsureRowIsOnscreen (row);
        return list.getRowPosition (row, true).getCentre();
    }

    /** The file type's button clicked, then the browser taken to the folder. */
    testing::AssertionResult showType (const char* typeButton)
    {
        auto* button = componentLookup::findNamed<PX_ShapeButton> (*window, typeButton);

        if (button == nullptr)
            return testing::AssertionFailure() << "no button " << typeButton;

        if (auto clicked = input.click (*button); ! clicked)
            return clicked;

        model().setRoot (folder);
        return testing::AssertionSuccess();
    }

    /** The file's row in the browser, -1 when it is not listed. The browser lists a name that
        is not valid text with escapes: compared as the system's bytes, it is the file. */
    int fileRow (const juce::File& file)
    {
        const auto bytes = PX_FileNameBytes::toBytes (file.getFullPathName());

        for (int i = 0; i < files().getNumRows(); ++i)
            if (PX_FileNameBytes::toBytes (listing().getFile (i).getFullPathName()) == bytes)
                return i;

        return -1;
    }

    /** Waits until the browser's listing of the folder has landed whole with the file in it
        and the list box shows every row (it takes them from a notice the reading thread
        posts); row is the file's. */
    testing::AssertionResult waitUntilListed (const juce::File& file, int& row)
    {
        if (! ProcessorHarness::pumpUntil ([&] {
                row = fileRow (file);
                const int rows = folderListing::countListed (model(), folder);
                return model().getCurrentFolder() == folder && row >= 0 && listing().getNumFiles() == rows
                       && files().getNumRows() == rows;
            }))
            return testing::AssertionFailure() << "the browser does not list " << file.getFileName();

        return testing::AssertionSuccess();
    }

    /** A double click on the file's row, then OK on the reader's question; waits until the
        load is done: the reader reports the end of its jobs, and the question closes (it
        stays up with the failure's text when the load fails). */
    testing::AssertionResult openRow (int row)
    {
        if (auto clicked = input.doubleClick (files(), rowSpot (files(), row)); ! clicked)
            return clicked;

        PX_Dialog* question = nullptr;
        const auto shownName = PX_FileNameBytes::toShownText (listing().getFile (row).getFileName());

        // A question with a name field is whole, as the user reads it, once it names the file:
        // a SysEx or MIDI file's explanation and name come with the reader's report.
        if (! ProcessorHarness::pumpUntil ([&] {
                question = dynamic_cast<PX_Dialog*> (ifc().getDialogHandler().getDialogComponent());
                return question != nullptr && question->isShowing() && question->getOkButton()->isShowing()
                       && (! question->getNameEditor().isVisible() || question->getNameEditor().getText() == shownName);
            }))
            return testing::AssertionFailure() << "no question about the file of row " << row;

        // Heard from before the OK: no run of the reader ends with all jobs done before it.
        JobReports reports (reader());

        if (auto clicked = input.click (*question->getOkButton()); ! clicked)
            return clicked;

        if (! ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0 && ! ifc().getDialogHandler().isDialogUpOrPending(); }))
            return testing::AssertionFailure() << "the file of row " << row << " is not loaded";

        return testing::AssertionSuccess();
    }

    /** The file opened once the browser lists it (a file written since the last listing shows
        once the browser has read the folder anew). */
    testing::AssertionResult open (const juce::File& file)
    {
        int row = -1;

        if (auto listed = waitUntilListed (file, row); ! listed)
            return listed;

        return openRow (row);
    }

    JUCE_DECLARE_NON_COPYABLE (BrowserWindowFixture)
};
