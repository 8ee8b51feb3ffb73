// The program search and the file browser's search, used through their own right-click
// menu as the user does: the window on the virtual screen, the right click through the
// window's peer, the entry clicked on the menu's own window, and the keys typed right after
// it where the focus is.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/WindowFixture.h"
#include "support/WindowInput.h"

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/values/PX_TextEditor.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "support/ComponentLookup.h"

namespace
{
    struct SearchMenuWindow : WindowFixture
    {
        SearchMenuWindow() { showOnScreen(); }

        testing::AssertionResult clickInto (PX_TextEditor& field)
        {
            if (auto clicked = input.click (field); ! clicked)
                return clicked;

            if (ProcessorHarness::pumpUntil ([&] { return field.hasKeyboardFocus (true); }))
                return testing::AssertionSuccess();
            return testing::AssertionFailure() << "the click left the focus outside the field";
        }

        /** One search field with the clear button beside it and what its text filters. */
        struct Search
        {
            const char* name;
            PX_TextEditor& field;
            PX_ShapeButton& clear;
            std::function<juce::String()> filter;
        };

        std::vector<Search> searches()
        {
            auto* panel = window().getFileManagerComponent();
            auto& singles = ifc().getSingleProgramManager();
            return { { "program search", window().getSearchField(), button ("btnClearSearch"),
                       [&singles] { return singles.getItemTextToSearch(); } },
                     { "file search", componentLookup::named<PX_TextEditor> (*panel, "txtSearch"), componentLookup::named<PX_ShapeButton> (*panel, "btnClearSearch"),
                       [this] { return manager().getFileNameMask().trimCharactersAtStart ("*"); } } };
        }

        WindowInput input;
    };
}

TEST (WindowSearchMenu, TheFieldKeepsTheKeyboardAfterEveryEntryOfItsMenu)
{
    SearchMenuWindow f;

    for (auto& search : f.searches())
    {
        SCOPED_TRACE (search.name);
        ASSERT_TRUE (search.field.isShowing());

        const auto choose = [&] (const char* entry) {
            SCOPED_TRACE (entry);
            EXPECT_TRUE (f.input.rightClick (search.field));
            EXPECT_TRUE (f.input.chooseFromMenu ({ entry }));
        };
        const auto shows = [&] (const juce::String& text) {
            return ProcessorHarness::pumpUntil ([&] { return search.field.getText() == text && search.filter() == text; });
        };

        // A click into the empty field leaves nothing to clear.
        ASSERT_TRUE (f.clickInto (search.field));
        EXPECT_FALSE (search.clear.isEnabled()) << "the clear button of an empty field, clicked into";

        // Cut takes all of it: the field is empty, filters nothing, and its clear button goes
        // off with the text. What the user types next goes into the field.
        ASSERT_TRUE (f.input.type ("Pad"));
        choose ("Select All");
        choose ("Cut");
        EXPECT_TRUE (shows ({})) << search.field.getText() << " / " << search.filter();
        EXPECT_FALSE (search.clear.isEnabled()) << "the clear button of a field emptied by Cut";
        ASSERT_TRUE (f.input.type ("Ba"));
        EXPECT_TRUE (shows ("Ba")) << search.field.getText() << " / " << search.filter();
        EXPECT_TRUE (search.clear.isEnabled());

        // Paste puts back what Cut took, at the caret, and the keys go on after it.
        choose ("Paste");
        EXPECT_TRUE (shows ("BaPad")) << search.field.getText();
        ASSERT_TRUE (f.input.type ("s"));
        EXPECT_TRUE (shows ("BaPads")) << search.field.getText();

        // After Copy the selection stays, and a key typed replaces it.
        choose ("Select All");
        choose ("Copy");
        ASSERT_TRUE (f.input.type ("x"));
        EXPECT_TRUE (shows ("x")) << search.field.getText();

        // Delete empties it as Cut does.
        choose ("Select All");
        choose ("Delete");
        EXPECT_TRUE (shows ({})) << search.field.getText();
        EXPECT_FALSE (search.clear.isEnabled()) << "the clear button of a field emptied by Delete";
        ASSERT_TRUE (f.input.type ("y"));
        EXPECT_TRUE (shows ("y")) << search.field.getText();

        // Escape empties the field for the next round.
        ASSERT_TRUE (f.input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (shows ({}));
    }
}
