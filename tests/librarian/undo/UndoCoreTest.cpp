#include "UndoFixture.h"

#include "core/texts/HL_StringResources.h"
#include "support/TestControls.h"

namespace
{
    using testControls::cutoff;
    constexpr int resonanceControl = 42;
}

//==============================================================================
TEST (UndoCore, FreshHistoriesHoldOnlyEndOfList)
{
    UndoFixture f;
    EXPECT_EQ (f.entries (0), 1);
    EXPECT_EQ (f.undo->getDescription (0, 0), "End of List");
    EXPECT_EQ (f.single (0).getUndoLevel(), 1);

    f.manager.editMode = 1;
    EXPECT_EQ (f.entries (127), 1);
    EXPECT_EQ (f.entries (128), 0) << "there are 128 Multis";
    EXPECT_EQ (f.undo->getDescription (128, 0), "");

    f.manager.editMode = 0;
    EXPECT_EQ (f.entries (1023), 1);
    EXPECT_EQ (f.entries (1024), 0);
    EXPECT_EQ (f.entries (-1), 0);
    EXPECT_EQ (f.undo->getDescription (0, 1), "") << "a row equal to the length";
}

TEST (UndoCore, MovesOfOneControlCoalesceIntoOneEntryPerPause)
{
    // Each case: moves (new, old) of the cutoff at the given times; the entries the
    // history holds 500 ms and 501 ms after the last move; the values an undo and a redo of
    // everything give back.
    struct Move
    {
        juce::uint32 at;
        int newValue, oldValue;
    };
    struct Case
    {
        const char* what;
        std::vector<Move> moves;
        int entriesAt500, entriesAt501;
        int valueAfterUndo, valueAfterRedo;
    };

    const Case cases[] = {
        { "10 -> 20 -> 30 within 400 ms: one entry 10 to 30", { { 0, 20, 10 }, { 400, 30, 20 } }, 0, 1, 10, 30 },
        // clang-format off
        { "10 -> 20 -> 10: no entry",                         { { 0, 20, 10 }, { 200, 10, 20 } }, 0, 0, -1, -1 },
        { "a move 700 ms later starts a new entry",           { { 0, 20, 10 }, { 700, 30, 20 } }, 1, 2, 10, 30 },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UndoFixture f;
        const int v = f.vst (cutoff, 0, 0);
        const auto start = f.clock.getMillisecondCounter();
        f.single (5).setParameter (cutoff, (juce::uint8) c.moves.front().oldValue);

        for (const auto& m : c.moves)
        {
            f.clock.hold (start + m.at);
            f.commitPass(); // the thread's pass before the move arrives
            f.move (5, v, m.newValue, m.oldValue);
            f.single (5).setParameter (cutoff, (juce::uint8) m.newValue);
        }

        f.advance (500);
        f.commitPass();
        EXPECT_EQ (f.entries (5), 1 + c.entriesAt500);

        f.advance (1);
        f.commitPass();
        EXPECT_EQ (f.entries (5), 1 + c.entriesAt501);
        EXPECT_EQ (f.single (5).getUndoLevel(), 1 + c.entriesAt501);

        if (c.entriesAt501 > 0)
        {
            EXPECT_EQ (f.undo->getDescription (5, 0), "P-Change: " + f.displayName (v));
            EXPECT_EQ (f.single (5).getEditState(), 1) << "recording marks the program edited";

            f.undo->performUndo (5, c.entriesAt501, true);
            EXPECT_EQ (f.single (5).getParameter (cutoff), c.valueAfterUndo);
            EXPECT_EQ (f.single (5).getEditState(), 0);
            f.undo->performRedo (5, c.entriesAt501, true);
            EXPECT_EQ (f.single (5).getParameter (cutoff), c.valueAfterRedo);
            EXPECT_EQ (f.single (5).getEditState(), 1);
        }
    }
}

