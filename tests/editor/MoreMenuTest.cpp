// The More menu: its entries by colour theme and window size, the transfers it queues, and
// what a size or theme change does to the open window.

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <map>

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/display/PX_MidiKeyboardComp.h"
#include "controls/display/PX_Progressbar.h"
#include "controls/display/PX_QuickTipsControl.h"
#include "controls/lookandfeel/HL_Contrast.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "core/programs/PX_SettingsState.h"
#include "editor/EditorFixture.h"
#include "editor/WindowPictures.h"
#include "editor/panels/PX_ClipboardComponent.h"
#include "editor/panels/PX_UndoManagerComponent.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_BackgroundComposer.h"
#include "editor/window/PX_ComponentArray.h"
#include "editor/window/PX_MoreMenu.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_SysexDumpManager.h"
#include "pages/base/HL_EditPage.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ComponentLookup.h"
#include "support/JobReports.h"
#include "support/SimulatedSynth.h"
#include "support/SysexJobBarrier.h"
#include "support/TestHelpers.h"
#include "support/VirtualMidi.h"
#include "support/WindowInput.h"

namespace
{
    struct Entry
    {
        juce::String text;
        bool enabled = false;
    };

    /** Every item of the menu and its submenus by id. */
    std::map<int, Entry> entriesOf (const juce::PopupMenu& menu)
    {
        std::map<int, Entry> entries;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID != 0)
                entries[it.getItem().itemID] = { it.getItem().text, it.getItem().isEnabled };
        return entries;
    }

    juce::StringArray topLevel (const juce::PopupMenu& menu)
    {
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            names.add (it.getItem().text);
        return names;
    }

    bool nearThemeColour (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
               && std::abs (a.getBlue() - b.getBlue()) <= 2;
    }

    /** The fixture's window on the screen, where "More..." is clicked and an entry of its
        submenus chosen by its text, as the user chooses it. */
    struct MoreMenuOnScreen
    {
        explicit MoreMenuOnScreen (EditorFixture& f) : fixture (f)
        {
            fixture.editor().addToDesktop (0);
            fixture.editor().setVisible (true);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return fixture.editor().isShowing() && fixture.editor().getPeer() != nullptr; }));
        }

        testing::AssertionResult choose (const juce::String& submenu, const juce::String& entry)
        {
            if (auto clicked = input.click (componentLookup::named<PX_ShapeButton> (fixture.editor(), "btnMore")); ! clicked)
                return clicked;

            return input.chooseFromMenu ({ submenu, entry });
        }

        /** The entries of a submenu as the menu offers them now, disabled ones in brackets. */
        juce::StringArray entriesOf (const juce::String& submenu)
        {
            juce::StringArray entries;

            if (! input.click (componentLookup::named<PX_ShapeButton> (fixture.editor(), "btnMore")) || ! WindowInput::waitForMenu())
                return entries;

            const auto before = WindowInput::openMenus().size();
            juce::Component* row = nullptr;

            for (auto* c : WindowInput::openMenus().getLast()->getChildren())
                if (auto* h = c->getAccessibilityHandler(); h != nullptr && h->getTitle() == submenu)
                    row = c;

            if (row != nullptr && input.click (*row) && ProcessorHarness::pumpUntil ([&] { return WindowInput::openMenus().size() > before; }))
                entries = WindowInput::menuEntries();

            juce::PopupMenu::dismissAllActiveMenus();
            ProcessorHarness::pumpUntil ([] { return WindowInput::openMenus().isEmpty(); });
            return entries;
        }

        EditorFixture& fixture;
        WindowInput input;
    };
}

