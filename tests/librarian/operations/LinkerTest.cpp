#include <gtest/gtest.h>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>
#include <thread>

#include "catalogue/PX_HLControls.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/types/PX_WakeCounter.h"
#include "librarian/operations/HL_Linker.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ProcessorHarness.h"
#include "support/DialogOnScreen.h"
#include "support/JobReports.h"
#include "support/WindowInput.h"

namespace
{
    /** The entry of a program's link list, 0 outside the list. */
    int linkListEntry (const PX_Program& program, int index)
    {
        juce::Array<int> links;
        program.getLinkedProgramIds (links);
        return links[index];
    }
}

/** Multi 0's parts are copies of Singles it links to; the timer is stopped so each check
    runs when the test calls it. */
class LinkerTest : public ::testing::Test
{
public:
    ProcessorHarness harness;

    PX_AudioProcessor& processor() { return harness.processor(); }
    HL_Linker& linker() { return processor().getLinker(); }
    PX_MultiProgram& multi (int m = 0) { return processor().getMultiProgram (m); }
    PX_MultipartProgram& part (int k, int m = 0) { return processor().getMultipartProgram (k, m); }

    static juce::MemoryBlock dataOf (const PX_Program& p)
    {
        juce::MemoryBlock b;
        p.getDataBlock (b);
        return b;
    }

    void SetUp() override
    {
        linker().stopTimer();

        for (int k = 0; k < 16; ++k)
        {
            const int single = k < 8 ? 10 + k : 10;   // the upper parts all link to Single 10
            auto& s = processor().getSingleProgram (single);
            juce::MemoryBlock data (256, true);
            for (int i = 0; i < 256; ++i)
                data[i] = (char) ((i + single) & 0x7f);
            s.replaceDataBlock (data, false);
            s.setName ("Single " + juce::String (single));
            multi().setPartLinkedProgramBank (k, 0);
            multi().setPartLinkedProgramId (k, single);
            part (k).replaceDataBlock (dataOf (s), false);
        }
    }

    /** How many link checks have run in the process so far. */
    static std::uint64_t linkChecks() { return PX_WakeCounter::get (PX_WakeCounter::Source::linkCheck); }

    /** Waits for a check, and for no other to be due. A check runs only while the message
        loop runs: called right after a change, the check it waits for is one that follows. */
    bool checkFollows()
    {
        const auto checksBefore = linkChecks();
        return ProcessorHarness::pumpUntil ([&] { return linkChecks() > checksBefore && ! linker().isTimerRunning(); });
    }

    int validIndex (bool valid)
    {
        // A control byte the current generation has, or one it lacks (when the catalogue has one).
        juce::Array<int> current, all;
        processor().getControls().getValidSingleControlIndexes (processor().getSettings().getSynthType(), current);
        processor().getControls().getValidSingleControlIndexes (99, all);
        if (valid)
            return current.isEmpty() ? -1 : current[0];
        for (int i = 0; i < 240; ++i)
            if (! current.contains (i))
                return i;
        return -1;
    }
};

TEST_F (LinkerTest, EqualPartsAreLinkedAndRecordedOnAllThree)
{
    linker().timerCallback();

    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ (multi().getLinkedProgramId (k), 10 + (k < 8 ? k : 0));
        EXPECT_EQ (linkListEntry (multi(), k), 1);
        EXPECT_EQ (part (k).getNumLinks(), 1);
    }

    juce::Array<int> users;
    processor().getSingleProgram (10).getLinkedProgramIds (users);
    EXPECT_EQ (users, juce::Array<int> ({ 0 }));   // once, though nine parts link to it
    EXPECT_FALSE (multi().containsInvalidLinks());
}