TEST (UndoCore, TwoControlsGiveTwoEntriesInTheOrderTheyWereMade)
{
    UndoFixture f;
    const int a = f.vst (cutoff, 0, 0), b = f.vst (resonanceControl, 0, 0);

    f.move (3, a, 20, 10);
    f.advance (50);
    f.move (3, b, 70, 60);
    f.advance (200);
    f.move (3, a, 21, 20);

    f.advance (400); // a still 400 ms, b 600 ms
    f.commitPass();
    ASSERT_EQ (f.entries (3), 2);
    EXPECT_EQ (f.undo->getDescription (3, 0), "P-Change: " + f.displayName (b));

    f.advance (200);
    f.commitPass();
    ASSERT_EQ (f.entries (3), 3);
    EXPECT_EQ (f.undo->getDescription (3, 0), "P-Change: " + f.displayName (a));
    EXPECT_EQ (f.undo->getDescription (3, 1), "P-Change: " + f.displayName (b));
}

TEST (UndoCore, EntriesCommittedInOnePassKeepTheirOrder)
{
    UndoFixture f;
    const int a = f.vst (cutoff, 0, 0), b = f.vst (resonanceControl, 0, 0);

    f.move (3, a, 20, 10);
    f.move (3, b, 70, 60);
    f.advance (600);
    f.commitPass();

    EXPECT_EQ (f.undo->getDescription (3, 0), "P-Change: " + f.displayName (b)) << "the later one is newest";
    EXPECT_EQ (f.undo->getDescription (3, 1), "P-Change: " + f.displayName (a));
}

TEST (UndoCore, ANewEntryDiscardsTheUndoneOnes)
{
    UndoFixture f;
    const int v = f.vst (cutoff, 0, 0);

    for (int i = 0; i < 4; ++i)
        f.committedMove (7, v, 20 + i, 19 + i);

    ASSERT_EQ (f.entries (7), 5);
    f.undo->performUndo (7, 2, false);
    EXPECT_EQ (f.single (7).getUndoLevel(), 3);
    EXPECT_EQ (f.entries (7), 5) << "undo moves only the level";

    f.committedMove (7, v, 90, 21);
    EXPECT_EQ (f.entries (7), 4);
    EXPECT_EQ (f.single (7).getUndoLevel(), 4);

    f.undo->clearUndo (7, false);
    EXPECT_EQ (f.entries (7), 1);
    EXPECT_EQ (f.undo->getDescription (7, 0), "End of List");
    EXPECT_EQ (f.single (7).getUndoLevel(), 1);
}

TEST (UndoCore, DescriptionsNameTheControlAndThePart)
{
    UndoFixture f;
    const auto& controls = f.ifc().getControls();

    // A Multi parameter of part 3 and the Multi tempo, found in the catalogue.
    int partMultiParam = -1, tempo = -1;

    for (int i = 0; i < controls.getNumEntries(); ++i)
    {
        juce::uint16 parameter = 0;
        int page = 0, part = 0;
        controls.decodeVstIndex (i, parameter, page, part);

        if (page != 0 && part == 3 && parameter != 22 && parameter != 144 && partMultiParam < 0)
            partMultiParam = i;
        if (page != 0 && parameter == 22 && tempo < 0)
            tempo = i;
    }

    ASSERT_GE (partMultiParam, 0);
    ASSERT_GE (tempo, 0);

    // recorded in one edit mode, read in the mode that shows the entry's history
    auto description = [&] (int program, int vstIndex, int mode, int readMode) {
        f.manager.editMode = mode;
        f.committedMove (program, vstIndex, 9, 8);
        f.manager.editMode = readMode;
        return f.undo->getDescription (program, 0);
    };

    const int singleCutoff = f.vst (cutoff, 0, 0);
    EXPECT_EQ (description (1, singleCutoff, 0, 0), "P-Change: " + f.displayName (singleCutoff));
    EXPECT_EQ (description (2, singleCutoff, 1, 0), "P-Change Part 1: " + f.displayName (singleCutoff));

    juce::uint16 parameter = 0;
    int page = 0, part = 0;
    controls.decodeVstIndex (partMultiParam, parameter, page, part);
    EXPECT_EQ (description (4, partMultiParam, 1, 1), "Multi P-Change Part3: " + PX_MultiProgram::getParameterDescription (parameter));
    EXPECT_EQ (description (5, tempo, 1, 1), "Multi P-Change: " + PX_MultiProgram::getParameterDescription (22));

    const int partCutoff = f.vst (cutoff, 4, 0);
    EXPECT_EQ (description (6, partCutoff, 2, 2), "P-Change Part 4: " + f.displayName (partCutoff));
}

