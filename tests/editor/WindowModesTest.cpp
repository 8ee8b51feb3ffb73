// The window's edit modes and its page, panel and file-type switching.

#include <gtest/gtest.h>

#include "controls/InfoRows.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/display/PX_MidiKeyboardComp.h"
#include "controls/values/PX_Slider.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_ComponentArray.h"
#include "editor/WindowFixture.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "support/ComponentLookup.h"
#include "support/ShownState.h"
#include "support/TestHelpers.h"

namespace
{
    // The tests hand this whole group to litAmong and compare the answer with a list of one name,
    // so a second button left lit fails just as a missing one does.
    const std::initializer_list<const char*> pageButtonNames { "Preferences", "btnDefineables", "btnMore", "btnOsc", "btnCtrl",
                                                               "btnAssign", "btnFilter", "btnCommon", "btnEq", "btnLfo",
                                                               "btnSingleFx", "btnDelRev", "btnMulti" };
    const std::initializer_list<const char*> modeButtonNames { "btnSingleMode", "btnMultiMode", "btnMultiSingleMode" };
    const std::initializer_list<const char*> fileTypeNames { "btnShowSession", "btnShowSingle", "btnShowMulti", "btnShowBlocks",
                                                             "btnShowCollection", "btnShowSysEx", "btnShowMidi" };

    // Says which program manager the window's program list must have as its model after a step.
    // The part list is judged apart from it, by partsShown.
    enum ListShown
    {
        singles,
        multis
    };

    /** Whether the button shows its notification square, told from its picture. */
    bool notificationShown (PX_ShapeButton& button)
    {
        // The first action draws the button without the square and the second with it. The result
        // is negated because the helper is asked about the first of the two, the state without a
        // square.
        return ! showsState (button, [&] { button.showNotification (false); }, [&] { button.showNotification (true); });
    }

    /** Whether the window's keyboard shows more than the active part's zone: its picture is
        the one it paints with every part's zone, not the one with the active zone alone. */
    bool keyboardShowsAllZones (WindowFixture& f)
    {
        auto& keyboard = componentLookup::first<PX_MidiKeyboardComp> (f.window());
        return testHelpers::paintsFlagOn (keyboard, [&keyboard] (bool all) { keyboard.setShowAllKeyZones (all); });
    }
}

TEST (WindowModes, ModeAndPageButtonsShowTheirPageLightOneButtonAndPickTheLists)
{
    WindowFixture f;
    // A Multi-mode page stored while the Single's Delay/Reverb was up must not come back
    // as that page in the Multi modes.
    f.manager().setActiveEditPage (1, 8);

    // One click and what the window must show after it. The steps share one window, so each row
    // starts from the state the row before it left, and moving a row changes what the later ones
    // mean.
    struct Step
    {
        const char* click;
        int page;
        const char* litPage;
        const char* litMode;
        ListShown list;
        bool partsShown;
    };

    // The two Multi modes share one remembered page, while Single mode has its own. Filter (3)
    // chosen in Multi mode is still up after btnMultiSingleMode. Delay/Reverb (9) chosen there is
    // what btnMultiMode shows in the last row, neither the 3 last seen in that mode nor the 6 just
    // shown in Single mode. The same btnDelRev stands for page 8 in Single mode and 9 in the Multi
    // modes.
    const Step steps[] {
        // clang-format off
        { "btnOsc",             0, "btnOsc",      "btnSingleMode",      singles, false },
        { "btnDelRev",          8, "btnDelRev",   "btnSingleMode",      singles, false },
        { "btnMultiMode",       9, "btnDelRev",   "btnMultiMode",       multis,  true },
        { "btnFilter",          3, "btnFilter",   "btnMultiMode",       multis,  true },
        { "btnMultiSingleMode", 3, "btnFilter",   "btnMultiSingleMode", singles, true },
        { "btnDelRev",          9, "btnDelRev",   "btnMultiSingleMode", singles, true },
        { "btnSingleMode",      8, "btnDelRev",   "btnSingleMode",      singles, false },
        { "btnMulti",           8, "btnDelRev",   "btnSingleMode",      singles, false },   // no Multi page in Single mode
        { "btnLfo",             6, "btnLfo",      "btnSingleMode",      singles, false },
        { "btnMultiMode",       9, "btnDelRev",   "btnMultiMode",       multis,  true },
        // clang-format on
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String ("click ") + s.click);
        f.click (s.click);
        EXPECT_EQ (f.shownPage(), s.page);
        EXPECT_EQ (f.litAmong (pageButtonNames), juce::StringArray (s.litPage));
        EXPECT_EQ (f.litAmong (modeButtonNames), juce::StringArray (s.litMode));

        auto* list = f.window().getProgramManagerListBox();
        ASSERT_NE (list, nullptr);
        // The two managers are different classes, so both branches are cast to the list's model
        // type. The conditional then has one type, and the comparison is between model pointers.
        EXPECT_EQ (list->getModel(), s.list == multis ? (juce::ListBoxModel*) &f.ifc().getMultiProgramManager()
                                                      : (juce::ListBoxModel*) &f.ifc().getSingleProgramManager());
        // In Single mode the part list is expected to have no model at all, rather than a model
        // without rows.
        EXPECT_EQ (f.window().getPartManagerListBox()->getModel(),
                   s.partsShown ? (juce::ListBoxModel*) &f.ifc().getMultipartManager() : nullptr);
        // The page is read back under the mode the click left active. For btnMulti in Single mode
        // this also shows that the refused page was not stored: the entry is still 8.
        EXPECT_EQ (f.manager().getActiveEditPage (f.manager().getEditMode()), s.page) << "the stored page is the shown one";
    }

    // A hot key switches a page button on with notification even while it is disabled.
    f.click ("btnSingleMode");
    // The steps ended in Multi mode, so btnSingleMode first brings back the Single's own last
    // page, 6. Switching btnMulti on must then change neither the page nor the light, and btnMulti
    // itself must not stay lit beside btnLfo.
    f.button ("btnMulti").setToggleState (true, juce::sendNotification);
    EXPECT_EQ (f.shownPage(), 6);
    EXPECT_EQ (f.litAmong (pageButtonNames), juce::StringArray ("btnLfo"));
}