TEST (MoreMenu, EntriesInEveryThemeAndSize)
{
    HL_LookAndFeel lf;
    const auto full = PX_MoreMenu::create (lf, 0, 0);
    EXPECT_EQ (topLevel (full), juce::StringArray ({ "Synchronization", "Download from hardware", "Upload to hardware",
                                                     "Sizing", "Color Themes", "Hotkeys" }));

    auto entries = entriesOf (full);
    EXPECT_EQ (entries.size(), 31u);   // ids 2 to 32
    EXPECT_EQ (entries[2].text, "Holvarin with synthesizer data");
    EXPECT_EQ (entries[6].text, "Single Bank C");
    EXPECT_EQ (entries[13].text, "Single Bank B");
    EXPECT_EQ (entries[18].text, "All Multi patch arrangements");
    EXPECT_EQ (entries[22].text, "Indigo");
    EXPECT_EQ (entries[23].text, "Earl Grey");
    EXPECT_EQ (entries[32].text, "Hotkeys");
    for (auto& [id, e] : entries)
        EXPECT_TRUE (e.enabled) << id;

    struct Case
    {
        int theme, size;
        bool smallOffered, pictureThemesOffered;
    };
    for (const auto c : { Case { 0, 1, true, false }, Case { 5, 2, true, false }, Case { 6, 0, false, true },
                          Case { 7, 0, false, true }, Case { 8, 0, true, true }, Case { 9, 0, true, true } })
    {
        SCOPED_TRACE (juce::String (c.theme) + "/" + juce::String (c.size));
        auto e = entriesOf (PX_MoreMenu::create (lf, c.theme, c.size));
        EXPECT_EQ (e[20].enabled, c.smallOffered);
        EXPECT_EQ (e[21].enabled, c.smallOffered);
        EXPECT_EQ (e[20].text, c.smallOffered ? "Small Size with Keyboard"
                                              : "Small Size with Keyboard (not available in current color theme)");
        EXPECT_EQ (e[21].text, c.smallOffered ? "Small Size no Keyboard"
                                              : "Small Size no Keyboard (not available in current color theme)");
        EXPECT_TRUE (e[19].enabled);
        for (int id = 28; id <= 31; ++id)
            EXPECT_EQ (e[id].enabled, c.pictureThemesOffered) << id;
        EXPECT_EQ (e[30].text, c.pictureThemesOffered ? "Dark Camouflage" : "Dark Camouflage (only available in full size)");
        EXPECT_TRUE (e[27].enabled);
    }

    // Each theme item shows the name of the theme it selects, in the menu's own order.
    const char* const menuOrder[] = { "Indigo", "Earl Grey", "Red Star", "Snow", "Nightly", "Persian Indigo",
                                      "Dark Metal", "Red Wood", "Dark Camouflage", "Light Camouflage" };
    for (int id = PX_MoreMenu::firstColourTheme; id <= PX_MoreMenu::lastColourTheme; ++id)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (entries[id].text, menuOrder[id - PX_MoreMenu::firstColourTheme]);
        EXPECT_EQ (entries[id].text, HL_LookAndFeel::getColourThemeName (PX_MoreMenu::colourThemeOfItem (id)));
    }

    EXPECT_EQ (PX_MoreMenu::colourThemeOfItem (22), 1);
    EXPECT_EQ (PX_MoreMenu::colourThemeOfItem (23), 0);
    EXPECT_EQ (PX_MoreMenu::colourThemeOfItem (31), 9);
    EXPECT_EQ (PX_MoreMenu::colourThemeOfItem (32), -1);
    EXPECT_EQ (PX_MoreMenu::windowSizeOfItem (21), 2);
    EXPECT_EQ (PX_MoreMenu::windowSizeOfItem (22), -1);
}

