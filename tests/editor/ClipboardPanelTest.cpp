// The Clipboard panel: layout, the category buttons with their menus and filters over the
// clipboard's groups, and a gallery picture of the panel in two themes.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "catalogue/PX_HLControls.h"
#include "controls/MenuRowMark.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/WindowPictures.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_ClipboardComponent.h"
#include "editor/window/PX_BackgroundComposer.h"
#include "librarian/clipboard/ClipboardGroups.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/clipboard/PX_ClipboardObjectContainer.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

namespace
{
    // A harness and a Clipboard panel over that harness's own clipboard. The panel starts off the
    // desktop, which is enough for layout, filter and picture checks; a test that clicks calls
    // showOnScreen first, because WindowInput needs a panel that is showing.
    struct ClipboardPanelFixture
    {
        ClipboardPanelFixture()
        {
            // The synthesizer type decides which categories the menus offer: all 22 under type 3,
            // fewer under type 0. It is set before the panel exists, so every test starts from the
            // full list.
            harness.processor().getSettings().setSynthType (3, false);
            panel = std::make_unique<PX_ClipboardComponent> (harness.processor(), harness.manager(), harness.processor().getDialogHandler(),
                                                             harness.manager().getHLLookAndFeel());
            panel->setBounds (0, 0, 280, 540);
        }

        PX_ClipboardManager& clipboard() { return harness.processor().getClipboardManager(); }
        HL_LookAndFeel& lf() { return harness.manager().getHLLookAndFeel(); }

        /** Adds a group of Singles named name0, name1... with those first categories. */
        void addGroup (const juce::String& name, std::vector<int> categories)
        {
            // A fatal assertion in a void helper ends only the helper: the failure is recorded,
            // but the calling test runs on without the group.
            ASSERT_TRUE (clipboard().addToClipboard (clipboardGroups::singleGroup (name, categories)));
        }

        /** The hidden flag of every row, header rows marked "#". */
        juce::String hiddenPattern()
        {
            juce::String s;
            for (int row = 0; row < clipboard().getNumRows(); ++row)
            {
                // The call has to be given places for c, o and open; only its return value,
                // whether the row is a header, is used here.
                int c = 0, o = 0;
                bool open = false;
                const bool header = clipboard().isRowTheContainer (row, c, o, open);
                // One token per row, in list order: a hidden header followed by a hidden program
                // and a shown header reads "#h h #s".
                s << (header ? "#" : "") << (clipboard().isRowHidden (row) ? "h" : "s") << " ";
            }
            return s.trimEnd();
        }

        /** Item ids of a category menu, in order. */
        static std::vector<int> itemIds (const juce::PopupMenu& menu)
        {
            // The iterator does not descend into submenus by default, so these are the ids of the
            // top level only.
            std::vector<int> ids;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                ids.push_back (it.getItem().itemID);
            return ids;
        }

        // The row component drawn for an item id. Null means either that no item has the id or
        // that its custom component is of another type. The menu's item holds the component, so
        // the pointer must not be used after the menu is gone.
        static PX_MenuItemComp* rowOf (const juce::PopupMenu& menu, int itemId)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (it.getItem().itemID == itemId)
                    return dynamic_cast<PX_MenuItemComp*> (it.getItem().customComponent.get());
            return nullptr;
        }

        /** The panel on the screen as a window of its own, where the mouse reaches it. */
        void showOnScreen()
        {
            panel->addToDesktop (0);
            panel->setVisible (true);
            // The peer appears with addToDesktop, but clicks are only worth sending once the panel
            // also reports itself as showing, hence the wait on both.
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([this] { return panel->isShowing() && panel->getPeer() != nullptr; }));
        }

        /** The category chosen by its name from the menu a right click on the button opens. */
        testing::AssertionResult chooseCategory (PX_ShapeButton& button, const juce::String& name)
        {
            // A click that fails is returned with its own message, so the calling test reports the
            // step that went wrong instead of a missing menu.
            if (auto clicked = input.rightClick (button); ! clicked)
                return clicked;

            return input.chooseFromMenu ({ name });
        }

        // Declared first and so destroyed last: the panel is built from this harness's processor
        // and manager and has to go before them.
        ProcessorHarness harness;
        std::unique_ptr<PX_ClipboardComponent> panel;
        WindowInput input;
    };
}