// Pages 8 and 9 replace each other when the mode changes sides, and a page with no counterpart
// falls back to 0. A page the mode does have, such as 7 in mode 0 or 5 in mode 2, comes back
// unchanged.
TEST (WindowModes, APageTheModeLacksIsReplacedByItsCounterpart)
{
    struct Case
    {
        int mode;
        int stored;
        int shown;
    };
    const Case cases[] {
        { 0, 9, 8 },
        { 0, 10, 0 },
        { 0, 11, 0 },
        { 0, 42, 0 },
        { 0, 7, 7 },
        { 1, 8, 9 },
        { 1, 42, 0 },
        { 2, 8, 9 },
        { 2, 5, 5 },
    };

    // One window for every case: each starts from another mode and switches into its own.
    WindowFixture f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode) + " stored page " + juce::String (c.stored));
        // The window leaves the mode first, so that entering it again is a real switch that has to
        // read the stored page. The page is stored between the two switches. For { 2, 8, 9 } the
        // window goes to mode 0, 8 is stored for mode 2, and entering mode 2 must show 9.
        f.window().setEditMode (c.mode == 0 ? 1 : 0);
        f.manager().setActiveEditPage (c.mode, c.stored);
        f.window().setEditMode (c.mode);
        EXPECT_EQ (f.shownPage(), c.shown);
        // The replacement has to be written back as well as shown: after { 0, 42, 0 } the stored
        // page is 0 and the 42 is gone.
        EXPECT_EQ (f.manager().getActiveEditPage (c.mode), c.shown);

        // A page without a select button gives null here, and then no page button at all may be
        // lit.
        auto* lit = f.window().getEditPageSelectButton (c.shown);
        EXPECT_EQ (f.litAmong (pageButtonNames), lit != nullptr ? juce::StringArray (lit->getName()) : juce::StringArray());
    }
}