TEST (MoreMenu, TransfersQueueTheirJobsAndWaitForTheQuestion)
{
    struct Case
    {
        int id;
        int jobs;
    };
    for (const auto c : { Case { 6, 128 }, Case { 12, 128 }, Case { 13, 128 }, Case { 14, 1024 }, Case { 15, 128 },
                          Case { 16, 1024 }, Case { 17, 128 }, Case { 3, 1024 + 128 } })
    {
        SCOPED_TRACE (c.id);
        ProcessorHarness harness;
        auto& devices = harness.processor().getMidiDeviceManager();
        ASSERT_TRUE (harness.manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0));
        EXPECT_TRUE (PX_MoreMenu::performTransfer (harness.processor(), c.id));

        // No window: nobody can be asked, so the jobs wait, and are asked about once a
        // window is open.
        auto& dumps = harness.processor().getSysexDumpManager();
        EXPECT_EQ (dumps.getNumJobsAwaitingAnswer(), 0);
        std::unique_ptr<juce::AudioProcessorEditor> window (harness.processor().createEditorIfNeeded());
        dumps.startProgramDownloadJobs (true);
        EXPECT_EQ (dumps.getNumJobsAwaitingAnswer(), c.jobs);
        harness.processor().editorBeingDeleted (window.get());
    }

    {
        // Without a data output no transfer can work: it is refused at once, nothing waits.
        ProcessorHarness bare;
        EXPECT_TRUE (PX_MoreMenu::performTransfer (bare.processor(), 14));
        auto& devices = bare.processor().getMidiDeviceManager();
        ASSERT_TRUE (bare.manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0));
        std::unique_ptr<juce::AudioProcessorEditor> window (bare.processor().createEditorIfNeeded());
        bare.processor().getSysexDumpManager().startProgramDownloadJobs (true);
        EXPECT_EQ (bare.processor().getSysexDumpManager().getNumJobsAwaitingAnswer(), 0) << "nothing waited";
        bare.processor().editorBeingDeleted (window.get());
    }

    ProcessorHarness harness;
    for (int id : { 0, 1, 19, 22, 32, 99 })
        EXPECT_FALSE (PX_MoreMenu::performTransfer (harness.processor(), id)) << id;
}

TEST (MoreMenu, SingleBankCRequestsRows256To383)
{
    ProcessorHarness harness;
    auto& ifc = harness.processor();
    auto& dumps = ifc.getSysexDumpManager();
    SimulatedSynth synth { harness.midi(), ProcessorHarness::synthPortName, ProcessorHarness::synthPortName, 0 };
    auto& devices = ifc.getMidiDeviceManager();
    ASSERT_TRUE (harness.manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0));
    ASSERT_TRUE (harness.manager().openDataMidiInput (devices.getInputId (ProcessorHarness::synthPortName), 0));
    ASSERT_TRUE (sysexJobBarrier::waitForQueuedJobs (dumps, VirtualMidiRecorder::drainMarkerMessage())) << "the setup that opening the ports sends";
    dumps.setConfimationTimeout (SimulatedSynth::answerArrivesWithinMs);

    ASSERT_TRUE (PX_MoreMenu::performTransfer (ifc, PX_MoreMenu::downloadSingleBankA + 2));
    dumps.startProgramDownloadJobs (false);

    // The jobs run in row order, one request each (body: request, bank, program).
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return synth.getRequests().size() >= 3; }));
    const auto requests = synth.getRequests();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (requests[(size_t) i], (SimulatedSynth::Bytes { 0x30, 0x03, (juce::uint8) i })) << i;

    JobReports reports (dumps.getJobThread());
    dumps.handleDialogAnswer (false);
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; })) << "the cancel ends the run";
}

