// A bank auditioned as a musician browses it: loaded into bank B by a double click in the
// file browser, its programs made active one after the other, then saved as a SysEx file.
// Activating a program and leaving it without touching a control changes none of its bytes.

#include <gtest/gtest.h>

#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/BrowserWindowFixture.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_SingleProgramManager.h"

namespace
{
    constexpr int auditionBankB = 128, auditionBankSize = 128, auditionDumpLength = 267, auditionDataStart = 9;

    // Byte 4 also holds "Filter Select" in its bits 0 and 1. The synthesizer's own programs
    // often have bits 2 and 3 clear (0, 2 and 3 in real banks), or bits 0 and 1.
    constexpr juce::uint8 auditionFilterSelectBytes[] = { 0, 2, 3, 1, 0x10, 0x08, 0x04, 0x0e };

    juce::MemoryBlock auditionBank()
    {
        juce::MemoryBlock bank;

        for (int i = 0; i < auditionBankSize; ++i)
        {
            auto dump = fileFixtures::dump (0x10, i, auditionDumpLength, 1, i);
            static_cast<juce::uint8*> (dump.getData())[auditionDataStart + 4] = auditionFilterSelectBytes[i % 8];
            bank.append (dump.getData(), dump.getSize());
        }

        return bank;
    }

    juce::MemoryBlock auditionDataBlock (const juce::MemoryBlock& file, int dump)
    {
        return juce::MemoryBlock (static_cast<const char*> (file.getData()) + dump * auditionDumpLength + auditionDataStart, 256);
    }

    juce::MemoryBlock auditionDataOf (const PX_Program& program)
    {
        juce::MemoryBlock block;
        program.getDataBlock (block);
        return block;
    }
}

TEST (WindowAudition, ABankBrowsedProgramByProgramSavesAsTheFileHoldsIt)
{
    BrowserWindowFixture w ("audition");
    const auto bank = auditionBank();
    const auto bankFile = w.folder.getChildFile ("own bank.syx");
    ASSERT_TRUE (bankFile.replaceWithData (bank.getData(), bank.getSize()));

    // The bank loaded into bank B: its first row chosen, the file double-clicked, OK.
    int fileRow = -1;
    ASSERT_TRUE (w.showType ("btnShowSysEx"));
    ASSERT_TRUE (w.waitUntilListed (bankFile, fileRow));
    ASSERT_TRUE (w.input.click (w.singles(), w.rowSpot (w.singles(), auditionBankB)));
    ASSERT_TRUE (w.openRow (fileRow));

    std::vector<int> marks;
    for (int i = 0; i < auditionBankSize; ++i)
    {
        const auto& single = w.ifc().getSingleProgram (auditionBankB + i);
        ASSERT_EQ (auditionDataOf (single), auditionDataBlock (bank, i)) << "B" << i;
        marks.push_back (single.getEditState());
    }
    ASSERT_NE (marks.front(), 0) << "a loaded program is marked, and its values go back when it is left";

    // B040 to B048 double-clicked, each leaving the one before: every kind of byte 4 above
    // is auditioned and left through the window.
    for (int row = 40; row <= 48; ++row)
    {
        ASSERT_TRUE (w.input.doubleClick (w.singles(), w.rowSpot (w.singles(), auditionBankB + row)));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.harness.manager().getActiveSingleProgramId() == auditionBankB + row; }));
    }
    for (int row = 40; row < 48; ++row)
        EXPECT_EQ (auditionDataOf (w.ifc().getSingleProgram (auditionBankB + row)), auditionDataBlock (bank, row)) << "B0" << row << " left unchanged";

    // Then every program of the bank, as the list activates a row, and the last one left too.
    auto& list = w.ifc().getSingleProgramManager();
    for (int i = 0; i < auditionBankSize; ++i)
        list.activateRow (auditionBankB + i);
    list.activateRow (0);

    // The bank saved as a SysEx file: OK on the writer's question.
    auto& writer = w.ifc().getFileWriter();
    JobReports reports (writer);
    juce::SparseSet<int> bankB;
    bankB.addRange ({ auditionBankB, auditionBankB + auditionBankSize });
    writer.addSysExFileToSave (w.folder.getFullPathName(), &list, bankB);
    PX_Dialog* question = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        question = dynamic_cast<PX_Dialog*> (w.ifc().getDialogHandler().getDialogComponent());
        return question != nullptr && question->isShowing() && question->getOkButton()->isShowing();
    }));
    ASSERT_TRUE (w.input.click (*question->getOkButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0 && ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
    ASSERT_TRUE (reports.failed.empty());

    auto saved = w.folder.findChildFiles (juce::File::findFiles, false, "*.syx");
    saved.removeFirstMatchingValue (bankFile);
    ASSERT_EQ (saved.size(), 1);
    juce::MemoryBlock savedBytes;
    ASSERT_TRUE (saved.getFirst().loadFileAsData (savedBytes));
    ASSERT_EQ (savedBytes.getSize(), bank.getSize());

    for (int i = 0; i < auditionBankSize; ++i)
    {
        EXPECT_EQ (auditionDataBlock (savedBytes, i), auditionDataBlock (bank, i)) << "B" << i << ": byte 4 was " << (int) auditionFilterSelectBytes[i % 8];
        EXPECT_EQ (w.ifc().getSingleProgram (auditionBankB + i).getEditState(), marks[(size_t) i]) << "B" << i << " keeps its mark";
    }
}