TEST (WindowModes, EachModeEnablesItsButtonsAndKeepsTheKeyZoneChoice)
{
    WindowFixture f;
    f.manager().setShowAllKeyZones (true);

    struct Case
    {
        int mode;
        bool banks, multiPage, categories, keyZones, goActive;
    };
    // Modes 0 and 1 come round a second time after mode 2, so every button is seen both going off
    // and coming back on, not just in its state after opening.
    const Case cases[] {
        // clang-format off
        { 0, true,  false, true,  false, true },
        { 1, false, true,  false, true,  true },
        { 2, true,  true,  true,  true,  false },
        { 0, true,  false, true,  false, true },
        { 1, false, true,  false, true,  true },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode));
        f.window().setEditMode (c.mode);
        EXPECT_EQ (f.button ("btnJump2A").isEnabled(), c.banks);
        EXPECT_EQ (f.button ("btnJump2H").isEnabled(), c.banks);
        EXPECT_EQ (f.button ("btnMulti").isEnabled(), c.multiPage);
        EXPECT_EQ (f.button ("btnProgramCat1").isEnabled(), c.categories);
        EXPECT_EQ (f.button ("btnProgramCat2").isEnabled(), c.categories);
        EXPECT_EQ (f.button ("btnShowAllKeyZones").isEnabled(), c.keyZones);
        EXPECT_EQ (f.button ("btnGoActive").isEnabled(), c.goActive);

        // Single mode hides the zones but keeps the choice for the next Multi mode.
        EXPECT_EQ (f.button ("btnShowAllKeyZones").getToggleState(), c.keyZones);
        // One column serves for enabled, lit and painted because the stored choice stays true
        // throughout the loop. In mode 0 the button is off and the keyboard shows the active zone
        // alone, although the manager still answers true.
        EXPECT_EQ (keyboardShowsAllZones (f), c.keyZones);
        EXPECT_TRUE (f.manager().getShowAllKeyZones());
    }

    // The key-zone button itself stores the choice and sets the keyboard.
    f.click ("btnShowAllKeyZones");
    // The last case left the window in mode 1, where the button is enabled and lit, so this click
    // turns the choice off.
    EXPECT_FALSE (f.manager().getShowAllKeyZones());
    EXPECT_FALSE (keyboardShowsAllZones (f));
}

TEST (WindowModes, PanelAndFileTypeButtonsSwitchPanelsAndTheListedType)
{
    WindowFixture f;
    f.click ("btnShowSingle");
    EXPECT_EQ (f.manager().getActiveFileFilterId(), 7);
    EXPECT_EQ (f.litAmong (fileTypeNames), juce::StringArray ("btnShowSingle"));

    f.click ("btnClipboard");
    EXPECT_TRUE (f.litAmong (fileTypeNames).isEmpty()) << "no file type is lit while the Clipboard is shown";
    f.click ("btnUndoList");
    // The Clipboard and the Undo list take each other's place: opening the second switches the
    // first one's button off, and the file types stay dark for both.
    EXPECT_FALSE (f.button ("btnClipboard").getToggleState());
    EXPECT_TRUE (f.litAmong (fileTypeNames).isEmpty());

    f.click ("btnShowMidi");   // a file type brings the browser back
    EXPECT_FALSE (f.button ("btnUndoList").getToggleState());
    EXPECT_EQ (f.manager().getActiveFileFilterId(), 16);
    EXPECT_EQ (f.litAmong (fileTypeNames), juce::StringArray ("btnShowMidi"));

    f.click ("btnLfo");
    f.click ("btnShowBlocks");   // the blocks of the shown page
    // The filter id is not the page's own number. The Lfo page is 6 and its blocks are type 2;
    // further down the Eq page, number 5, gives type 14.
    EXPECT_EQ (f.manager().getActiveFileFilterId(), 2);

    f.click ("btnUndoList");
    f.click ("btnUndoList");   // off again: the browser is back with its type lit
    // The type chosen before the panel opened is remembered, so btnShowBlocks lights again and not
    // the earlier btnShowMidi.
    EXPECT_EQ (f.litAmong (fileTypeNames), juce::StringArray ("btnShowBlocks"));

    // With the browser linked to the pages, a page brings its block type and the browser.
    f.ifc().getSettings().setFileBrowserLinked (true);
    // The Clipboard is opened first so that the one click on btnEq has two things to show: it
    // changes the listed type and also closes the panel over the browser.
    f.click ("btnClipboard");
    f.click ("btnEq");
    EXPECT_EQ (f.manager().getActiveFileFilterId(), 14);
    EXPECT_FALSE (f.button ("btnClipboard").getToggleState());
    EXPECT_EQ (f.litAmong (fileTypeNames), juce::StringArray ("btnShowBlocks"));

    f.window().turnOffClipboardAndUndoList();
    EXPECT_FALSE (f.button ("btnClipboard").getToggleState());
    EXPECT_FALSE (f.button ("btnUndoList").getToggleState());
}

