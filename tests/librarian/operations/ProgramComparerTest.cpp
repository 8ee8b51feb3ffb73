/*
 * Drives a comparer through its two inputs, the program being edited and the reference, and checks
 * compare mode, the kept reference and the caption. Comparing with no programs set, or with the
 * edited program as its own reference, is refused: compare mode is off and an info text tells the
 * user. Listeners hear the mode as bool messages, which the fixture collects and hands out in
 * portions, so a check can look at what the last step alone has sent.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <vector>

#include "core/bus/PX_MessageListener.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/InfoTexts.h"
#include "support/ProcessorHarness.h"

namespace
{
    // Keeps the values in order of arrival, so a test can check how many messages came as well as
    // what they said.
    struct BoolRecorder : PX_MessageListener
    {
        void boolMessageCallback (bool value) override { values.push_back (value); }
        std::vector<bool> values;
    };

    // Listens to the processor's own comparer for as long as the fixture lives. The destructor
    // body runs before the members go, so the recorder is unregistered while it and the harness
    // still exist.
    struct CompareFixture
    {
        CompareFixture() { comparer().addMessageListener (&pages); }
        ~CompareFixture() { comparer().removeMessageListener (&pages); }

        PX_ProgramComparer& comparer() { return harness.processor().getProgramComparer(); }
        PX_SingleProgram* single (int i) { return &harness.processor().getSingleProgram (i); }

        /** The bool messages delivered since the last call. */
        std::vector<bool> delivered()
        {
            // The loop has to run first, or a message still under way would turn up in the next
            // call's result.
            ProcessorHarness::pump (30);
            auto result = pages.values;
            pages.values.clear();
            return result;
        }

        // Looks among the waiting info texts for the self-compare text in the form in which it is
        // shown.
        bool toldItself()
        {
            return infoTexts::waiting (harness.processor()).contains (infoTexts::asShown (PX_ProgramComparer::selfCompareText));
        }

        // Declared before the recorder, so the processor is built first and destroyed last.
        ProcessorHarness harness;
        BoolRecorder pages;
    };
}

TEST (ProgramComparer, CompareWithNothingOrItselfIsRefused)
{
    CompareFixture f;
    f.comparer().compare (true);
    EXPECT_FALSE (f.comparer().isComparing());
    EXPECT_EQ (f.delivered(), std::vector<bool> { false });
    EXPECT_TRUE (f.toldItself());
    EXPECT_EQ (f.comparer().getCurrentReferenceName(), "Ref: Drop Single patch to compare...");

    // A comparer that has no program being edited ignores a reference.
    PX_ProgramComparer bare (f.harness.processor(), f.harness.manager());
    // The recorder does not listen to this second comparer, so only its state is checked.
    bare.setSingleCompareReference (f.single (7));
    EXPECT_EQ (bare.getCompareRefProgram(), nullptr);
    EXPECT_FALSE (bare.isComparing());

    f.comparer().setProgramToCompare (f.single (3));
    f.comparer().setSingleCompareReference (f.single (3));
    EXPECT_EQ (f.comparer().getCompareRefProgram(), nullptr) << "the reference stays unchanged";
    EXPECT_FALSE (f.comparer().isComparing());
}

