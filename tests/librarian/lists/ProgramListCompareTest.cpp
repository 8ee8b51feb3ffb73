#include "librarian/lists/ProgramListFixture.h"

#include "librarian/operations/PX_ProgramComparer.h"

// Activating a Single or a part makes it the program being compared; while comparing, a
// newly selected row becomes the reference. A Multi is never compared.
TEST (ProgramListCompare, ActivationAndSelectionSetTheComparedPrograms)
{
    ProgramListFixture f;
    auto& comparer = f.ifc().getProgramComparer();

    f.singles().activateRow (3);
    f.singles().updateProgramCompareReference (9);
    EXPECT_FALSE (comparer.isComparing()) << "compare mode is off: selection sets no reference";

    comparer.setSingleCompareReference (&f.ifc().getSingleProgram (7));
    ASSERT_TRUE (comparer.isComparing());

    f.singles().selectedRowsChanged (9);
    EXPECT_EQ (comparer.getCompareRefProgram(), &f.ifc().getSingleProgram (9));

    f.multis().selectedRowsChanged (4);
    EXPECT_EQ (comparer.getCompareRefProgram(), &f.ifc().getSingleProgram (9)) << "the Multi list leaves it";

    f.app().setEditMode (1);
    f.app().activateMultiProgram (2);
    f.parts().activateRow (5);
    f.parts().selectedRowsChanged (6);
    EXPECT_TRUE (comparer.isComparing());
    EXPECT_EQ (comparer.getCompareRefProgram(), &f.ifc().getMultipartProgram (2 * 16 + 6));

    f.parts().activateRow (6);  // editing the reference itself ends compare mode
    EXPECT_FALSE (comparer.isComparing());
}