// Each size and theme chosen from the More menu on the screen.
TEST (MoreMenu, SizesLayTheWindowOutAgainInTheCurrentTheme)
{
    EditorFixture f (0, 0);
    MoreMenuOnScreen screen (f);
    auto& settings = f.ifc().getSettings();
    auto& lf = f.harness.manager().getHLLookAndFeel();
    auto& keyboard = componentLookup::first<PX_MidiKeyboardComp> (f.editor());

    ASSERT_TRUE (screen.choose ("Sizing", "Small Size with Keyboard"));
    EXPECT_EQ (settings.getAppSizeId(), 1);
    EXPECT_EQ (f.editor().getHeight(), 720);
    EXPECT_EQ (windowPictures::paintedBackground (f.editor()).getPixelAt (600, 719), windowPictures::backgroundForSize (lf, 1).getPixelAt (600, 719));
    EXPECT_TRUE (keyboard.isVisible());

    // Between the small sizes the height stays, but the layout and background change.
    ASSERT_TRUE (screen.choose ("Sizing", "Small Size no Keyboard"));
    EXPECT_EQ (settings.getAppSizeId(), 2);
    EXPECT_EQ (f.editor().getHeight(), 720);
    EXPECT_FALSE (keyboard.isVisible());
    EXPECT_EQ (componentLookup::findNamed<PX_ShapeButton> (f.editor(), "btnMore")->getY(), 692);
    const auto panelColour = lf.findColour (1);
    EXPECT_TRUE (nearThemeColour (windowPictures::paintedBackground (f.editor()).getPixelAt (100, 670), panelColour)) << "panels run to 681";

    ASSERT_TRUE (screen.choose ("Sizing", "Full Size"));
    EXPECT_EQ (settings.getAppSizeId(), 0);
    EXPECT_EQ (f.editor().getHeight(), 820);
    EXPECT_EQ (windowPictures::paintedBackground (f.editor()).getPixelAt (600, 819), windowPictures::backgroundForSize (lf, 0).getPixelAt (600, 819));

    // Themes 6 and 7 refuse the small sizes: the menu offers them disabled, and the handler
    // refuses them too; 8 keeps them.
    ASSERT_TRUE (screen.choose ("Color Themes", "Dark Metal"));
    EXPECT_TRUE (screen.entriesOf ("Sizing").contains ("(Small Size with Keyboard (not available in current color theme))"))
        << screen.entriesOf ("Sizing").joinIntoString (", ");
    f.editor().moreMenuItemChosen (20);
    EXPECT_EQ (settings.getAppSizeId(), 0);
    ASSERT_TRUE (screen.choose ("Color Themes", "Dark Camouflage"));
    ASSERT_TRUE (screen.choose ("Sizing", "Small Size no Keyboard"));
    EXPECT_EQ (settings.getAppSizeId(), 2);
    EXPECT_EQ (settings.getColorThemeId(), 8);
}

TEST (MoreMenu, AThemeChangeLeavesNothingInTheOldTheme)
{
    EditorFixture f (1, 0);
    MoreMenuOnScreen screen (f);
    auto& lf = f.harness.manager().getHLLookAndFeel();
    auto& settings = f.ifc().getSettings();
    auto& window = f.editor();

    window.getSearchField().setText ("pad", true);
    componentLookup::findNamed<PX_ShapeButton> (window, "btnOsc")->showNotification (true);

    ASSERT_TRUE (screen.choose ("Color Themes", "Nightly"));
    EXPECT_EQ (settings.getColorThemeId(), 4);
    EXPECT_EQ (window.getHeight(), 720) << "a plain theme keeps the small size";
    EXPECT_TRUE (window.getSearchField().getText().isEmpty()) << "a theme change clears the search";

    const auto background = windowPictures::paintedBackground (window);
    ASSERT_EQ (background.getHeight(), 720);
    const auto expected = windowPictures::backgroundForSize (lf, 1);
    for (auto p : { juce::Point<int> (600, 168), juce::Point<int> (100, 400), juce::Point<int> (533, 100), juce::Point<int> (40, 670) })
        EXPECT_EQ (background.getPixelAt (p.x, p.y), expected.getPixelAt (p.x, p.y)) << p.toString();

    // Every panel and page holds its piece of the new background, shown or not.
    auto& panels = window.getPanelArea();
    for (int key : { PX_Editor::fileBrowserPanel, PX_Editor::undoPanel, PX_Editor::clipboardPanel })
    {
        auto* panel = dynamic_cast<juce::ImageComponent*> (panels.findComponent (key));
        ASSERT_NE (panel, nullptr) << key;
        EXPECT_EQ (panel->getImage().getPixelAt (10, 10), expected.getPixelAt (912 + 10, 176 + 10)) << key;
    }

    auto& pages = window.getPageArea();
    for (int i = 0; i < pages.getNumComponents(); ++i)
        if (auto* page = dynamic_cast<HL_EditPage*> (pages.getComponent (i)))
        {
            EXPECT_TRUE (page->getImage().isValid()) << i;
        }

    // Notification squares take the new colour 34; shape buttons the new colour 0.
    EXPECT_EQ (lf.findColour (34), juce::Colour (0xFFFFA500));
    auto& osc = componentLookup::named<PX_ShapeButton> (window, "btnOsc");
    const auto oscPicture = osc.createComponentSnapshot (osc.getLocalBounds());
    int notificationPixels = 0;
    for (int y = 0; y < oscPicture.getHeight(); ++y)
        for (int x = 0; x < oscPicture.getWidth(); ++x)
            notificationPixels += nearThemeColour (oscPicture.getPixelAt (x, y), lf.findColour (34)) ? 1 : 0;
    EXPECT_GT (notificationPixels, 0);

    // The whole window painted now shows the new theme where nothing covers the background.
    const auto shot = window.createComponentSnapshot (window.getLocalBounds());
    EXPECT_TRUE (nearThemeColour (shot.getPixelAt (600, 168), lf.findColour (36)));
}