// The mode is set on the manager and the page is passed in directly, so each row depends on that
// pair of numbers alone and not on which page the window happens to show.
TEST (WindowModes, BlockCopyIconsFollowThePageAndMode)
{
    WindowFixture f;
    auto& singles = f.ifc().getSingleProgramManager();
    auto& multis = f.ifc().getMultiProgramManager();
    auto& parts = f.ifc().getMultipartManager();

    struct Case
    {
        int mode;
        int page;
        bool singlesShown, multisShown, partsShown;
    };
    // In mode 2 an ordinary page such as 3 offers icons on both the Singles and the parts, while
    // pages 9 and 10 offer them on the Multis alone. In mode 1 those two pages offer none.
    const Case cases[] {
        { 0, 0, true, false, false },
        { 0, 12, false, false, false },
        { 0, 13, false, false, false },
        { 1, 0, false, false, true },
        { 1, 9, false, false, false },
        { 1, 10, false, false, false },
        { 2, 9, false, true, false },
        { 2, 10, false, true, false },
        { 2, 3, true, false, true },
        { 2, 12, false, false, false },
    };

    // Starts the Multis from a known state: the rows before { 2, 9 } expect their icons to be off.
    multis.setBlockLoadButtonsVisibility (false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode) + " page " + juce::String (c.page));
        f.manager().setEditMode (c.mode);
        f.window().setPartLoadButtonVisibility (c.page);
        EXPECT_EQ (singles.getBlockLoadButtonsVisibility(), c.singlesShown);
        EXPECT_EQ (multis.getBlockLoadButtonsVisibility(), c.multisShown);
        EXPECT_EQ (parts.getBlockLoadButtonsVisibility(), c.partsShown);
    }
}

