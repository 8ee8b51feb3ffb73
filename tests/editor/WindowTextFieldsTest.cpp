/*
 * Drives a real editor window with simulated mouse and keyboard input and checks how its text
 * fields behave. Each test builds a fresh fixture that puts the window on screen, acts through its
 * input object, then waits with pumpUntil for effects to show in the program manager, file manager
 * or comparer. The tests cover the life of the inner text editors, read-only info rows, filtering
 * while typing, and dropping a program onto the compare field.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/FieldFocus.h"
#include "editor/WindowFixture.h"
#include "support/WindowInput.h"

#include "controls/InfoRows.h"
#include "controls/TextFieldMark.h"
#include "controls/values/HL_SingleReferenceControl.h"
#include "controls/values/PX_TextEditor.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "support/ComponentLookup.h"

namespace
{
    /** The text editors alive under the component; while one exists the framework polls
        the mouse ten times a second. */
    int textEditorsUnder (juce::Component& c)
    {
        // The component itself counts as well as its descendants, so calling this on the window
        // gives the total for the whole tree.
        int count = dynamic_cast<juce::TextEditor*> (&c) != nullptr ? 1 : 0;

        for (auto* child : c.getChildren())
            count += textEditorsUnder (*child);

        return count;
    }

    struct TextFieldWindow : WindowFixture
    {
        // The base fixture and the input member are both built before this body runs. On
        // destruction the input goes first, while the base fixture still exists.
        TextFieldWindow() { showOnScreen(); }

        /** Clicks a row of the program list: the mouse leaves the fields and the focus goes
            with it. */
        testing::AssertionResult clickRow (int row)
        {
            // The row is scrolled into view first, because its rectangle is taken relative to the
            // list as it is scrolled now; a row out of view would give a point outside the list.
            auto& list = *window().getProgramManagerListBox();
            list.scrollToEnsureRowIsOnscreen (row);
            return input.click (list, list.getRowPosition (row, true).getCentre());
        }

        testing::AssertionResult clickInto (PX_TextEditor& field) { return clickUntilFocused (input, field); }

        WindowInput input;
    };
}

TEST (WindowTextFields, AnIdleWindowHoldsNoTextEditorAndAFieldLetsItsGoAfterEditing)
{
    TextFieldWindow f;
    EXPECT_EQ (textEditorsUnder (f.window()), 0) << "an untouched window";

    auto& search = f.window().getSearchField();
    ASSERT_TRUE (f.clickInto (search));
    // Exactly one: the count was zero before the click, so this editor came with the focus.
    EXPECT_EQ (textEditorsUnder (search), 1) << "the field edits with a real editor";
    ASSERT_TRUE (f.input.type ("Pa"));

    ASSERT_TRUE (f.clickRow (3));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return textEditorsUnder (f.window()) == 0; }))
        << "editing over, the editor is gone";
    // Passing true also counts a focused child, so focus left in an inner editor would be noticed
    // too.
    EXPECT_FALSE (search.hasKeyboardFocus (true));
    EXPECT_EQ (search.getText(), "Pa") << "the text stays in the field";
}

// The rows of the info area show texts the user cannot type into.
TEST (WindowTextFields, AnInfoRowTakesNoTyping)
{
    TextFieldWindow f;
    auto& row = *infoRows (f.window().getProgramField())[0];
    const auto shown = row.getText();
    // With no text to begin with, the comparison at the end could not show that existing text
    // survives the typing.
    ASSERT_TRUE (shown.isNotEmpty());

    ASSERT_TRUE (f.input.click (row));
    const auto editors = componentLookup::findAll<juce::TextEditor> (row);
    ASSERT_EQ (editors.size(), 1u) << "the press makes the row's editor";
    EXPECT_TRUE (editors.front()->isReadOnly());
    ASSERT_TRUE (f.input.type ("xy"));
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed while
    // before the text is read again.
    ProcessorHarness::pump (10);
    EXPECT_EQ (row.getText(), shown);
}

TEST (WindowTextFields, TheSearchFieldsFilterWithEveryKeyTyped)
{
    TextFieldWindow f;
    auto& singles = f.ifc().getSingleProgramManager();
    auto& programSearch = f.window().getSearchField();

    ASSERT_TRUE (f.clickInto (programSearch));
    for (auto typed : { "P", "Pa", "Pad" })
    {
        SCOPED_TRACE (typed);
        // Only the newest character is typed, since the field keeps the earlier ones: "P", then
        // "a", then "d" build up "Pad".
        ASSERT_TRUE (f.input.type (juce::String (typed).getLastCharacters (1)));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return singles.getItemTextToSearch() == typed; }))
            << singles.getItemTextToSearch();
    }
    EXPECT_EQ (programSearch.getText(), "Pad");

    // Escape clears the search and hands the focus back to the window.
    ASSERT_TRUE (f.input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return singles.getItemTextToSearch().isEmpty(); }));
    EXPECT_TRUE (programSearch.isEmpty());
    EXPECT_FALSE (programSearch.hasKeyboardFocus (true));

    auto* panel = f.window().getFileManagerComponent();
    ASSERT_NE (panel, nullptr);
    auto& fileSearch = componentLookup::named<PX_TextEditor> (*panel, "txtSearch");
    ASSERT_TRUE (fileSearch.isShowing());
    ASSERT_TRUE (f.clickInto (fileSearch));
    for (auto typed : { "y", "ya" })
    {
        SCOPED_TRACE (typed);
        ASSERT_TRUE (f.input.type (juce::String (typed).getLastCharacters (1)));
        // The file search turns the text into a wildcard mask: "y" gives "*y", then "ya" gives
        // "*ya".
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.manager().getFileNameMask() == "*" + juce::String (typed); }))
            << f.manager().getFileNameMask();
    }
    EXPECT_TRUE (componentLookup::named<PX_ShapeButton> (*panel, "btnClearSearch").isEnabled());
}

TEST (WindowTextFields, ARowDraggedOntoTheCompareFieldMarksItAndLands)
{
    TextFieldWindow f;
    auto& comparer = f.ifc().getProgramComparer();
    // The compared program is Single 3 and the dragged one Single 7, so the final check cannot be
    // met by the program already set.
    comparer.setProgramToCompare (&f.ifc().getSingleProgram (3));
    auto& list = *f.window().getProgramManagerListBox();
    auto& field = *infoRows (f.window().getCompareField())[0];
    // The window's theme draws the mark in the colours of the text around it; in colours of
    // its own the picture shows where the row marks itself.
    f.window().getCompareField().setHighlightedColour (juce::Colours::red, juce::Colours::white);
    // This also scrolls row 7 into view, which the drag below relies on when it takes the row's
    // position.
    ASSERT_TRUE (f.clickRow (7));

    bool markedOnArrival = false;
    constexpr int steps = 8;
    ASSERT_TRUE (f.input.drag (list, list.getRowPosition (7, true).getCentre(), field, field.getLocalBounds().getCentre(), {}, steps,
                               [&] (int step) {
                                   // The mark is sampled at the last step, 8 of 8, inside the
                                   // drag, because it is gone again after the drop. If that step
                                   // is never reported, the flag stays false and the test fails.
                                   if (step == steps)
                                       markedOnArrival = showsMark (field, true);
                               }));
    EXPECT_TRUE (markedOnArrival) << "the row marks itself as the place of the drop";
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return comparer.getCompareRefProgram() == &f.ifc().getSingleProgram (7); }));
    EXPECT_TRUE (showsMark (field, false)) << "the mark goes with the drop";
}