TEST (UndoCore, APartParameterIsAnEntryOfItsMultiWithBothEditStates)
{
    UndoFixture f;
    f.manager.editMode = 1;
    const int partCutoff = f.vst (cutoff, 3, 0);
    f.part (2, 9).setParameter (cutoff, 30);

    f.committedMove (9, partCutoff, 40, 30);
    EXPECT_EQ (f.entries (9), 2);
    EXPECT_EQ (f.part (2, 9).getEditState(), 1);
    EXPECT_EQ (f.multi (9).getEditState(), 1);

    // Multi 9 is not active: the value is written straight into the part
    f.undo->performUndo (9, 1, true);
    EXPECT_EQ (f.part (2, 9).getParameter (cutoff), 30);
    EXPECT_EQ (f.part (2, 9).getEditState(), 0);
    EXPECT_EQ (f.multi (9).getEditState(), 0);

    const auto batches = f.manager.takeBatches();
    ASSERT_EQ (batches.size(), 1u);
    EXPECT_EQ (batches[0], (std::vector<UndoFixture::Triple> { { 0, 9, 13 } })) << "the part was not touched through the queue";
}

//==============================================================================
TEST (UndoCore, UndoOfTheActiveSingleQueuesWhatThePathNeeds)
{
    UndoFixture f;
    f.manager.activeSingle = 2;
    const int a = f.vst (cutoff, 0, 0), b = f.vst (resonanceControl, 0, 0);

    f.committedMove (2, a, 20, 10);
    f.committedMove (2, b, 70, 60);
    f.committedMove (2, a, 30, 20);
    f.manager.takeBatches();

    using T = std::vector<UndoFixture::Triple>;

    f.undo->performUndo (2, 1, true);
    EXPECT_EQ (f.manager.takeBatches(), (std::vector<T> { { { a, 20, 4 }, { 0, 2, 12 } } }));
    EXPECT_EQ (f.single (2).getUndoLevel(), 3);

    f.undo->performRedo (2, 1, true);
    EXPECT_EQ (f.manager.takeBatches(), (std::vector<T> { { { a, 30, 4 }, { 0, 2, 12 } } }));

    f.undo->performUndo (2, 3, true);
    EXPECT_EQ (f.manager.takeBatches(), (std::vector<T> { { { a, 20, 5 }, { b, 60, 5 }, { a, 10, 5 }, { 0, 2, 9 }, { 0, 2, 12 } } }))
        << "a multi-step undo stores the values and sends the program once";
    EXPECT_EQ (f.single (2).getUndoLevel(), 1);

    f.undo->performRedo (2, 3, true);
    EXPECT_EQ (f.manager.takeBatches(), (std::vector<T> { { { a, 20, 5 }, { b, 70, 5 }, { a, 30, 5 }, { 0, 2, 9 }, { 0, 2, 12 } } }));
    EXPECT_EQ (f.single (2).getUndoLevel(), 4);
}

TEST (UndoCore, StepCountsAreCutToTheHistory)
{
    UndoFixture f;
    const int v = f.vst (cutoff, 0, 0);
    f.single (8).setParameter (cutoff, 10);
    f.committedMove (8, v, 20, 10);
    f.single (8).setParameter (cutoff, 20);
    f.committedMove (8, v, 30, 20);
    f.single (8).setParameter (cutoff, 30);

    f.undo->performUndo (8, 10, true);
    EXPECT_EQ (f.single (8).getUndoLevel(), 1) << "never below End of List";
    EXPECT_EQ (f.single (8).getParameter (cutoff), 10);

    f.undo->performUndo (8, 1, true);
    EXPECT_EQ (f.single (8).getUndoLevel(), 1);
    EXPECT_TRUE (f.manager.sessionEdited.load()) << "still marks the session edited";

    f.undo->performRedo (8, 10, true);
    EXPECT_EQ (f.single (8).getUndoLevel(), 3) << "never past the newest entry";
    EXPECT_EQ (f.single (8).getParameter (cutoff), 30);

    f.manager.sessionEdited = false;
    f.undo->performUndo (8, 0, true);
    f.undo->performUndo (-1, 1, true);
    EXPECT_FALSE (f.manager.sessionEdited.load()) << "a call with no steps or no program does nothing at all";
    EXPECT_EQ (f.single (8).getUndoLevel(), 3);
}