TEST (MoreMenu, APictureThemeAtASmallSizeGoesToFullSizeAndComposesOnlyInTheNewTheme)
{
    EditorFixture f (2, 3);
    MoreMenuOnScreen screen (f);
    auto& settings = f.ifc().getSettings();
    auto& lf = f.harness.manager().getHLLookAndFeel();

    // The menu offers the picture themes at full size only, so the handler alone shows what
    // it does with one at a small size.
    EXPECT_TRUE (screen.entriesOf ("Color Themes").contains ("(Red Wood (only available in full size))"))
        << screen.entriesOf ("Color Themes").joinIntoString (", ");
    f.editor().moreMenuItemChosen (29);   // "Red Wood"
    EXPECT_EQ (settings.getColorThemeId(), 7);
    EXPECT_EQ (settings.getAppSizeId(), 0);
    EXPECT_EQ (f.editor().getHeight(), 820);
    EXPECT_TRUE (componentLookup::first<PX_MidiKeyboardComp> (f.editor()).isVisible());
    EXPECT_EQ (lf.windowBackgroundIndex, 37);

    const auto expected = windowPictures::backgroundForSize (lf, 0);
    const auto background = windowPictures::paintedBackground (f.editor());
    EXPECT_EQ (background.getPixelAt (600, 168), expected.getPixelAt (600, 168));
    EXPECT_EQ (background.getPixelAt (600, 800), expected.getPixelAt (600, 800));

    // Dismissing the menu changes nothing.
    ASSERT_TRUE (screen.input.click (componentLookup::named<PX_ShapeButton> (f.editor(), "btnMore")));
    ASSERT_TRUE (WindowInput::waitForMenu());
    ASSERT_TRUE (screen.input.dismissMenu());
    ProcessorHarness::pump (0);
    EXPECT_EQ (settings.getColorThemeId(), 7);
    EXPECT_EQ (settings.getAppSizeId(), 0);
}

TEST (MoreMenu, GalleryOfTheWindowInEveryThemeAtItsSizes)
{
    EditorFixture f (0, 0);
    auto& lf = f.harness.manager().getHLLookAndFeel();
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
    ASSERT_TRUE (folder.createDirectory());

    struct Shot
    {
        int themeItem, sizeItem;
        const char* name;
    };
    juce::Image previous;

    for (const auto s : { Shot { 23, 19, "theme0_full" }, Shot { 22, 20, "theme1_small" }, Shot { 26, 21, "theme4_nokeys" },
                          Shot { 25, 19, "theme3_full" }, Shot { 28, 19, "theme6_full" }, Shot { 31, 19, "theme9_full" } })
    {
        SCOPED_TRACE (s.name);
        f.editor().moreMenuItemChosen (s.sizeItem);
        f.editor().moreMenuItemChosen (s.themeItem);
        const auto shot = f.editor().createComponentSnapshot (f.editor().getLocalBounds());
        auto file = folder.getChildFile (juce::String ("window_more_") + s.name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));

        // The picture is the window at its size, on the background of its theme, and unlike
        // the one before.
        const int size = PX_MoreMenu::windowSizeOfItem (s.sizeItem);
        EXPECT_EQ (shot.getHeight(), size == 0 ? 820 : 720);
        const auto background = windowPictures::backgroundForSize (lf, size);
        EXPECT_TRUE (nearThemeColour (shot.getPixelAt (600, 168), background.getPixelAt (600, 168)))
            << shot.getPixelAt (600, 168).toString() << " on " << background.getPixelAt (600, 168).toString();
        EXPECT_GT (testHelpers::differingPixels (shot, previous), 1000);
        previous = shot;
    }
}

