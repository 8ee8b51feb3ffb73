// The window built over a headless instance: its children, their places at the three
// window sizes, the accessors and settings it hands on.

#include "editor/EditorFixture.h"

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/display/PX_MidiKeyboardComp.h"
#include "controls/display/PX_Progressbar.h"
#include "controls/display/PX_QuickTipsControl.h"
#include "controls/values/HL_SingleReferenceControl.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_ComponentArray.h"
#include "pages/base/HL_EditPage.h"
#include "support/ComponentLookup.h"

// Checks a freshly opened window from outside: its children's names, captions and states, their
// exact pixel bounds, and the settings that one call on the window passes to its lists and knobs.
// Each case builds its own EditorFixture, because the fixture stores synth type, window size and
// theme in the settings before it opens the window. What a test reads is therefore the result of
// construction and not of a later change. Buttons are looked up by component name and the other
// children mostly through the window's accessors, so renaming a component breaks these tests even
// when the window looks the same.
TEST (EditorLayout, BuildsEveryButtonWithItsCaptionAndTheSingleEditPages)
{
    EditorFixture f;
    auto& w = f.editor();

    EXPECT_EQ (f.harness.processor().getActivePluginEditor(), &w);
    EXPECT_EQ (w.getWidth(), 1200);
    EXPECT_EQ (w.getHeight(), 820);

    // Each pair is the component name, then the caption. The caption can't serve as the key:
    // btnMulti and btnMultiMode both read "Multi".
    const std::pair<const char*, const char*> captions[] {
        { "Preferences", "Preferences" }, { "btnDefineables", "Defineables" }, { "btnMore", "More..." }, { "btnOsc", "Osc's" }, { "btnCtrl", "Control" }, { "btnAssign", "Assign" }, { "btnFilter", "Filter" }, { "btnCommon", "Common" }, { "btnEq", "Equalizer" }, { "btnLfo", "Lfo's" }, { "btnSingleFx", "SingleFx" }, { "btnDelRev", "Del/Rev" }, { "btnMulti", "Multi" }, { "btnSingleMode", "Single" }, { "btnMultiMode", "Multi" }, { "btnMultiSingleMode", "MultiSingle" }, { "btnClipboard", "Clipboard" }, { "btnUndoList", "Undolist" }, { "btnUndo", "Undo" }, { "btnRedo", "Redo" }, { "btnShowSession", "Show Session Files" }, { "btnShowSingle", "Show Single File" }, { "btnShowMulti", "Show Multi Files" }, { "btnShowBlocks", "Show Block Files" }, { "btnShowCollection", "Show Collection Files" }, { "btnShowSysEx", "Show SysEx Files" }, { "btnShowMidi", "Show Midi Files" }, { "btnShowAllKeyZones", "Show All Key Zones" }, { "btnProgramCat1", "Cat1:Off" }, { "btnProgramCat2", "Cat2:Off" }, { "btnGoActive", "Show Active" }, { "btnJump2A", "A" }, { "btnJump2H", "H" }, { "btnClearSearch", "X" }, { "btnAbout", "About" }
    };

    for (const auto& [name, caption] : captions)
        EXPECT_EQ (f.button (name).getButtonText(), juce::String (caption)) << name;

    EXPECT_EQ (f.button ("btnShowSingle").getHelpIndex(), 10);
    EXPECT_EQ (f.button ("btnProgramCat2").getHelpIndex(), 41);
    EXPECT_EQ (w.getSearchField().getHelpIndex(), 42);
    EXPECT_FALSE (f.button ("btnClearSearch").isEnabled());
    // Enabled because the fixture's default synth type is 3; the next test opens the window with
    // type 1 and expects the opposite.
    EXPECT_TRUE (f.button ("btnEq").isEnabled());
    EXPECT_TRUE (f.button ("btnUndo").momentary);
    EXPECT_FALSE (f.button ("btnMore").getClickingTogglesState());
    EXPECT_TRUE (f.button ("btnOsc").getClickingTogglesState());

    for (int key : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 })
    {
        // The cast gives null both for a key without a page and for a component of another type,
        // so the assertion below must come before the page is used.
        auto* page = dynamic_cast<HL_EditPage*> (w.getPageArea().findComponent (key));
        ASSERT_NE (page, nullptr) << key;
        EXPECT_EQ (page->getEditPageId(), key);
        EXPECT_EQ (page->getHelpIndex(), 36);
    }

    EXPECT_NE (w.getProgramManagerListBox(), nullptr);
    EXPECT_NE (w.getPartManagerListBox(), nullptr);
    // The window starts on the Single list. The row height test further down depends on this
    // starting state.
    EXPECT_EQ (w.getProgramManagerListBox()->getModel(), &f.ifc().getSingleProgramManager());
}