TEST (UndoCore, ManyMovesInOnePassAreAllKept)
{
    // A batch edit over 200 marked Singles offers 200 moves in one pass of the queue
    // thread, far more than the ring holds. The thread merges and commits them on the
    // framework's clock; the test waits for the commits themselves.
    UndoFixture f;
    f.clock.release();
    const int v = f.vst (cutoff, 0, 0);

    for (int i = 0; i < 200; ++i)
        f.undo->addVstParameterValueChange ((unsigned int) (100 + i), v, 50, 40);

    const bool allCommitted = ProcessorHarness::pumpUntil ([&] {
        for (int i = 0; i < 200; ++i)
            if (f.entries (100 + i) != 2)
                return false;

        return true;
    });

    EXPECT_TRUE (allCommitted);

    for (int i : { 100, 150, 299 })
    {
        f.undo->performUndo (i, 1, true);
        EXPECT_EQ (f.single (i).getParameter (cutoff), 40);
    }
}

TEST (UndoCore, ASweepThroughTheRingBecomesOneEntry)
{
    UndoFixture f;
    f.clock.release();
    const int v = f.vst (cutoff, 0, 0);

    for (int value = 11; value <= 110; ++value)
        f.undo->addVstParameterValueChange (12, v, value, value - 1);

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.entries (12) == 2; }));

    f.single (12).setParameter (cutoff, 110);
    f.undo->performUndo (12, 1, true);
    EXPECT_EQ (f.single (12).getParameter (cutoff), 10) << "one entry for the whole sweep";
    ProcessorHarness::pump (50);
    EXPECT_EQ (f.entries (12), 2);
}

//==============================================================================
// Parameter gestures: the controls one drag sets become one history entry, held open while
// the drag rests and undone and redone whole.
namespace
{
    // Filter envelope controls of a Single: attack, decay and sustain; and a knob beside them.
    constexpr int gestureAttackParameter = 54, gestureDecayParameter = 55, gestureSustainParameter = 56;
    constexpr int gestureOtherParameter = 40;
}

TEST (UndoGesture, TheControlsOfOneDragAreOneEntryUndoneAndRedoneWhole)
{
    struct Case
    {
        int editMode;
        int program;
        int part;
    };
    const Case cases[] = {
        { 0, 2, 0 },    // a Single's envelope: its own history
        { 1, 0, 3 },    // part 3 of the active Multi: an entry of the Multi's history
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("edit mode " + juce::String (c.editMode));
        UndoFixture f;
        f.manager.editMode = c.editMode;
        f.manager.activeSingle = 2;
        f.manager.activeMulti = 0;
        const int decay = f.vst (gestureDecayParameter, c.part, 0), sustain = f.vst (gestureSustainParameter, c.part, 0);
        const int attack = f.vst (gestureAttackParameter, c.part, 0), other = f.vst (gestureOtherParameter, c.part, 0);
        const int steps = f.entries (c.program);

        f.undo->beginParameterGesture ({ attack, decay, sustain });
        f.move (c.program, decay, 30, 20);
        f.move (c.program, sustain, 90, 80);
        f.move (c.program, other, 5, 4);        // a knob outside the drag keeps its own entry
        f.advance (3000);                       // the drag rests, the button still held
        f.commitPass();
        EXPECT_EQ (f.entries (c.program), steps + 1) << "only the other knob's entry";

        f.move (c.program, decay, 35, 30);
        f.move (c.program, sustain, 95, 90);
        f.undo->endParameterGesture();
        f.advance (600);
        f.commitPass();
        ASSERT_EQ (f.entries (c.program), steps + 2);
        EXPECT_TRUE (f.undo->getDescription (c.program, 0).endsWith (f.displayName (decay)));

        f.manager.takeBatches();
        f.undo->performUndo (c.program, 1, true);
        const auto undone = f.manager.takeBatches();
        ASSERT_EQ (undone.size(), 1u);
        ASSERT_GE (undone[0].size(), 2u);
        EXPECT_EQ (undone[0][0], (UndoFixture::Triple { decay, 20, 4 }));
        EXPECT_EQ (undone[0][1], (UndoFixture::Triple { sustain, 80, 4 }));

        f.undo->performRedo (c.program, 1, true);
        const auto redone = f.manager.takeBatches();
        ASSERT_EQ (redone.size(), 1u);
        ASSERT_GE (redone[0].size(), 2u);
        EXPECT_EQ (redone[0][0], (UndoFixture::Triple { decay, 35, 4 }));
        EXPECT_EQ (redone[0][1], (UndoFixture::Triple { sustain, 95, 4 }));
    }
}