TEST (MoreMenu, TicksTheThemeAndTheSizeInForce)
{
    HL_LookAndFeel lf;

    for (int theme = 0; theme < 10; ++theme)
    {
        for (int size = 0; size < 3; ++size)
        {
            SCOPED_TRACE (juce::String (theme) + "/" + juce::String (size));
            std::vector<int> ticked;
            const auto menu = PX_MoreMenu::create (lf, theme, size);
            for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
                if (it.getItem().isTicked)
                    ticked.push_back (it.getItem().itemID);

            ASSERT_EQ (ticked.size(), 2u);
            EXPECT_EQ (PX_MoreMenu::windowSizeOfItem (ticked[0]), size);
            EXPECT_EQ (PX_MoreMenu::colourThemeOfItem (ticked[1]), theme);
        }
    }
}

// As the user sees it: "More..." clicked, the "Color Themes" submenu opened with the keys,
// and only the row of the theme in force carries the tick in front of its name.
TEST (MoreMenu, TheOpenMenuShowsTheTickBesideTheThemeInForce)
{
    EditorFixture f (0, 2);   // "Red Star", third row of the theme menu
    juce::PopupMenu::dismissAllActiveMenus();

    auto menuWindows = [] {
        std::vector<juce::Component*> found;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                found.push_back (c);
        return found;
    };

    // "More..." clicked on the window on screen, which the click brings to the front with
    // the focus: a menu dismisses itself while no window of this program has it, which
    // otherwise depended on the tests run before. The menu opens asynchronously: wait for it.
    auto& window = f.editor();
    window.addToDesktop (0);
    window.setVisible (true);
    WindowInput input;
    ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (window, "btnMore")));
    ProcessorHarness::pumpUntil ([&] { return menuWindows().size() == 1; });
    ASSERT_EQ (menuWindows().size(), 1u);
    auto* main = menuWindows().front();

    // "Color Themes" is the fifth row: the arrow keys, pressed where the focus is, reach the
    // open menu.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::downKey)));
    ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::rightKey)));
    ProcessorHarness::pumpUntil ([&] { return menuWindows().size() == 2; });
    ASSERT_EQ (menuWindows().size(), 2u);
    auto* themes = menuWindows()[0] == main ? menuWindows()[1] : menuWindows()[0];

    const auto picture = themes->createComponentSnapshot (themes->getLocalBounds());
    std::vector<int> rowsWithTick;
    int row = 0;

    for (auto* item : themes->getChildren())
    {
        if (item->getHeight() <= 0 || ! item->isVisible())
            continue;

        // The tick stands in the square at the row's left end; the text starts after it.
        const auto b = item->getBounds();
        const auto square = juce::Rectangle<int> (b.getX() + 4, b.getY() + 4, b.getHeight() - 8, b.getHeight() - 8);
        const auto ground = picture.getPixelAt (b.getX() + 2, b.getCentreY());
        int ink = 0;
        for (int y = square.getY(); y < square.getBottom(); ++y)
            for (int x = square.getX(); x < square.getRight(); ++x)
                ink += std::abs (picture.getPixelAt (x, y).getBrightness() - ground.getBrightness()) > 0.3f ? 1 : 0;

        if (ink > 3)
            rowsWithTick.push_back (row);
        ++row;
    }

    EXPECT_EQ (row, 10);
    EXPECT_EQ (rowsWithTick, std::vector<int> { 2 });
    juce::PopupMenu::dismissAllActiveMenus();
    ProcessorHarness::pumpUntil ([&] { return menuWindows().empty(); });
}