// The same number goes to two separate lookups, one for pages and one for file types, and means
// something different in each. 8 is the Delay/Reverb page but the Multi file type, and 15 is a
// file type only. Numbers unknown to a lookup, -1 among them, must give null.
TEST (WindowModes, ButtonsOfPagesAndFileTypes)
{
    WindowFixture f;
    struct Case
    {
        int id;
        const char* page;
        const char* fileType;
    };
    const Case cases[] {
        { 0, "btnOsc", "btnShowBlocks" },
        { 5, "btnEq", "btnShowBlocks" },
        { 7, "btnSingleFx", "btnShowSingle" },
        { 8, "btnDelRev", "btnShowMulti" },
        { 9, "btnDelRev", "btnShowSession" },
        { 10, "btnMulti", "btnShowBlocks" },
        { 11, nullptr, nullptr },
        { 12, "Preferences", "btnShowSysEx" },
        { 13, "btnDefineables", "btnShowBlocks" },
        { 15, nullptr, "btnShowCollection" },
        { 16, nullptr, "btnShowMidi" },
        { 17, nullptr, nullptr },
        { -1, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* page = f.window().getEditPageSelectButton (c.id);
        // A juce::String made from a null pointer is empty, so a missing button and a nullptr in
        // the table compare as equal, and no separate null case is needed.
        EXPECT_EQ (page != nullptr ? page->getName() : juce::String(), juce::String (c.page));
        auto* fileType = f.window().getFileFilterButton (c.id);
        EXPECT_EQ (fileType != nullptr ? fileType->getName() : juce::String(), juce::String (c.fileType));
    }
}

TEST (WindowModes, EndingCompareClearsEveryPageMark)
{
    WindowFixture f;
    f.window().setEditPageButtonNotification (true, 3);
    f.window().setEditPageButtonNotification (true, 8);
    EXPECT_TRUE (notificationShown (f.button ("btnFilter")));
    // The window's callback is called directly with the comparer as its source, so the result is
    // there at once without running the message loop. No compare was started here, which makes
    // this the notice of one that is over.
    f.window().changeListenerCallback (&f.ifc().getProgramComparer());
    EXPECT_FALSE (notificationShown (f.button ("btnFilter")));
    EXPECT_FALSE (notificationShown (f.button ("btnDelRev")));
}

TEST (WindowModes, TheValueQueueNoticeShowsTempoTransposeAndTheFilterCaption)
{
    WindowFixture f;
    struct Case
    {
        int stored;
        double shown;
    };

    // The stored value has its centre at 64 and the knob counts in octaves of 12: 52 gives (52 -
    // 64) / 12 = -1, and 88 gives (88 - 64) / 12 = 2.
    for (auto c : { Case { 52, -1.0 }, Case { 64, 0.0 }, Case { 88, 2.0 }, Case { 40, -2.0 } })
    {
        f.manager().setKeyboardTranspose (c.stored);
        // The queue's thread stores the value again when it sends it on; wait for that, or
        // an earlier case's store can land after this one's.
        f.settle();
        f.window().changeListenerCallback (f.manager().getValueQueue());
        EXPECT_EQ (f.window().getTransposeKnob().getValue(), c.shown) << c.stored;
    }

    EXPECT_TRUE (infoRowText (f.window().getTempoField(), 0).startsWith ("Tempo: "));
    EXPECT_TRUE (infoRowText (f.window().getTempoField(), 0).endsWith (" bpm"));
    EXPECT_FALSE (infoRowText (f.window().getTempoField(), 0).contains ("NO"));
}

TEST (WindowModes, Gallery)
{
    WindowFixture f;
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
    folder.createDirectory();

    auto& multi = f.ifc().getMultiProgram (0);

    for (int part = 0; part < 16; ++part)
    {
        // Gives each part a key zone of its own, four keys above the last one: part index 0 gets
        // 24 to 48 and index 15 gets 84 to 108, still inside the MIDI range. With 16 different
        // zones, showing them all looks clearly unlike showing the active one.
        multi.setParameter (35, (juce::uint8) (24 + 4 * part), part);
        multi.setParameter (36, (juce::uint8) (48 + 4 * part), part);
    }

    f.manager().activateMultiProgram (0);
    f.manager().setShowAllKeyZones (true);
    f.manager().setOneBasedMultipart (3);
    f.settle();

    const char* names[] { "single", "multi", "multisingle" };
    juce::Image pictures[3];

    for (int mode = 0; mode < 3; ++mode)
    {
        f.window().setEditMode (mode);
        componentLookup::first<PX_MidiKeyboardComp> (f.window()).changeListenerCallback (nullptr);
        ProcessorHarness::pump (60);

        juce::Image image (juce::Image::RGB, f.window().getWidth(), f.window().getHeight(), true);
        juce::Graphics g (image);
        f.window().paintEntireComponent (g, false);

        juce::FileOutputStream out (folder.getChildFile (juce::String ("window_mode_") + names[mode] + ".png"));
        // A juce::FileOutputStream opens an existing file at its end. Without going back to the
        // start and truncating, a second run would add its picture behind the old one.
        out.setPosition (0);
        out.truncate();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        // Copying a juce::Image shares its pixels. That does no harm here because a new image is
        // made on each turn, so the three entries stay different pictures.
        pictures[mode] = image;
    }

    // Each mode shows its own lists and pages; the Multi modes show every part's key zone on
    // the keyboard, the Single mode none.
    const auto keyboardArea = componentLookup::first<PX_MidiKeyboardComp> (f.window()).getBounds();
    // Starting b at a + 1 compares each pair once: 0 with 1, 0 with 2 and 1 with 2.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_GT (testHelpers::differingPixels (pictures[a], pictures[b]), 1000) << names[a] << " and " << names[b];

    // Only the keyboard's part of the picture is compared, so the lists and pages that also differ
    // between the modes cannot make up for missing zones.
    for (int mode : { 1, 2 })
        EXPECT_GT (testHelpers::differingPixels (pictures[mode].getClippedImage (keyboardArea), pictures[0].getClippedImage (keyboardArea)), 100)
            << names[mode] << " shows the zones";
}

TEST (WindowModes, TheWindowsKeyboardFollowsTheActivePartsZoneAndChannel)
{
    WindowFixture f (1);
    auto& keyboard = componentLookup::first<PX_MidiKeyboardComp> (f.window());
    // The program counts parts and channels from zero, so index 3 with value 9 is part 4 on
    // channel 10. The calls below that take 4 count parts from one.
    f.ifc().getMultiProgram (0).setParameter (34, 9, 3);   // part 4 on channel 10
    f.manager().activateMultiProgram (0);
    f.manager().setOneBasedMultipart (4);
    // The zone is sent as parameter changes after the Multi is active, not written into the
    // program beforehand as the channel was, so the keyboard has to follow a live change.
    f.set (f.vstIndex (35, 4, 114), 33, 1);
    f.set (f.vstIndex (36, 4, 114), 66, 1);

    // The two ends are set by separate calls, so the wait is for the pair: a keyboard that has
    // taken just one of them does not yet pass.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return keyboard.getKeyZone (4) == std::make_pair (33, 66); }));
    EXPECT_EQ (keyboard.getMidiChannel(), 10);
    // With the width of 900 checked below, 12 to a key makes 75 keys, the number of white keys
    // among the 128 MIDI notes.
    EXPECT_EQ (keyboard.getKeyWidth(), 12.0f);
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (290, 750, 900, 66));
}