TEST (EditorLayout, AGenerationWithoutEqualizerDisablesItsButtonFromTheStart)
{
    // The arguments are window size, theme and synth type, so only the synth type differs from the
    // defaults.
    EditorFixture f (0, 0, 1);
    EXPECT_FALSE (f.button ("btnEq").isEnabled());
}

TEST (EditorLayout, PlacesItsChildrenAtEachWindowSize)
{
    struct Case
    {
        // The heights hang together: the page area starts at 176 and ends 10 above the bottom row,
        // and the program list is 80 shorter than the area. For size 0 that is 726 - 10 - 176 =
        // 540, then 460. Size 2 is as high as size 1 but has no keyboard, so its bottom row sits
        // 66 lower and its area grows from 440 to 506.
        int sizeId, height, bottomRow, areaHeight, listHeight;
        bool keyboard;
        // Only these two widths in the bottom row vary. Preferences starts at 1022, so 56 reaches
        // btnMore at 1078 exactly and 55 leaves one pixel free.
        int prefWidth, aboutWidth;
    };

    for (const auto& c : { Case { 0, 820, 726, 540, 460, true, 56, 55 },
                           Case { 1, 720, 626, 440, 360, true, 56, 55 },
                           Case { 2, 720, 692, 506, 426, false, 55, 56 } })
    {
        SCOPED_TRACE (c.sizeId);
        // Built inside the loop, so each window is closed before the next size opens.
        EditorFixture f (c.sizeId);
        auto& w = f.editor();

        EXPECT_EQ (w.getHeight(), c.height);
        EXPECT_EQ (w.getStatusLine().getBounds(), juce::Rectangle<int> (13, c.bottomRow, 887, 18));
        EXPECT_EQ (f.button ("btnShowAllKeyZones").getBounds(), juce::Rectangle<int> (912, c.bottomRow, 110, 18));
        EXPECT_EQ (f.button ("btnShowAllKeyZones").isVisible(), c.keyboard);
        EXPECT_EQ (f.button ("Preferences").getBounds(), juce::Rectangle<int> (1022, c.bottomRow, c.prefWidth, 18));
        EXPECT_EQ (f.button ("btnMore").getBounds(), juce::Rectangle<int> (1078, c.bottomRow, 56, 18));
        EXPECT_EQ (f.button ("btnAbout").getBounds(), juce::Rectangle<int> (1134, c.bottomRow, c.aboutWidth, 18));
        EXPECT_EQ (w.getPanelArea().getBounds(), juce::Rectangle<int> (912, 176, 280, c.areaHeight));
        EXPECT_EQ (w.getPageArea().getBounds(), juce::Rectangle<int> (290, 176, 616, c.areaHeight));
        EXPECT_EQ (w.getProgramManagerListBox()->getHeight(), c.listHeight);
        auto& keyboard = componentLookup::first<PX_MidiKeyboardComp> (w);
        // The bounds hold even while the keyboard is hidden. At size 2 it would span 650 to 716,
        // across the bottom row at 692, so it must stay invisible there.
        EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (290, c.height - 70, 900, 66));
        EXPECT_EQ (keyboard.isVisible(), c.keyboard);
        EXPECT_EQ (w.getTransposeKnob().isVisible(), c.keyboard);

        if (c.keyboard)
        {
            EXPECT_EQ (w.getTransposeKnob().getPosition(), juce::Point<int> (254, c.height - 63));
        }

        // Sizes that do not change: the top area.
        EXPECT_EQ (f.button ("btnOsc").getBounds(), juce::Rectangle<int> (290, 17, 80, 20));
        EXPECT_EQ (f.button ("btnMulti").getBounds(), juce::Rectangle<int> (450, 77, 80, 20));
        EXPECT_EQ (f.button ("btnMultiSingleMode").getBounds(), juce::Rectangle<int> (450, 97, 80, 41));
        EXPECT_EQ (f.button ("btnShowMidi").getBounds(), juce::Rectangle<int> (1092, 138, 97, 20));
        EXPECT_EQ (f.button ("btnJump2H").getBounds(), juce::Rectangle<int> (263, 226, 20, 20));
        EXPECT_EQ (w.getSearchField().getBounds(), juce::Rectangle<int> (11, 177, 248, 22));
        EXPECT_EQ (w.getQuickTips().getBounds(), juce::Rectangle<int> (855, 31, 234, 124));
        EXPECT_EQ (w.getVolumeKnob().getBounds(), juce::Rectangle<int> (234, 60, 30, 45));
        // Subtracting the screen positions gives the list's x within the window, whichever
        // component is its direct parent.
        EXPECT_EQ (w.getPartManagerListBox()->getScreenBounds().getX() - w.getScreenBounds().getX(), 544);

        // Every page is 540 high and scrolls in the shorter page areas.
        w.getPageArea().makeComponentVisible (3);
        EXPECT_EQ (w.getPageArea().getViewedComponent()->getHeight(), 540);
        // At 540 the page fits exactly and needs no bar; at 506 it is 34 too high and at 440 it is
        // 100 too high.
        EXPECT_EQ (w.getPageArea().getVerticalScrollBar().isVisible(), c.areaHeight < 540);
    }
}