TEST (UndoGesture, MovesStillOnTheirWayAtTheReleaseJoinTheDragThatRested)
{
    // A drag rests, moves on and is released while its last moves still wait in the value
    // queue; the engine's pass that the release wakes comes before them. The drag must stay
    // one step: filed early, its redo would miss the last moves, and the late moves, filed
    // after an undo, would cost that undo its redo.
    UndoFixture f;
    const int decay = f.vst (gestureDecayParameter, 0, 0), sustain = f.vst (gestureSustainParameter, 0, 0);
    f.single (6).setParameter (gestureDecayParameter, 20);
    f.single (6).setParameter (gestureSustainParameter, 80);

    f.undo->beginParameterGesture ({ decay, sustain });
    f.move (6, decay, 30, 20);
    f.move (6, sustain, 90, 80);
    f.advance (3000);   // the rest, the button held
    f.commitPass();
    f.undo->endParameterGesture();
    f.commitPass();     // the pass the release wakes
    f.move (6, decay, 35, 30);
    f.move (6, sustain, 95, 90);
    f.advance (600);
    f.commitPass();
    ASSERT_EQ (f.entries (6), 2) << "one step for the whole drag";

    f.undo->performUndo (6, 1, true);
    f.advance (600);
    f.commitPass();
    EXPECT_EQ (f.single (6).getParameter (gestureDecayParameter), 20);
    EXPECT_EQ (f.single (6).getParameter (gestureSustainParameter), 80);

    f.undo->performRedo (6, 1, true);
    EXPECT_EQ (f.single (6).getParameter (gestureDecayParameter), 35);
    EXPECT_EQ (f.single (6).getParameter (gestureSustainParameter), 95);
}

TEST (UndoGesture, AGestureKeepsOnlyWhatChangedAndEndsWithItsStillness)
{
    UndoFixture f;
    const int decay = f.vst (gestureDecayParameter, 0, 0), sustain = f.vst (gestureSustainParameter, 0, 0);
    f.single (6).setParameter (gestureSustainParameter, 80);

    // The decay time went out and back; only the level moved: the entry is the level's.
    f.undo->beginParameterGesture ({ decay, sustain });
    f.move (6, decay, 30, 20);
    f.move (6, sustain, 100, 80);
    f.move (6, decay, 20, 30);
    f.undo->endParameterGesture();
    f.advance (600);
    f.commitPass();
    ASSERT_EQ (f.entries (6), 2);
    EXPECT_TRUE (f.undo->getDescription (6, 0).endsWith (f.displayName (sustain)));
    f.undo->performUndo (6, 1, true);
    EXPECT_EQ (f.single (6).getParameter (gestureSustainParameter), 80);

    // A drag that puts everything back leaves no entry.
    f.undo->beginParameterGesture ({ decay, sustain });
    f.move (6, decay, 50, 20);
    f.move (6, decay, 20, 50);
    f.undo->endParameterGesture();
    f.advance (600);
    f.commitPass();
    EXPECT_EQ (f.entries (6), 2);

    // A move that reaches the engine just after the release still joins its drag ...
    f.undo->beginParameterGesture ({ decay, sustain });
    f.undo->endParameterGesture();
    f.advance (100);
    f.move (6, decay, 40, 20);
    f.move (6, sustain, 70, 80);
    f.advance (600);
    f.commitPass();
    EXPECT_EQ (f.entries (6), 2) << "the redo of the level was discarded, one entry added";
    EXPECT_EQ (f.single (6).getUndoLevel(), 2);

    // ... but once the drag's entry is in the history, the same knobs make entries of their own.
    f.move (6, decay, 41, 40);
    f.move (6, sustain, 71, 70);
    f.advance (600);
    f.commitPass();
    EXPECT_EQ (f.entries (6), 4);
}
