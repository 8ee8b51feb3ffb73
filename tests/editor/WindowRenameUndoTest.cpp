// A rename undone as a musician undoes it: a bank from another tool, whose name bytes lie
// outside the synthesizer's name characters, loaded by a double click in the file browser; its
// program renamed from the list's menu; then ctrl + Z and ctrl + Y where a click on the list
// put the focus. Every event goes through the window's peer.

#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_Program.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/BrowserWindowFixture.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/undo/PX_UndoCore.h"

namespace
{
    constexpr int renameNameLength = 10;
}

TEST (WindowRenameUndo, UndoingARenameGivesBackTheNameBytesFromTheFile)
{
    BrowserWindowFixture w ("banks");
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
        const auto d = fileFixtures::singleDumpNamed (i == row ? foreign : std::vector<juce::uint8> { 'P', 'l', 'a', 'i', 'n' }, i);
        bank.append (d.getData(), d.getSize());
    }
    const auto bankFile = w.folder.getChildFile ("other tool.syx");
    ASSERT_TRUE (bankFile.replaceWithData (bank.getData(), bank.getSize()));

    // The bank loaded into the Single list from its first row.
    int fileRow = -1;
    ASSERT_TRUE (w.showType ("btnShowSysEx"));
    ASSERT_TRUE (w.waitUntilListed (bankFile, fileRow));
    ASSERT_TRUE (w.input.click (w.singles(), w.rowSpot (w.singles(), 0)));
    ASSERT_TRUE (w.openRow (fileRow));

    auto& single = w.ifc().getSingleProgram (row);
    ASSERT_EQ (single.getNameFieldBytes(), foreignField) << "the name's bytes stay as they came";
    const auto shown = single.getName();
    ASSERT_TRUE (shown.containsChar (PX_Program::nameStandIn)) << shown;

    // The program made the active one (a double click), so the undo keys reach its history.
    ASSERT_TRUE (w.input.doubleClick (w.singles(), w.rowSpot (w.singles(), row)));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.harness.manager().getActiveSingleProgramId() == row; }));

    // Renamed from the list's menu: the name field has the focus with its text selected.
    ASSERT_TRUE (w.input.rightClick (w.singles(), w.rowSpot (w.singles(), row)));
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
    ASSERT_TRUE (w.input.click (w.singles(), w.rowSpot (w.singles(), row)));
    ASSERT_TRUE (w.input.press (undoKey));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getName() == shown; })) << single.getName();
    EXPECT_EQ (single.getNameFieldBytes(), foreignField) << "the stand-ins are no name bytes";
    EXPECT_EQ (undo.getDescription (row, 0), description);

    // ... and ctrl + Y the new name's.
    ASSERT_TRUE (w.input.press (redoKey));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getName() == "Renamed"; })) << single.getName();
    EXPECT_EQ (single.getNameFieldBytes(), renamedField);
}