TEST_F (LinkerTest, WhatBreaksALinkAndWhatDoesNot)
{
    struct Case
    {
        const char* what;
        std::function<void (LinkerTest&)> change;
        bool holds;
    };
    const Case cases[] = {
        { "comment of the part", [] (LinkerTest& t) { t.part (1).setComment ("other"); }, true },
        { "comment of the Single", [] (LinkerTest& t) { t.processor().getSingleProgram (11).setComment ("x"); }, true },
        { "name", [] (LinkerTest& t) { t.processor().getSingleProgram (11).setName ("Renamed"); }, false },
        { "a control", [] (LinkerTest& t) {
              const int i = t.validIndex (true);
              auto& s = t.processor().getSingleProgram (11);
              s.setParameter (i, (juce::uint8) ((s.getParameter (i) + 1) & 0x7f)); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SetUp();
        linker().timerCallback();
        ASSERT_EQ (part (1).getNumLinks(), 1);
        c.change (*this);
        linker().timerCallback();
        EXPECT_EQ (part (1).getNumLinks(), c.holds ? 1 : 0);
        EXPECT_EQ (linkListEntry (multi(), 1), c.holds ? 1 : 0);
        EXPECT_EQ (processor().getSingleProgram (11).getNumLinks(), c.holds ? 1 : 0);
        // Single 10 is still used by Multi 0 through its other parts.
        EXPECT_EQ (processor().getSingleProgram (10).getNumLinks(), 1);
    }

    const int lacking = validIndex (false);
    if (lacking >= 0)
    {
        SetUp();
        auto& s = processor().getSingleProgram (12);
        s.setParameter (lacking, (juce::uint8) ((s.getParameter (lacking) + 1) & 0x7f));
        linker().timerCallback();
        EXPECT_EQ (part (2).getNumLinks(), 1) << "a byte the generation lacks does not count";
    }
}

TEST_F (LinkerTest, RelinkTakesTheFirstSingleWithEqualDataNameAndComment)
{
    // Part 3 equals Singles 5 and 700; Single 4 equals it too but its comment differs.
    for (int j : { 4, 5, 700 })
    {
        processor().getSingleProgram (j).replaceDataBlock (dataOf (part (3)), false);
        processor().getSingleProgram (j).setComment (j == 4 ? "different" : "");
    }
    multi().setPartLinkedProgramId (3, 99);
    part (5).setParameter (validIndex (true), 127);  // part 5 equals no Single now
    part (5).setParameter (validIndex (true) + 1, 0);
    multi().setEditState (0);

    linker().reLinkMultiProgram (0);

    EXPECT_EQ (multi().getLinkedProgramBank (3), 0);
    EXPECT_EQ (multi().getLinkedProgramId (3), 5);
    EXPECT_EQ (multi().getLinkedProgramId (5), 15);   // kept
    EXPECT_EQ (multi().getEditState(), 1);

    linker().timerCallback();
    EXPECT_EQ (part (3).getNumLinks(), 1);
}

TEST_F (LinkerTest, RelinkJobsRunOnlyAfterOk)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (processor().createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    processor().getSingleProgram (5).replaceDataBlock (dataOf (part (3)), false);

    for (const bool ok : { false, true })
    {
        SCOPED_TRACE (ok ? "Ok" : "Cancel");
        multi().setPartLinkedProgramId (3, 99);
        linker().addRelinkMultiJob (0);
        linker().startRelinkMultiJobs (true);
        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent())) != nullptr; }));
        JobReports relinks (linker().getWorker());
        WindowInput input;
        ASSERT_TRUE (input.click (*(ok ? dialog->getOkButton() : dialog->getCancelButton())));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return relinks.allDone > 0 && ! processor().getDialogHandler().isDialogUpOrPending(); }));
        // Cancel drops the job: OK then runs only its own.
        EXPECT_EQ (relinks.done.size(), ok ? 1u : 0u);
        EXPECT_EQ (multi().getLinkedProgramId (3), ok ? 5 : 99);
    }

    processor().editorBeingDeleted (window.get());
}

