#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/PX_HLControls.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/undo/PX_MultiUndoDataCollector.h"
#include "librarian/undo/PX_UndoCore.h"
#include "plugin/PX_ApplicationManager.h"
#include "RecordingAppManager.h"
#include "support/ProcessorHarness.h"
#include "support/TestClock.h"

/** An undo engine of its own over a headless instance's programs, with a clock the test
    moves by hand and an application manager that records the batches undo and redo send. */
struct UndoFixture
{
    using Triple = RecordingAppManager::Triple;
    using Batches = std::vector<std::vector<Triple>>;

    ProcessorHarness harness;
    RecordingAppManager manager { harness.manager() };
    TestClock clock { 100000 };
    std::unique_ptr<PX_UndoCore> undo;

    UndoFixture() { undo = std::make_unique<PX_UndoCore> (harness.processor(), manager, clock); }

    ~UndoFixture() { undo.reset(); }

    IfcProcessor& ifc() { return harness.processor(); }
    PX_SingleProgram& single (int i) { return ifc().getSingleProgram (i); }
    PX_MultiProgram& multi (int i) { return ifc().getMultiProgram (i); }
    PX_MultipartProgram& part (int p, int m) { return ifc().getMultipartProgram (p, m); }

    int vst (int parameter, int part, int pageCode) { return harness.manager().findVstIndex (parameter, part, pageCode); }
    juce::String displayName (int vstIndex) { return ifc().getControls().get (vstIndex).getDisplayName(); }

    /** One move merged at once, as the "Undo Core" thread merges it. */
    void move (int program, int vstIndex, int newValue, int oldValue)
    {
        undo->createOrUpdateVstControllerSession ((unsigned int) program, vstIndex, newValue, oldValue);
    }

    void advance (juce::uint32 ms) { clock.advance (ms); }

    void commitPass()
    {
        undo->processSingleUndoBuffer();
        undo->processMultiUndoBuffer();
    }

    /** A move of a Single parameter committed as its own entry. */
    void committedMove (int program, int vstIndex, int newValue, int oldValue)
    {
        move (program, vstIndex, newValue, oldValue);
        advance (600);
        commitPass();
    }

    int entries (int program) { return undo->getNumUndoActions (program); }

    static juce::MemoryBlock filled (juce::uint8 value, const char* name = nullptr, int nameStart = 240)
    {
        juce::MemoryBlock b;
        b.setSize (256);
        b.fillWith (value);

        if (name != nullptr)
        {
            const juce::String text (name);

            for (int i = 0; i < 10; ++i)
                static_cast<char*> (b.getData())[nameStart + i] = i < text.length() ? (char) text[i] : ' ';
        }

        return b;
    }

    static juce::MemoryBlock dataOf (const PX_Program& p)
    {
        juce::MemoryBlock b;
        p.getDataBlock (b);
        return b;
    }
};