namespace
{
    /** A text the window draws: its colour, what is painted under it over the background
        (transparent for nothing), and where it stands. */
    struct TextOnGround
    {
        juce::String what;
        juce::Colour text;
        juce::Colour fill;
        juce::Rectangle<int> area;
    };

    /** The contrast that nine in ten of the ground's pixels at least give the text. */
    double contrastOverGround (const juce::Image& ground, const TextOnGround& t)
    {
        std::vector<double> ratios;
        const auto r = t.area.getIntersection (ground.getBounds());
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                ratios.push_back (hlContrast::ratio (t.text, ground.getPixelAt (x, y).withAlpha (1.0f).overlaidWith (t.fill)));

        if (ratios.empty())
            return 0.0;

        std::sort (ratios.begin(), ratios.end());
        return ratios[ratios.size() / 10];
    }
}

// Every caption, label and value text of the window against what lies behind it, in each
// theme at each size it offers, chosen through the More menu on the screen: at least 3:1.
// A dialog over the window is measured as the window paints it.
TEST (MoreMenu, EveryTextOfTheWindowStandsOutFromItsGroundInEveryThemeAndSize)
{
    EditorFixture f (0, 0);
    auto& window = f.editor();
    window.addToDesktop (0);
    window.setVisible (true);
    WindowInput input;
    auto& lf = f.harness.manager().getHLLookAndFeel();
    auto& dialogs = f.ifc().getDialogHandler();

    const auto choose = [&] (const char* submenu, const juce::String& entry) {
        ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (window, "btnMore")));
        ASSERT_TRUE (input.chooseFromMenu ({ submenu, entry }));
    };
    const char* const sizeEntries[] = { "Full Size", "Small Size with Keyboard", "Small Size no Keyboard" };

    // Each theme is chosen at the size the window has, where the menu offers it (else at full
    // size first), then its sizes are walked from there to the other end: the fewest choices.
    for (int themeItem = PX_MoreMenu::firstColourTheme; themeItem <= PX_MoreMenu::lastColourTheme; ++themeItem)
    {
        const int theme = PX_MoreMenu::colourThemeOfItem (themeItem);
        const auto offeredNow = entriesOf (PX_MoreMenu::create (lf, f.ifc().getSettings().getColorThemeId(), f.ifc().getSettings().getAppSizeId()));

        if (! offeredNow.at (themeItem).enabled)
            choose ("Sizing", sizeEntries[0]);

        choose ("Color Themes", HL_LookAndFeel::getColourThemeName (theme));
        const bool fromSmallest = f.ifc().getSettings().getAppSizeId() == 2;

        for (int step = 0; step < 3; ++step)
        {
            const int size = fromSmallest ? 2 - step : step;

            if (size != 0 && PX_MoreMenu::themeRefusesSmallSizes (theme))
                continue;

            if (size != f.ifc().getSettings().getAppSizeId())
                choose ("Sizing", sizeEntries[size]);

            ASSERT_EQ (f.ifc().getSettings().getColorThemeId(), theme);
            ASSERT_EQ (f.ifc().getSettings().getAppSizeId(), size);

            const auto name = HL_LookAndFeel::getColourThemeName (theme) + " size " + juce::String (size);
            SCOPED_TRACE (name);

            // The ground: the background as composed, before the frames are cut into it.
            const auto composed = size == 2 ? PX_BackgroundComposer::composeNoKeyboard (lf) : PX_BackgroundComposer::composeWithKeyboard (lf);
            const auto ground = PX_BackgroundComposer::fitToWindowHeight (composed, window.getHeight());
            const auto c = [&] (int id) { return lf.findColour (id); };
            const auto none = juce::Colours::transparentBlack;

            std::vector<TextOnGround> texts {
                // captions cut out of the frames' title bands (the text is the ground)
                { "caption Info", c (0), none, { 12, 18, 274, 10 } },
                { "caption Multipart Manager", c (0), none, { 532, 18, 319, 10 } },
                { "caption Quick Tips", c (0), none, { 853, 18, 238, 10 } },
                { "caption Global Volume", c (0), none, { 223, 110, 52, 10 } },
                // rows of the lists and of the file browser
                { "program list rows", c (0), none, { 11, 260, 270, 100 } },
                { "file browser", c (0), none, window.getPanelArea().getBounds() },
                { "search field", c (12), c (15), window.getSearchField().getBounds() },
                { "status line", c (10), c (9), window.getStatusLine().getBounds() },
            };

            for (auto* child : window.getChildren())
            {
                if (auto* b = dynamic_cast<PX_ShapeButton*> (child); b != nullptr && b->isVisible() && b->isEnabled())
                    texts.push_back ({ "button " + b->getButtonText(), c (0), none, b->getBounds() });
                if (auto* info = dynamic_cast<PX_InfoControl*> (child); info != nullptr && info->isVisible())
                    texts.push_back ({ "info " + info->getName(), c (0), none, info->getBounds() });
            }

            auto& volume = window.getVolumeKnob();
            texts.push_back ({ "volume value", volume.textColour, volume.backgroundColour,
                               volume.getTextBoxBounds() + volume.getPosition() });

            if (componentLookup::first<PX_MidiKeyboardComp> (window).isVisible())
            {
                auto& transpose = window.getTransposeKnob();
                texts.push_back ({ "transpose value", transpose.textColour, transpose.backgroundColour,
                                   transpose.getTextBoxBounds() + transpose.getPosition() });
                texts.push_back ({ "caption Transpose", window.getTransposeCaptionColour(), none, window.getTransposeCaptionArea() });

                // The title's letters and its "VST", against the rows just above them.
                const auto title = PX_BackgroundComposer::titleArea().translated (0, window.getHeight() - PX_BackgroundComposer::composedHeight);
                const juce::Rectangle<int> aboveLetters (title.getX(), title.getY(), title.getWidth(), 3);
                texts.push_back ({ "title", PX_BackgroundComposer::titleLetterColour, none, aboveLetters });
                texts.push_back ({ "title VST", juce::Colour (0xffff9a1f), none, aboveLetters });
            }

            for (const auto& t : texts)
                EXPECT_GE (contrastOverGround (ground, t), hlContrast::largeTextMinimum) << t.what << " " << t.area.toString();

            // Menus, over a dark or a light desktop; the highlighted row on its own fill.
            for (auto desk : { juce::Colours::black, juce::Colours::white })
            {
                const auto menu = desk.overlaidWith (c (20));
                EXPECT_GE (hlContrast::ratio (c (24), menu), hlContrast::largeTextMinimum) << "menu text";
                EXPECT_GE (hlContrast::ratio (c (23), menu.overlaidWith (c (22))), hlContrast::largeTextMinimum) << "highlighted menu text";
            }

            // A dialog over the busy window (the session button's question), faded in: its
            // text against what the window paints under the text, the panel over the veil.
            // The panel is solid inside its rim, so one size of the window stands for all.
            if (size != 0)
                continue;

            ASSERT_TRUE (input.click (*window.getSessionField().getRowButton (0)));
            PX_Dialog* question = nullptr;
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
                question = dynamic_cast<PX_Dialog*> (dialogs.getDialogComponent());
                return question != nullptr && question->isShowing() && question->getParentComponent()->getAlpha() >= 1.0f;
            }));
            auto& label = componentLookup::named<juce::Label> (*question, "Info");
            ASSERT_TRUE (label.isShowing());
            ASSERT_TRUE (label.getText().isNotEmpty());
            const auto text = label.getText();
            label.setText ({}, juce::dontSendNotification);
            const auto underText = window.createComponentSnapshot (window.getLocalBounds());
            label.setText (text, juce::dontSendNotification);
            EXPECT_GE (contrastOverGround (underText, { "dialog text", label.findColour (juce::Label::textColourId), none,
                                                        window.getLocalArea (&label, label.getLocalBounds()) }),
                       hlContrast::largeTextMinimum);
            ASSERT_TRUE (input.click (*question->getCancelButton()));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() == nullptr; }));
        }
    }
}