TEST (ProgramComparer, ReferenceTurnsCompareOnAndFollowsTheSelection)
{
    CompareFixture f;
    f.comparer().setProgramToCompare (f.single (3));
    // Drops whatever setting the edited program has sent, so the next portion holds the
    // reference's message alone.
    f.delivered();

    f.comparer().setSingleCompareReference (f.single (7));
    EXPECT_TRUE (f.comparer().isComparing());
    EXPECT_EQ (f.comparer().getCompareRefProgram(), f.single (7));
    EXPECT_EQ (f.delivered(), std::vector<bool> { true });

    // While comparing, the edited program itself is refused as well: compare mode goes off
    // and the reference stays.
    f.comparer().setSingleCompareReference (f.single (3));
    EXPECT_FALSE (f.comparer().isComparing());
    EXPECT_EQ (f.comparer().getCompareRefProgram(), f.single (7));
    EXPECT_EQ (f.delivered(), std::vector<bool> { false });
    EXPECT_TRUE (f.toldItself());

    // The reference was already Single 7, yet setting it again turns compare mode back on.
    f.comparer().setSingleCompareReference (f.single (7));
    EXPECT_TRUE (f.comparer().isComparing());
    f.delivered();
    // Single 9 still differs from reference 7, so the mode stays on and true is sent again.
    f.comparer().setProgramToCompare (f.single (9));
    EXPECT_TRUE (f.comparer().isComparing());
    EXPECT_EQ (f.delivered(), std::vector<bool> { true });

    f.comparer().setProgramToCompare (f.single (7));
    EXPECT_FALSE (f.comparer().isComparing()) << "editing the reference ends compare mode";
    EXPECT_EQ (f.delivered(), std::vector<bool> { false });

    f.comparer().setSingleCompareReference (nullptr);
    EXPECT_FALSE (f.comparer().isComparing());
    EXPECT_EQ (f.comparer().getCompareRefProgram(), f.single (7)) << "the reference is kept";
}

TEST (ProgramComparer, CompareButtonSwitchesOnAndOff)
{
    CompareFixture f;
    f.comparer().setProgramToCompare (f.single (1));
    f.comparer().setSingleCompareReference (f.single (2));
    f.comparer().compare (false);
    EXPECT_FALSE (f.comparer().isComparing());
    f.comparer().compare (true);
    EXPECT_TRUE (f.comparer().isComparing());
}

TEST (ProgramComparer, ReferenceValuesAndCaptions)
{
    CompareFixture f;
    // With no reference set there is no value to give, and -1 lies outside the range of a byte.
    EXPECT_EQ (f.comparer().getSingleCompRefMidiValue (40), -1);

    auto& ifc = f.harness.processor();
    ifc.getSingleProgram (12).setName ("Warm Pad  ");
    // 200 is above 127, so the check further down shows that the byte comes back whole and
    // unsigned, neither cut to seven bits nor negative.
    ifc.getSingleProgram (12).setParameter (40, 200);
    ifc.getMultipartProgram (2, 5).setName ("Part Three");
    // Copies with equal content that live outside the processor's banks: the caption must tell
    // them from the stored programs by where they are, not by what they hold.
    PX_SingleProgram clipboardCopy (ifc.getSingleProgram (12));
    PX_MultipartProgram clipboardPart (ifc.getMultipartProgram (2, 5));

    // The part used below belongs to Multi 5, so its caption is checked while another Multi is
    // active.
    f.harness.manager().activateMultiProgram (9);
    f.comparer().setProgramToCompare (f.single (0));

    struct Case
    {
        PX_SingleProgram* reference;
        juce::String caption;
    };
    // A bank letter stands for 128 programs: 12 is bank A, program 012, and 1023 = 7 * 128 + 127
    // is bank H, program 127. Part index 2 is shown as 3. The copied part gets the caption of an
    // empty reference.
    const Case cases[] = {
        // clang-format off
        { f.single (12),                      "Ref: Single A012 Warm Pad" },
        { &ifc.getSingleProgram (1023),       "Ref: Single H127 " + ifc.getSingleProgram (1023).getName() },
        { &clipboardCopy,                     "Ref: Clipboard Single Warm Pad" },
        { &ifc.getMultipartProgram (2, 5),    "Ref: Multipart 3 Part Three" },
        { &clipboardPart,                     "Ref: Drop Single patch to compare..." },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        f.comparer().setSingleCompareReference (c.reference);
        // Trailing blanks are cut on both sides, since names may be padded, as "Warm Pad  " is.
        EXPECT_EQ (f.comparer().getCurrentReferenceName().trimEnd(), c.caption.trimEnd());
    }

    f.comparer().setSingleCompareReference (f.single (12));
    EXPECT_EQ (f.comparer().getSingleCompRefMidiValue (40), 200);
    EXPECT_EQ (f.comparer().getSingleCompRefMidiValue (-1), -1);
    // The block size is the first index past the end, so together with -1 both borders are
    // covered.
    EXPECT_EQ (f.comparer().getSingleCompRefMidiValue (f.single (12)->getDataBlockSize()), -1);
}
