#pragma once

#include <gtest/gtest.h>

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ProcessorHarness.h"

/** A headless instance with its file reader, and helpers that write fixture files into the
    harness's folder and run one read job on the calling thread. */
class FileReaderTest : public ::testing::Test
{
protected:
    ProcessorHarness harness;

    PX_AudioProcessor& processor() { return harness.processor(); }
    // clang-format off
    PX_HL_FileReader& reader()     { return processor().getFileReader(); }
    PX_UndoCore& undo()            { return processor().getUndoCore(); }
    PX_SingleProgramManager& singles()  { return processor().getSingleProgramManager(); }
    PX_MultiProgramManager& multis()    { return processor().getMultiProgramManager(); }
    PX_MultipartManager& parts()        { return processor().getMultipartManager(); }
    // clang-format on

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto f = harness.folder().getChildFile (name);
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    }
    juce::File write (const juce::String& name, const fileFixtures::FileBytes& bytes) { return write (name, bytes.block); }

    /** Runs one read job of the files on this thread; the job's failure text, empty when done. */
    juce::String load (PX_ProgramManager* target, const juce::Array<juce::File>& files, int fileFilterId)
    {
        PX_FileReadJob job (target, fileFilterId, false, 0);
        for (auto& f : files)
            job.addFile (f);
        return reader().executeJob (&job) == JobResult::done ? juce::String() : job.secondText;
    }

    static void select (PX_ProgramManager& list, int row)
    {
        juce::SparseSet<int> set;
        set.addRange ({ row, row + 1 });
        list.setSelectedItems (set);
    }

    juce::MemoryBlock dataOf (const PX_Program& p)
    {
        juce::MemoryBlock m;
        p.getDataBlock (m);
        return m;
    }

    /** Every Single, Multi and part block, to show that a refused file changed nothing. */
    juce::MemoryBlock snapshot()
    {
        juce::MemoryOutputStream out;
        for (auto& p : processor().getSingleProgs())
        {
            out << dataOf (p);
            out << p.getRawComment();
        }
        for (auto& p : processor().getMultiProgs())
        {
            out << dataOf (p);
            out << p.getRawComment();
        }
        for (auto& p : processor().getMultiparts())
        {
            out << dataOf (p);
            out << p.getRawComment();
        }
        return out.getMemoryBlock();
    }

    static juce::MemoryBlock dumpData (const juce::MemoryBlock& message)
    {
        return juce::MemoryBlock (static_cast<const char*> (message.getData()) + 9, 256);
    }
};