TEST (EditorLayout, FavouritesRowHeightsAndKnobSettings)
{
    EditorFixture f;
    auto& w = f.editor();
    // The expected answer for an entry without a folder and for an index out of range.
    const auto cwd = juce::File::getCurrentWorkingDirectory().getFullPathName();

    EXPECT_EQ (w.getFavouriteFolderPath (3), cwd);      // empty entry
    w.setFavouriteFolderPath (3, "/tmp/holvarin-favourite");
    EXPECT_EQ (w.getFavouriteFolderPath (3), "/tmp/holvarin-favourite");
    EXPECT_EQ (w.getFavouriteFolderPath (10), cwd);     // outside 0 to 9
    EXPECT_EQ (w.getFavouriteFolderPath (-1), cwd);
    w.setFavouriteFolderPath (12, "/nowhere");          // ignored
    EXPECT_EQ (w.getFavouriteFolderPath (12), cwd);

    // The Single setting reaches the program list only while it shows the Single list.
    w.setSingleManagerRowHeight (5);
    EXPECT_EQ (w.getProgramManagerListBox()->getRowHeight(), 20);
    w.setMultiManagerRowHeight (9);
    // Both heights that arrive fit 15 plus the setting: 5 gives 20 and, for the parts below, 2
    // gives 17. A Multi setting of 9 that got through would show as 24.
    EXPECT_EQ (w.getProgramManagerListBox()->getRowHeight(), 20);
    w.setMultipartManagerRowHeight (2);
    EXPECT_EQ (w.getPartManagerListBox()->getRowHeight(), 17);

    w.reverseControlScrolling (true);
    w.setSliderDragStyle (1);
    // Each setting is made once on the window and read back from a different knob, which shows
    // that the window hands it on to its children.
    EXPECT_TRUE (w.getVolumeKnob().isScrollingReversed());
    EXPECT_EQ (w.getTransposeKnob().getMouseDragStyle(), 1);
}