TEST_F (LinkerTest, AChangeThatCanAlterALinkBringsACheckOfItsOwn)
{
    // Nobody calls the check here: each change must ask for it, and an untouched instance
    // runs none.
    struct Case
    {
        const char* what;
        std::function<void (LinkerTest&)> change;
        int part;
        bool holds;
    };
    const Case cases[] = {
        { "a control of the Single", [] (LinkerTest& t) {
              const int i = t.validIndex (true);
              auto& s = t.processor().getSingleProgram (11);
              s.setParameter (i, (juce::uint8) ((s.getParameter (i) + 1) & 0x7f)); }, 1, false },
        { "the Single renamed on another thread", [] (LinkerTest& t) {
              std::thread other ([&t] { t.processor().getSingleProgram (12).setName ("Elsewhere"); });
              other.join(); }, 2, false },
        { "the part's link moved to another Single", [] (LinkerTest& t) { t.multi().setPartLinkedProgramId (3, 40); }, 3, false },
        { "the part loaded with the data of its Single", [] (LinkerTest& t) {
              t.part (4).fillProgramDataBlock (0);
              t.linker().timerCallback();
              t.part (4).replaceDataBlock (dataOf (t.processor().getSingleProgram (14)), false); }, 4, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SetUp();
        linker().timerCallback();
        ASSERT_FALSE (linker().isTimerRunning()) << "no check runs while nothing changes";

        c.change (*this);
        EXPECT_TRUE (checkFollows());
        EXPECT_EQ (part (c.part).getNumLinks(), c.holds ? 1 : 0);
        EXPECT_EQ (linkListEntry (multi(), c.part), c.holds ? 1 : 0);
    }

    // The filter selection lives in two bits of another control's byte, and its own setter
    // writes it there: that change asks for a check too.
    SetUp();
    linker().timerCallback();
    auto& filtered = processor().getSingleProgram (15);
    const int selection = filtered.getParameter (PX_SingleProgram::filterSelectParameter);
    filtered.setParameter (PX_SingleProgram::filterSelectParameter, (juce::uint8) ((selection + 1) % 3));
    EXPECT_TRUE (checkFollows()) << "a filter selection changed without a check";

    // A byte the current generation lacks does not count until the generation has it.
    juce::Array<int> current, later;
    processor().getControls().getValidSingleControlIndexes (processor().getSettings().getSynthType(), current);
    processor().getControls().getValidSingleControlIndexes (99, later);
    int lacking = -1;
    for (int i : later)
        if (! current.contains (i) && i < 240)
            lacking = i;

    if (lacking >= 0)
    {
        SetUp();
        auto& s = processor().getSingleProgram (15);
        s.setParameter (lacking, (juce::uint8) ((s.getParameter (lacking) + 1) & 0x7f));
        linker().timerCallback();
        ASSERT_EQ (part (5).getNumLinks(), 1);

        processor().getSettings().setSynthType (99, false);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return part (5).getNumLinks() == 0; }));
        processor().getSettings().setSynthType (0, false);
    }
}

TEST_F (LinkerTest, AProgramChangedAfterItsCheckerIsGoneCallsNothing)
{
    // A second checker watches every store and the settings record, then goes before them.
    // Where it stood, a counting watcher takes its place at the same address: a program or
    // the settings record that still names the checker that is gone calls the counter, in
    // every build, where it would otherwise call into freed memory.
    struct Tripwire : PX_LinkWatcher
    {
        void linksMayHaveChanged() noexcept override { ++calls; }
        std::atomic<int> calls { 0 };
    };

    std::vector<std::max_align_t> storage (sizeof (HL_Linker) / sizeof (std::max_align_t) + 1);
    auto* const place = reinterpret_cast<unsigned char*> (storage.data());
    auto* other = new (place) HL_Linker (processor(), processor().getApplicationManager());
    other->stopTimer();
    other->watchPrograms();
    processor().getSingleProgram (3).setName ("Watched");

    const auto offset = reinterpret_cast<unsigned char*> (static_cast<PX_LinkWatcher*> (other)) - place;
    ASSERT_LE ((size_t) offset + sizeof (Tripwire), storage.size() * sizeof (std::max_align_t));
    ASSERT_EQ ((size_t) offset % alignof (Tripwire), 0u);
    other->~HL_Linker();
    auto* tripwire = new (place + offset) Tripwire();

    // Each change would call into the checker that is gone: every Single, Multi and part.
    const auto rename = [] (auto& store) {
        for (auto& p : store)
            p.setName (p.getName() == "Gone" ? "Gone too" : "Gone");
    };
    rename (processor().getSingleProgs());
    rename (processor().getMultiProgs());
    rename (processor().getMultiparts());
    processor().getSettings().setSynthType (processor().getSettings().getSynthType() == 0 ? 1 : 0, false);
    EXPECT_EQ (tripwire->calls.load(), 0) << "programs or the settings would call into the checker that is gone";
    tripwire->~Tripwire();

    // The instance's own checker takes its place again and still works.
    processor().getSettings().setLinkWatcher (&linker());
    linker().watchPrograms();
    linker().timerCallback();
    processor().getSingleProgram (4).setName ("Heard");
    EXPECT_TRUE (checkFollows());
}
