/*
 * Saves the processor's state, creates a new processor in the same harness and restores the state
 * into it, once for each edit mode. Uploads are counted from just before the restore, so those of
 * the earlier activations stay out.
 */
#include "librarian/lists/ProgramListFixture.h"

// Reopening a project activates the last program through its list, which sends it to the
// synthesizer's edit buffers.
TEST (ProgramListHostState, RestoreSendsTheLastProgramToTheEditBuffers)
{
    struct Case
    {
        const char* name;
        int mode;
        // Multi mode sends the Multi itself and its 16 part programs, 1 + 16 = 17.
        int uploads;
    };
    const Case cases[] = {
        { "Single mode: the Single", 0, 1 },
        { "Multi mode: the Multi and parts", 1, 17 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProgramListFixture f;
        f.app().setEditMode (c.mode);
        // The names set these programs apart from their neighbours, so the byte comparisons at the
        // end can tell them from others.
        f.ifc().getSingleProgram (9).setName ("Nine");
        f.ifc().getMultiProgram (4).setName ("Four");
        f.app().activateSingleProgram (9);
        f.app().activateMultiProgram (4);
        f.app().setOneBasedMultipart (6);
        ASSERT_TRUE (f.waitForJobs());

        juce::MemoryBlock state;
        f.harness.processor().getStateInformation (state);

        // f.ifc() asks the harness again on each call, so from here on it gives the new processor.
        f.harness.createProcessor();
        const int uploadsBefore = f.synth.getNumUploads();
        f.harness.processor().setStateInformation (state.getData(), (int) state.getSize());

        ASSERT_TRUE (f.synth.waitForUploads (uploadsBefore + c.uploads));
        ASSERT_TRUE (f.waitForJobs());
        EXPECT_EQ (f.synth.getNumUploads(), uploadsBefore + c.uploads);
        EXPECT_FALSE (f.app().isSessionEdited());

        if (c.mode == 0)
        {
            EXPECT_EQ (f.app().getActiveSingleProgramId(), 9);
            // Bank 0, program 0x40 is where the Single edit buffer is addressed.
            EXPECT_EQ (f.synth.getSingle (0, 0x40), ProgramListFixture::dataOf (f.ifc().getSingleProgram (9)));
        }
        else
        {
            EXPECT_EQ (f.app().getActiveMultiProgramId(), 4);
            EXPECT_EQ (f.app().getOneBasedMultipart(), 6);
            EXPECT_EQ (f.synth.getMulti (0, 0), ProgramListFixture::dataOf (f.ifc().getMultiProgram (4)));
        }
    }
}