TEST (ClipboardPanel, BuildsItsListAndButtonsAndLaysThemOut)
{
    ClipboardPanelFixture f;
    auto& list = f.panel->getListBox();

    EXPECT_EQ (f.panel->getName(), "ClipboardManagerComponent");
    EXPECT_TRUE (f.panel->isOpaque());
    EXPECT_EQ (list.getName(), "ClipboardManager");
    EXPECT_EQ (list.getModel(), &f.clipboard());
    // The list starts 30 pixels down and keeps 4 free below: 540 - 30 - 4 = 506. Across, 280 less
    // 2 on the left and 4 on the right gives 274.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (2, 30, 274, 506));
    EXPECT_EQ (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat1").getBounds(), juce::Rectangle<int> (3, 3, 135, 20));
    EXPECT_EQ (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat2").getBounds(), juce::Rectangle<int> (138, 3, 135, 20));
    EXPECT_EQ (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat1").getName(), "btnProgramCat1");
    EXPECT_EQ (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat1").getButtonText(), "Cat1:Off");
    EXPECT_EQ (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat2").getButtonText(), "Cat2:Off");
    EXPECT_EQ (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat1").rememberedCategory, 0);

    // A panel shorter than the list's offset gives the list no negative height.
    f.panel->setSize (280, 20);
    // Plain subtraction would give 20 - 30 - 4 = -14 here.
    EXPECT_EQ (list.getHeight(), 0);
}

TEST (ClipboardPanel, TheListFollowsTheClipboard)
{
    ClipboardPanelFixture f;
    f.addGroup ("Pads", { 1, 2 });
    ProcessorHarness::pump (80);
    // One header row and two programs. The list's model is the clipboard itself, so this counts
    // the clipboard's rows.
    EXPECT_EQ (f.panel->getListBox().getModel()->getNumRows(), 3);

    // The panel unregisters its list when it goes; the clipboard keeps working.
    f.panel.reset();
    f.addGroup ("Leads", { 3 });
    // Gives any queued notice its turn while the panel is gone; a list that was still registered
    // would be called after its deletion.
    ProcessorHarness::pump (80);
    // The 3 rows of Pads, plus a header and one program for Leads.
    EXPECT_EQ (f.clipboard().getNumRows(), 5);
}

// Drives the filter through real clicks and follows three things that can differ: the button's
// toggle state, the category it remembers for the next switch-on, and the category and on/off flag
// the clipboard holds. The steps build on each other, so their order matters.
TEST (ClipboardPanel, ChoosingACategoryFiltersTheProgramsAndAClickTogglesTheFilter)
{
    ClipboardPanelFixture f;
    f.showOnScreen();
    f.addGroup ("Mixed", { 2, 3, 2 });    // rows: header, 3 programs
    f.addGroup ("Other", { 5 });          // newest first: header, 1 program, then Mixed
    auto& cat1 = componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat1");
    const auto& categories = f.harness.processor().getControls().getValueNameList (0);

    // The third listed category (index 2), chosen on the screen.
    ASSERT_TRUE (f.chooseCategory (cat1, categories[2].text));
    EXPECT_EQ (cat1.getButtonText(), "Cat1:" + categories[2].text);
    EXPECT_TRUE (cat1.getToggleState());
    // The clipboard holds the zero-based index into the category list, while menu ids count from
    // 1: index 2 is item 3.
    EXPECT_EQ (f.clipboard().getCategory1(), 2);
    EXPECT_TRUE (f.clipboard().isCategory1On());
    // Other comes first; its only program has category 5, so it is hidden and its header with it.
    // In Mixed the programs 2, 3, 2 give shown, hidden, shown, and the header stays.
    EXPECT_EQ (f.hiddenPattern(), "#h h #s s h s");

    // A left click switches the filter off and leaves the caption; another switches it on again.
    ASSERT_TRUE (f.input.click (cat1));
    EXPECT_FALSE (cat1.getToggleState());
    EXPECT_FALSE (f.clipboard().isCategory1On());
    EXPECT_EQ (cat1.getButtonText(), "Cat1:" + categories[2].text);
    ASSERT_TRUE (f.input.click (cat1));
    EXPECT_TRUE (f.clipboard().isCategory1On());
    EXPECT_EQ (f.clipboard().getCategory1(), 2);

    // Closing the menu without a choice changes nothing now, but the next click that turns
    // the button on sets the filter off.
    ASSERT_TRUE (f.input.rightClick (cat1));
    ASSERT_TRUE (WindowInput::waitForMenu());
    ASSERT_TRUE (f.input.dismissMenu());
    // Lets the closed menu's result reach the panel before the remembered category is read.
    ProcessorHarness::pump (0);
    EXPECT_EQ (cat1.rememberedCategory, -1);
    EXPECT_TRUE (cat1.getToggleState());
    EXPECT_EQ (f.clipboard().getCategory1(), 2);
    // The button is on, so this click turns it off and the next one turns it on. Only the second
    // applies the remembered -1, which leaves the button lit with no filter behind it.
    ASSERT_TRUE (f.input.click (cat1));
    ASSERT_TRUE (f.input.click (cat1));
    EXPECT_TRUE (cat1.getToggleState());
    EXPECT_FALSE (f.clipboard().isCategory1On());

    // The second button drives the second filter only.
    ASSERT_TRUE (f.chooseCategory (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat2"), categories[5].text));
    EXPECT_EQ (f.clipboard().getCategory2(), 5);
    EXPECT_EQ (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat2").getButtonText(), "Cat2:" + categories[5].text);
    EXPECT_FALSE (f.clipboard().isCategory1On());

    // An id outside the menu's rows changes and remembers nothing (the handler alone: no
    // menu offers it).
    f.panel->categoryMenuItemChosen (cat1, 999);
    EXPECT_EQ (cat1.rememberedCategory, -1);
    EXPECT_EQ (cat1.getButtonText(), "Cat1:" + categories[2].text);
}

TEST (ClipboardPanel, TheMenuOffersTheGenerationsCategoriesAndMarksTheCurrentFilter)
{
    ClipboardPanelFixture f;
    const auto& categories = f.harness.processor().getControls().getValueNameList (0);
    // The id checks below count on exactly 22 categories, so the test stops here if the list has
    // another size.
    ASSERT_EQ (categories.size(), 22);
    auto& cat1 = componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat1");

    auto all = f.panel->createCategoryMenu (cat1);
    EXPECT_EQ (f.itemIds (all).size(), 22u);
    for (int id = 1; id <= 22; ++id)
        ASSERT_NE (f.rowOf (all, id), nullptr) << id;
    // Item 1 is the telling one: a fresh button remembers category 0, which is item 1, and it
    // would be marked if the filter's off state were ignored.
    EXPECT_FALSE (marked (*f.rowOf (all, 1))) << "no row marked while the filter is off";

    f.harness.processor().getSettings().setSynthType (0, false);
    auto fewer = f.panel->createCategoryMenu (cat1);
    std::vector<int> expected;
    // Ids keep their place in the full list: if index 4 is not offered, id 5 is missing and the
    // next item is still 6. A chosen id therefore means the same category under any synthesizer
    // type.
    for (int i = 0; i < categories.size(); ++i)
        if (categories[i].minSynthType <= 0)
            expected.push_back (i + 1);
    EXPECT_EQ (f.itemIds (fewer), expected);
    // Without a category that type 0 lacks, the comparison above would pass even if nothing were
    // left out.
    EXPECT_LT (expected.size(), 22u);

    f.showOnScreen();
    // The type is still 0 here, so the category at index 3 has to be among those offered to it.
    ASSERT_TRUE (f.chooseCategory (cat1, categories[3].text));
    auto withMark = f.panel->createCategoryMenu (cat1);
    EXPECT_TRUE (marked (*f.rowOf (withMark, 4)));
    EXPECT_FALSE (marked (*f.rowOf (withMark, 3)));
    // The other button's menu marks its own filter, which is off. The temporary menu lives to the
    // end of this statement, long enough for the row pointer taken from it.
    EXPECT_FALSE (marked (*f.rowOf (f.panel->createCategoryMenu (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat2")), 4)));
}

TEST (ClipboardPanel, OnlyARightOrCtrlPressOnAnEnabledButtonOpensTheMenu)
{
    // Notes which button a menu was asked for instead of opening one, so the panel's decision on a
    // press can be checked without a window.
    struct RecordingPanel : PX_ClipboardComponent
    {
        using PX_ClipboardComponent::PX_ClipboardComponent;
        void showCategoryMenu (PX_ShapeButton& button) override { opened.push_back (&button); }
        std::vector<PX_ShapeButton*> opened;
    };

    ProcessorHarness harness;
    RecordingPanel panel (harness.processor(), harness.manager(), harness.processor().getDialogHandler(), harness.manager().getHLLookAndFeel());
    panel.setBounds (0, 0, 280, 540);
    auto& cat1 = componentLookup::named<PX_ShapeButton> (panel, "btnProgramCat1");
    auto& cat2 = componentLookup::named<PX_ShapeButton> (panel, "btnProgramCat2");

    // Builds a press by hand and names the target as both event component and originator, since
    // the panel is called directly and can tell what was pressed only from the event.
    auto press = [] (juce::Component& target, juce::ModifierKeys mods) {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, { 5.0f, 5.0f }, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now,
                                 { 5.0f, 5.0f }, now, 1, false);
    };

    panel.mouseDown (press (cat1, juce::ModifierKeys::leftButtonModifier));
    panel.mouseDown (press (panel.getListBox(), juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (panel.opened.empty());

    cat1.setEnabled (false);
    // Calling mouseDown directly goes past any filtering of disabled components on the way, so the
    // panel's own check is what is tested.
    panel.mouseDown (press (cat1, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (panel.opened.empty());

    cat1.setEnabled (true);
    panel.mouseDown (press (cat1, juce::ModifierKeys::rightButtonModifier));
    panel.mouseDown (press (cat2, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)));
    // One entry per accepted press, in order; the refused ones left none.
    EXPECT_EQ (panel.opened, (std::vector<PX_ShapeButton*> { &cat1, &cat2 }));
}

TEST (ClipboardPanel, GalleryWithGroupsAndAFilterInTwoThemes)
{
    ClipboardPanelFixture f;
    f.addGroup ("Basses", { 1, 1, 4 });
    f.addGroup ("Pads", { 4, 7 });
    auto& lf = f.lf();

    for (int theme : { 0, 7 })
    {
        lf.setColourTheme (theme);
        const auto background = windowPictures::backgroundForSize (lf, 0);
        // The cut has the panel's own size, 280 by 540, with its corner at (912, 176) of the
        // window's background.
        f.panel->setImage (background.getClippedImage ({ 912, 176, 280, 540 }));
        f.panel->getListBox().setLookAndFeel (&lf);
        f.panel->getListBox().updateContent();

        EXPECT_EQ (f.panel->getListBox().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), lf.findColour (5));
        EXPECT_EQ (f.panel->getListBox().findColour (juce::ListBox::backgroundColourId), juce::Colours::transparentWhite);

        const auto picture = f.panel->createComponentSnapshot (f.panel->getLocalBounds());
        auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery").getChildFile ("clipboard_panel_theme" + juce::String (theme) + ".png");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // FileOutputStream writes on at the end of an existing file, so a picture from an earlier
        // run has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (picture, out);

        // The buttons sit on their own piece of the panel's picture.
        EXPECT_EQ (picture.getPixelAt (1, 300), background.getPixelAt (913, 476));
        // Item 5 is category index 4. It is chosen after the picture is written, so theme 0 shows
        // all programs and theme 7 shows the filtered list.
        f.panel->categoryMenuItemChosen (componentLookup::named<PX_ShapeButton> (*f.panel, "btnProgramCat1"), 5);
    }

    // The list does not own the look and feel it was given, so it lets go of it before the fixture
    // is taken down.
    f.panel->getListBox().setLookAndFeel (nullptr);
}
