// The Multi, Settings and Defineables pages inside the window: reached through the window's
// own buttons, given the window's background and knob settings, editing the model from
// there, and the settings record's texts shown as info boxes.

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_Slider.h"
#include "core/programs/PX_SettingsState.h"
#include "core/types/PX_WakeCounter.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/WindowFixture.h"
#include "editor/WindowPictures.h"
#include "librarian/undo/PX_UndoCore.h"
#include "pages/PageControls.h"
#include "pages/ShownEnvelope.h"
#include "pages/base/PX_Settings.h"
#include "pages/edit/HL_EditPage_Assign.h"
#include "pages/edit/HL_EditPage_DelRev.h"
#include "pages/edit/HL_EditPage_Filter.h"
#include "pages/edit/HL_EditPage_Globals.h"
#include "pages/edit/HL_EditPage_Multi.h"
#include "pages/edit/HL_EditPage_OSC.h"
#include "pages/multi/PX_ChannelStrip.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_InfoBox.h"
#include "support/ComponentLookup.h"
#include "support/WindowInput.h"
#include "support/InfoTexts.h"
#include "support/TestControls.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_MultipartProgram.h"

namespace
{
    constexpr int stripPageCode = 114;

    template <typename Page>
    Page* pageOf (WindowFixture& f, int key)
    {
        return dynamic_cast<Page*> (f.window().getPageArea().findComponent (key));
    }

    void choose (PX_Slider& control, int midiValue)
    {
        control.setValue (control.convertToDoubleValue (midiValue), juce::sendNotificationSync);
    }

    /** Closes the window the way a host does and opens a new one. */
    void reopen (WindowFixture& f)
    {
        f.processor().editorBeingDeleted (f.editor.get());
        f.editor.reset();
        ProcessorHarness::pump (10);
        f.editor.reset (f.processor().createEditorIfNeeded());
        ProcessorHarness::pump (20);
    }

    juce::String infoBoxText (PX_AudioProcessor& processor)
    {
        auto* box = dynamic_cast<PX_InfoBox*> (processor.getDialogHandler().getDialogComponent());
        return box != nullptr ? componentLookup::named<juce::Label> (*box, "Info").getText() : juce::String();
    }
}

TEST (WindowPages, EveryPageIsInTheWindowWithItsBackgroundAndKnobSettings)
{
    WindowFixture f (1);
    auto& area = f.window().getPageArea();

    ASSERT_NE (pageOf<HL_EditPage_Multi> (f, 10), nullptr);
    ASSERT_NE (pageOf<PX_Settings> (f, 12), nullptr);
    ASSERT_NE (pageOf<HL_EditPage_Globals> (f, 13), nullptr);

    const int expectedKeys[] { 0, 3, 6, 1, 4, 7, 2, 5, 8, 9, 10, 12, 13 };
    ASSERT_EQ (area.getNumComponents(), (int) std::size (expectedKeys));
    for (int i = 0; i < area.getNumComponents(); ++i)
        EXPECT_EQ (area.getKey (i), expectedKeys[i]);

    f.window().reverseControlScrolling (true);
    f.window().setSliderDragStyle (2);

    for (int key : { 10, 12, 13 })
    {
        SCOPED_TRACE (key);
        auto* page = dynamic_cast<HL_EditPage*> (area.findComponent (key));
        ASSERT_NE (page, nullptr);
        EXPECT_TRUE (page->getImage().isValid()) << "the page has the window's background";
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 616, 540));
        EXPECT_EQ (page->getHelpIndex(), 36);

        const auto [number, control] = *pageControls (*page).begin();
        EXPECT_TRUE (control->isScrollingReversed()) << number;
        EXPECT_EQ (control->getMouseDragStyle(), 2) << number;
    }

    // The strips sit inside the Multi page, and the window's settings reach them too.
    auto* volume = pageOf<HL_EditPage_Multi> (f, 10)->getChannelStrip (16)->findControl (39);
    ASSERT_NE (volume, nullptr);
    EXPECT_TRUE (volume->isScrollingReversed());
    EXPECT_EQ (volume->getMouseDragStyle(), 2);
}

TEST (WindowPages, TheMultiButtonShowsTheMultiPageWhoseStripsEditTheirParts)
{
    WindowFixture f (1);
    f.click ("btnMulti");
    ASSERT_EQ (f.shownPage(), 10);
    auto* page = pageOf<HL_EditPage_Multi> (f, 10);
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->isVisible());

    auto* volume = page->getChannelStrip (3)->findControl (39);
    ASSERT_NE (volume, nullptr);
    const int vst = f.vstIndex (39, 3, stripPageCode);
    const int target = f.manager().getParameterValue (vst) == 90 ? 91 : 90;
    choose (*volume, target);
    EXPECT_TRUE (f.waitForValue (vst, target));
}

TEST (WindowPages, AnInstanceDeletedWithItsKeyZoneKeyboardOpenLeavesItsMenuWindowNothingToReach)
{
    // The menu window of a dismissed popup is deleted some time later, and a vertical blank
    // may paint it meanwhile: neither may reach the strip, the instance or its look and
    // feel, which a host deletes at once. A click on the label while its popup is open
    // dismisses that popup and opens a new one in the same breath, so two menu windows may
    // outlive the instance: the host here closes it as that click ends, before the program
    // has delivered what the click left to the message loop.
    struct HostClosingAsTheClickEnds : juce::MouseListener
    {
        std::function<void()> close;
        void mouseUp (const juce::MouseEvent&) override
        {
            if (auto now = std::exchange (close, nullptr))
                now();
        }
    };

    for (const bool openedAgain : { false, true })
    {
        SCOPED_TRACE (openedAgain ? "opened again from its label while it was open" : "the popup open");
        WindowFixture f (1);
        f.showOnScreen();
        juce::Array<juce::Component::SafePointer<juce::Component>> menuWindows;
        const auto closeTheInstance = [&] {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu")
                    menuWindows.add (c);

            f.processor().editorBeingDeleted (f.editor.get());
            f.editor.reset();
            f.harness.deleteProcessorAtOnce();
        };
        HostClosingAsTheClickEnds host;
        juce::Desktop::getInstance().addGlobalMouseListener (&host);
        {
            WindowInput input;
            ASSERT_TRUE (input.click (f.button ("btnMulti")));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.shownPage() == 10; }));
            auto& label = *pageOf<HL_EditPage_Multi> (f, 10)->getChannelStrip (4)->findControl (PX_ChannelStrip::lowKeyControl)->getSubControl();
            ASSERT_TRUE (input.click (label, { 3, 3 }));
            ASSERT_TRUE (WindowInput::waitForMenu());
            auto* first = WindowInput::openMenus().getFirst();
            auto keyboards = componentLookup::findAll<PX_MidiKeyboardComp> (*first);
            ASSERT_EQ (keyboards.size(), 1u);
            // the keyboard has a change to paint at the next vertical blank
            keyboards.front()->repaint();

            if (openedAgain)
            {
                host.close = closeTheInstance;
                ASSERT_TRUE (input.click (label, { 3, 3 }));
                ASSERT_FALSE (host.close) << "the click ended on the window";
                EXPECT_EQ (menuWindows.size(), 2) << "the first popup's window and the second's";
            }
            else
            {
                closeTheInstance();
            }
        }
        juce::Desktop::getInstance().removeGlobalMouseListener (&host);

        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
            return std::all_of (menuWindows.begin(), menuWindows.end(), [] (auto& w) { return w == nullptr; });
        })) << "the menu windows were deleted";
        ProcessorHarness::pump (100);   // vertical blanks come 60 to 100 times a second
    }
}

TEST (WindowPages, APartsMixerControlMovedOnTheSynthesizerShowsTheMultiPage)
{
    WindowFixture f (1);
    auto& area = f.window().getPageArea();

    struct Case
    {
        int control;
        int part;
        int pageCode;
        int shown;
    };
    const Case cases[] {
        { 39, 5, stripPageCode, 10 },                                   // a strip's volume
        { HL_EditPage_Multi::delayOutputControl, 1, stripPageCode, 10 }, // the Multi's own control
        { 39, 0, stripPageCode, 0 },                                    // no part: nothing
        { 39, 17, stripPageCode, 0 },                                   // no strip for that part
        { 9999, 5, stripPageCode, 0 },                                  // not on the page or the strip
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + " part " + juce::String (c.part));
        f.click ("btnOsc");
        ASSERT_EQ (f.shownPage(), 0);
        area.controllerMessageCallback (c.control, c.part, c.pageCode);
        EXPECT_EQ (f.shownPage(), c.shown);
    }

    // Single mode has no Multi page: the page on screen stays.
    f.click ("btnSingleMode");
    f.click ("btnOsc");
    area.controllerMessageCallback (39, 5, stripPageCode);
    EXPECT_EQ (f.shownPage(), 0);
    EXPECT_EQ (f.litAmong ({ "btnOsc", "btnMulti" }), juce::StringArray ("btnOsc"));
}

TEST (WindowPages, PreferencesShowsTheSettingsPageWhichReachesTheRecordAndTheWindow)
{
    WindowFixture f;
    f.click ("Preferences");
    ASSERT_EQ (f.shownPage(), 12);
    EXPECT_EQ (f.litAmong ({ "Preferences", "btnDefineables", "btnOsc", "btnMulti" }), juce::StringArray ("Preferences"));

    auto* page = pageOf<PX_Settings> (f, 12);
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->isVisible());

    // The page finds the window among its ancestors: the drag style reaches the knobs.
    auto* dragStyle = page->findControl (37);
    ASSERT_NE (dragStyle, nullptr);
    choose (*dragStyle, 3);
    EXPECT_EQ (f.ifc().getSettings().getSliderDragStyle(), 3);
    EXPECT_EQ (f.window().getVolumeKnob().getMouseDragStyle(), 3);
    EXPECT_EQ (page->findControl (37)->getMidiValue(), 3);
}

TEST (WindowPages, ANewWindowsSettingsPageShowsTheRecord)
{
    WindowFixture f;
    f.ifc().getSettings().setDeviceId (9);
    reopen (f);

    auto* page = pageOf<PX_Settings> (f, 12);
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->findControl (33)->getMidiValue(), 9);
}

TEST (WindowPages, DefineablesShowsItsPageWhoseModeReachesTheRecord)
{
    WindowFixture f;
    f.click ("btnDefineables");
    ASSERT_EQ (f.shownPage(), 13);
    EXPECT_EQ (f.litAmong ({ "Preferences", "btnDefineables", "btnOsc", "btnMulti" }), juce::StringArray ("btnDefineables"));

    auto* page = pageOf<HL_EditPage_Globals> (f, 13);
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->isVisible());

    auto* mode = page->findControl (110);
    ASSERT_NE (mode, nullptr);
    const int target = f.ifc().getSettings().getDef1Mode() == 1 ? 2 : 1;
    choose (*mode, target);
    EXPECT_EQ (f.ifc().getSettings().getDef1Mode(), target);
}

TEST (WindowPages, TheSettingsRecordsTextsAreShownAsInfoBoxes)
{
    WindowFixture f;
    auto& dialogs = f.ifc().getDialogHandler();

    // A text queued while no window was open is shown once one is.
    f.processor().editorBeingDeleted (f.editor.get());
    f.editor.reset();
    ProcessorHarness::pump (10);
    f.ifc().getSettings().addErrorMessage ("Error while opening MIDI output!");
    f.editor.reset (f.processor().createEditorIfNeeded());
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return infoBoxText (f.ifc()) == "Error while opening MIDI output!"; }));

    // One that arrives while the box is up joins it, offered through its Next button.
    f.ifc().getSettings().addErrorMessage ("The synthesizer generation changed: open the window again.");
    f.editor->addToDesktop (0);
    f.editor->setVisible (true);
    const juce::StringArray both { "Error while opening MIDI output!", "The synthesizer generation changed: open the window again." };
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return infoTexts::readBox (dialogs) == both; }));
    juce::StringArray left;
    EXPECT_FALSE (f.ifc().getSettings().getErrorMessages (left)) << "the box took the text";
    EXPECT_TRUE (dialogs.isDialogUpOrPending());
}

// The Settings page's port field as the user reaches it: "Preferences" clicked on the
// window, a click on the data output's field opens the menu of devices, and the device
// chosen by its text opens for the role.
TEST (WindowPages, APortChosenFromTheSettingsPagesMenuOpensForItsRole)
{
    WindowFixture f;
    f.showOnScreen();
    WindowInput input;

    ASSERT_TRUE (input.click (f.button ("Preferences")));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.shownPage() == 12; }));
    auto* page = dynamic_cast<PX_Settings*> (f.window().getPageArea().getViewedComponent());
    ASSERT_NE (page, nullptr);

    // Closed first with the menu's "Disabled", so that choosing the synthesizer's port is a
    // change the page must show.
    auto& field = deviceLabel (*page, PX_Settings::DeviceRole::dataOutput);
    ASSERT_TRUE (input.click (field));
    ASSERT_TRUE (input.chooseFromMenu ({ "Disabled" }));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return field.getText() == "Disabled"; }));

    ASSERT_TRUE (input.click (field));
    ASSERT_TRUE (WindowInput::waitForMenu());
    const auto entries = WindowInput::menuEntries();
    EXPECT_TRUE (entries.contains (ProcessorHarness::synthPortName)) << entries.joinIntoString (", ");
    EXPECT_TRUE (entries.contains ("Disabled")) << entries.joinIntoString (", ");

    ASSERT_TRUE (input.chooseFromMenu ({ ProcessorHarness::synthPortName }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return field.getText() == ProcessorHarness::synthPortName; }));
    EXPECT_TRUE (f.harness.midi().isOutputOpen (ProcessorHarness::synthPortName));
}

TEST (WindowPages, GalleryOfTheMultiAndSettingsPagesReachedThroughTheirButtons)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
    ASSERT_TRUE (folder.createDirectory());

    WindowFixture f (1);

    for (int theme : { 0, 3 })
    {
        f.ifc().getSettings().setColorThemeId (theme);
        reopen (f);

        for (auto [buttonName, key, name] : { std::tuple<const char*, int, const char*> { "btnMulti", 10, "multi" },
                                              { "Preferences", 12, "settings" } })
        {
            SCOPED_TRACE (juce::String (name) + " theme " + juce::String (theme));
            f.click (buttonName);
            ASSERT_EQ (f.shownPage(), key);
            ProcessorHarness::pump (5);

            auto& w = f.window();
            const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile ("window_" + juce::String (name) + "_page_theme" + juce::String (theme) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            juce::PNGImageFormat().writeImageToStream (image, out);

            // No gap at the joins: the page's own background reaches its area's corners.
            const auto area = w.getPageArea().getBounds();
            const auto pageBackground = image.getPixelAt (area.getX() + 2, area.getY() + 2);
            EXPECT_NE (pageBackground, image.getPixelAt (area.getX() - 3, area.getY() + 2));
            EXPECT_EQ (image.getPixelAt (area.getRight() - 12, area.getBottom() - 2).getBrightness() < 0.5f,
                       pageBackground.getBrightness() < 0.5f);
        }
    }
}

//==============================================================================
// What a window builds when it opens and what waits until it is first needed: the pages
// nobody looks at compose their pictures and rescale their knobs only once shown, and then
// show exactly what a page composed at once shows; an instance without a window loads no face.

namespace
{
    /** The page picture as composing at once made it: the window's background under the
        page area with the artwork drawn over it. */
    juce::Image pagePictureComposedAtOnce (PX_Editor& window, int artworkIndex)
    {
        const auto area = window.getPageArea().getBounds();
        const auto piece = windowPictures::paintedBackground (window).getClippedImage ({ area.getX(), area.getY(), 616, 540 });
        juce::Image image (juce::Image::RGB, 616, 540, true);
        juce::Graphics g (image);
        g.drawImageAt (piece, 0, 0);
        g.drawImageAt (dynamic_cast<HL_LookAndFeel&> (window.getLookAndFeel()).findImage (artworkIndex), 0, 0);
        return image;
    }

    int pixelsThatDiffer (const juce::Image& a, const juce::Image& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return -1;

        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++differing;

        return differing;
    }

    template <typename Page>
    Page& windowPage (WindowFixture& f, EditPageId id)
    {
        auto* page = dynamic_cast<Page*> (f.window().getPageArea().findComponent (editPages::toInt (id)));
        EXPECT_NE (page, nullptr);
        return *page;
    }

    /** Paints the window whole, as its first paint on screen does. */
    void paintWindow (PX_Editor& window)
    {
        juce::Image target (juce::Image::RGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (target);
        window.paintEntireComponent (g, true);
    }
}

TEST (WindowStart, HiddenPagesComposeTheirPictureWhenTheirButtonShowsThem)
{
    WindowFixture f (0);
    auto& window = f.window();
    auto& assign = windowPage<HL_EditPage_Assign> (f, EditPageId::assign);
    auto& delRev = windowPage<HL_EditPage_DelRev> (f, EditPageId::singleDelRev);

    ASSERT_NE (f.shownPage(), editPages::toInt (EditPageId::assign));
    auto* shown = dynamic_cast<HL_EditPage*> (window.getPageArea().getViewedComponent());
    ASSERT_NE (shown, nullptr);
    EXPECT_FALSE (shown->isPictureDeferred()) << "the page on screen has its picture";

    for (auto* page : { (HL_EditPage*) &assign, (HL_EditPage*) &delRev })
    {
        SCOPED_TRACE (page->getEditPageId());
        EXPECT_TRUE (page->isPictureDeferred());
        EXPECT_TRUE (page->getImage().isValid()) << "a hidden page holds the current background meanwhile";
    }

    // The page's own button brings it up with the picture composing at once would have made.
    f.click ("btnAssign");
    ASSERT_EQ (f.shownPage(), editPages::toInt (EditPageId::assign));
    EXPECT_FALSE (assign.isPictureDeferred());
    EXPECT_EQ (pixelsThatDiffer (assign.getImage(), pagePictureComposedAtOnce (window, HL_EditPage_Assign::artworkIndex)), 0);

    // The Delay/Reverb page composes the artwork of its effect mode, the same as before.
    f.click ("btnDelRev");
    ASSERT_EQ (f.shownPage(), editPages::toInt (EditPageId::singleDelRev));
    EXPECT_FALSE (delRev.isPictureDeferred());
    int artworksShown = 0;
    for (int artwork = 22; artwork <= 26; ++artwork)
        artworksShown += pixelsThatDiffer (delRev.getImage(), pagePictureComposedAtOnce (window, artwork)) == 0 ? 1 : 0;
    EXPECT_EQ (artworksShown, 1) << "one of the page's five artworks, as composing at once made it";
}

TEST (WindowStart, ThemeChangeReachesPagesNotYetShown)
{
    WindowFixture f (0);
    f.showOnScreen();
    WindowInput input;
    auto& window = f.window();
    auto& assign = windowPage<HL_EditPage_Assign> (f, EditPageId::assign);

    ASSERT_TRUE (input.click (f.button ("btnMore")));
    ASSERT_TRUE (input.chooseFromMenu ({ "Color Themes", "Nightly" }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return assign.isPictureDeferred(); }));

    ASSERT_TRUE (input.click (f.button ("btnAssign")));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.shownPage() == editPages::toInt (EditPageId::assign); }));
    EXPECT_EQ (pixelsThatDiffer (assign.getImage(), pagePictureComposedAtOnce (window, HL_EditPage_Assign::artworkIndex)), 0)
        << "the page shows the new theme, composed when shown";
}

TEST (WindowStart, KnobsOfHiddenPagesRescaleTheirStripsWhenFirstDrawn)
{
    WindowFixture f (0);
    auto& assign = windowPage<HL_EditPage_Assign> (f, EditPageId::assign);

    int pending = 0;
    for (auto& [index, control] : pageControls (assign))
        if (control->isFilmStripScalingPending())
            ++pending;
    EXPECT_GT (pending, 0) << "knobs of a page not shown wait with their strips";

    f.click ("btnAssign");
    paintWindow (f.window());

    auto& lf = f.manager().getHLLookAndFeel();
    const auto& catalogue = f.ifc().getControls();
    int compared = 0;

    for (auto& [index, control] : pageControls (assign))
    {
        const auto position = assign.findVstIndex (index, 0, control->getPageCode());
        if (! control->isVisible() || control->getWidth() <= 0 || position < 0)
            continue;

        SCOPED_TRACE (control->getName());
        EXPECT_FALSE (control->isFilmStripScalingPending()) << "drawn, so rescaled";

        // The same strip a knob standing alone rescales at once for that size.
        PX_Slider alone (catalogue.ctrlProperties.getSubSet (position, assign.getActiveSubSet (index)), lf, 3);
        alone.setBounds (control->getBounds());
        EXPECT_EQ (control->getFilmStrip().getPixelData(), alone.getFilmStrip().getPixelData());
        ++compared;
    }

    EXPECT_GT (compared, 0);
}

TEST (WindowStart, EveryLookAndFeelSharesOnePairOfFaces)
{
    PageFixture f;
    auto& lf = f.manager().getHLLookAndFeel();
    EXPECT_EQ (lf.getFont (0).getTypefaceName(), juce::String ("DejaVu Sans"));
    EXPECT_EQ (lf.getFont (0).getTypefacePtr(), f.lookAndFeel.getFont (0).getTypefacePtr());
    EXPECT_EQ (lf.getFont (1).getTypefacePtr(), f.lookAndFeel.getFont (1).getTypefacePtr());
    EXPECT_NE (lf.getFont (0).getTypefacePtr(), lf.getFont (1).getTypefacePtr());
}

// An envelope point dragged with the mouse on the window as it shows on the virtual screen,
// and undone with the window's undo button: one drag is one undo step, however many controls
// it sets and however long it rests.
namespace
{
    /** The window on the virtual screen, the mouse reaching it through its peer, and the undo
        engine on a clock the test moves. */
    struct EnvelopeDragWindow : WindowFixture
    {
        TestClock& undoClock = harness.clock();
        juce::int64 eventTime = juce::Time::currentTimeMillis();

        explicit EnvelopeDragWindow (int editMode) : WindowFixture (editMode)
        {
            undoClock.hold (500000);
            window().addToDesktop (0);
            window().setVisible (true);
            ProcessorHarness::pump (20);
        }

        ~EnvelopeDragWindow()
        {
            juce::ModifierKeys::currentModifiers = {};
        }

        void mouse (juce::Component& on, juce::Point<float> at, bool buttonDown)
        {
            auto* peer = window().getPeer();
            ASSERT_NE (peer, nullptr);
            const auto mods = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
            juce::ModifierKeys::currentModifiers = mods;
            eventTime += 15;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (on.localPointToGlobal (at)),
                                    mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, eventTime);
        }

        /** The envelope that the page on screen shows. */
        PX_5P_Env* shownEnvelope()
        {
            auto* viewed = window().getPageArea().getViewedComponent();

            if (viewed == nullptr)
                return nullptr;

            // The Osc page's only envelope, or the Filter page's first: the filter's.
            const auto envelopes = componentLookup::findAll<PX_5P_Env> (*viewed);
            return envelopes.empty() ? nullptr : envelopes.front();
        }

        int undoSteps() { return ifc().getUndoCore().getNumUndoActions (manager().getEditMode() == 0 ? 0 : manager().getActiveMultiProgramId()); }
    };
}

TEST (WindowEnvelopeDrag, ADragOfAPointIsOneUndoStepHoweverLongItLasts)
{
    struct Case
    {
        int editMode;
        const char* pageButton;
        int firstControl;
        int part;   // the Multipart double-clicked in its list first (0: none)
    };
    const Case cases[] = {
        { 0, "btnOsc", 59, 0 },
        { 0, "btnFilter", 54, 0 },
        { 1, "btnOsc", 59, 0 },     // the active part's envelope: an entry of the Multi's history
        { 1, "btnFilter", 54, 7 },  // any part, not only the first
        { 2, "btnOsc", 59, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pageButton) + " in edit mode " + juce::String (c.editMode) + ", part " + juce::String (c.part));
        EnvelopeDragWindow w (c.editMode);

        if (c.part > 0)
        {
            auto* parts = w.window().getPartManagerListBox();
            ASSERT_NE (parts, nullptr);
            parts->scrollToEnsureRowIsOnscreen (c.part - 1);
            const auto row = parts->getRowPosition (c.part - 1, true).getCentre().toFloat();
            w.mouse (*parts, row, false);
            for (int press = 0; press < 2; ++press)
            {
                w.mouse (*parts, row, true);
                w.mouse (*parts, row, false);
            }
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.manager().getOneBasedMultipart() == c.part; }))
                << "the double click makes part " << c.part << " the edited one";
        }

        const int part = w.manager().getOneBasedMultipart();
        auto vst = [&] (int k) { return w.vstIndex (c.firstControl + k, part, 0); };

        const int before[5] = { 20, 40, 80, 60, 50 };
        for (int k = 0; k < 5; ++k)
            w.set (vst (k), before[k], 0);
        ASSERT_TRUE (w.waitForValue (vst (4), before[4]));

        w.click (c.pageButton);
        auto* env = w.shownEnvelope();
        ASSERT_NE (env, nullptr);
        const ShownEnvelope drawn (*env);
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return drawn.point (2).y > 30.0f; })) << "the page shows the values";
        w.window().getPageArea().setViewPosition (0, env->getBottom() - w.window().getPageArea().getViewHeight() / 2);
        ProcessorHarness::pump (5);
        ASSERT_TRUE (env->isShowing());
        const int stepsBefore = w.undoSteps();

        // Point 2 (decay time and sustain level) picked up and pulled up and right, with a
        // rest of two seconds halfway, as a musician hesitates.
        const auto start = drawn.point (2).roundToInt();
        const auto end = start + juce::Point<int> (20, -30);
        WindowInput input;
        ASSERT_TRUE (input.drag (*env, start, *env, end, {}, 10, [&] (int step) {
            if (step == 5)
            {
                w.settle();
                w.undoClock.advance (2000);
                w.ifc().getUndoCore().processSingleUndoBuffer();   // the engine's passes during the rest
                w.ifc().getUndoCore().processMultiUndoBuffer();
            }
        }));
        w.settle();

        const int decay = (int) w.manager().getParameterValue (vst (1));
        const int sustain = (int) w.manager().getParameterValue (vst (2));
        EXPECT_NE (decay, before[1]);
        EXPECT_NE (sustain, before[2]);

        // The engine's clock runs on until the drag's step is in the history, 100 ms for each
        // pass of the engine: every move of the drag is offered by now, and the first pass
        // takes them all in, so the engine never sees more time go by than it has had passes
        // to take in the drag (its clock running ahead of it would file a rested drag's early
        // moves as steps of their own).
        auto passes = PX_WakeCounter::get (PX_WakeCounter::Source::undoPass);
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            if (const auto seen = PX_WakeCounter::get (PX_WakeCounter::Source::undoPass); seen != passes)
            {
                passes = seen;
                w.undoClock.advance (100);
            }
            return w.undoSteps() > stepsBefore;
        }));
        w.ifc().getUndoCore().processSingleUndoBuffer();
        w.ifc().getUndoCore().processMultiUndoBuffer();
        EXPECT_EQ (w.undoSteps(), stepsBefore + 1);

        // One click on Undo brings back the time and the level together.
        w.click ("btnUndo");
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
            return (int) w.manager().getParameterValue (vst (1)) == before[1]
                   && (int) w.manager().getParameterValue (vst (2)) == before[2];
        })) << "decay "
            << (int) w.manager().getParameterValue (vst (1)) << ", sustain " << (int) w.manager().getParameterValue (vst (2));

        w.click ("btnRedo");
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
            return (int) w.manager().getParameterValue (vst (1)) == decay && (int) w.manager().getParameterValue (vst (2)) == sustain;
        }));
    }
}

namespace
{
    /** The Multi mode on the screen, with the parts named listening on channel 6 besides
        part 2, which answers it: a change of one of theirs is refused with a notice. */
    struct SharedChannelWindow : WindowFixture
    {
        /** prepare, when given, sets the programs before the Multi is activated again. */
        explicit SharedChannelWindow (std::initializer_list<int> oneBasedParts, const std::function<void (SharedChannelWindow&)>& prepare = {})
            : WindowFixture (1)
        {
            multiId = manager().getActiveMultiProgramId();
            EXPECT_GE (multiId, 0);
            auto& multi = ifc().getMultiProgram (multiId);
            multi.setParameter (34, 6, 1); // part 2 on channel 6

            for (int part : oneBasedParts)
                multi.setParameter (34, 6, part - 1);

            if (prepare)
                prepare (*this);

            manager().activateMultiProgram (multiId);
            showOnScreen();
        }

        /** The part's row double-clicked in the part list. */
        testing::AssertionResult choosePart (int oneBasedPart)
        {
            auto* parts = window().getPartManagerListBox();
            if (parts == nullptr)
                return testing::AssertionFailure() << "no part list";

            parts->scrollToEnsureRowIsOnscreen (oneBasedPart - 1);
            if (auto r = input.doubleClick (*parts, parts->getRowPosition (oneBasedPart - 1, true).getCentre()); ! r)
                return r;

            if (! ProcessorHarness::pumpUntil ([&] { return manager().getOneBasedMultipart() == oneBasedPart; }))
                return testing::AssertionFailure() << "part " << oneBasedPart << " never became active";

            return testing::AssertionSuccess();
        }

        /** The page the button shows, with the control scrolled onto the screen. */
        PX_Slider* showControl (const char* pageButton, int controlIndex)
        {
            if (! input.click (button (pageButton)))
                return nullptr;

            auto* control = shownControl (controlIndex);
            if (control == nullptr)
                return nullptr;

            window().getPageArea().setViewPosition (0, juce::jmax (0, control->getY() - 40));
            ProcessorHarness::pump (5);
            return PageFixture::faceOf (*control)->isShowing() ? control : nullptr;
        }

        /** Looked up anew each time: the page may build a control again when it redraws its values. */
        PX_Slider* shownControl (int controlIndex)
        {
            auto* page = dynamic_cast<HL_EditPage*> (window().getPageArea().getViewedComponent());
            return page != nullptr ? page->findControl ((unsigned short) controlIndex) : nullptr;
        }

        /** The notice waited for, its OK clicked, and the queue's work done. */
        void answerNotice()
        {
            PX_InfoBox* box = nullptr;
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
                box = dynamic_cast<PX_InfoBox*> (ifc().getDialogHandler().getDialogComponent());
                return box != nullptr && box->isShowing();
            }));
            EXPECT_TRUE (componentLookup::named<juce::Label> (*box, "Info").getText().contains ("Your action will be cancelled"));
            ASSERT_TRUE (input.click (*box->getOkButton()));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! ifc().getDialogHandler().isDialogUpOrPending(); }));
            settle();
        }

        static juce::MemoryBlock bytesOf (const PX_Program& program)
        {
            juce::MemoryBlock block;
            program.getDataBlock (block);
            return block;
        }

        int multiId = -1;
        WindowInput input;
    };
}

// Part 4 listens on the channel part 2 answers: a knob of part 4 turned in the window is
// refused with a notice that the action is cancelled. The fault: the part kept the refused
// value, shown nowhere until the page was drawn again and then saved with the session.
TEST (WindowSharedChannel, AKnobTurnTheNoticeCancelsLeavesThePartAsItWas)
{
    SharedChannelWindow f ({ 4 });
    ASSERT_TRUE (f.choosePart (4));
    auto* knob = f.showControl ("btnFilter", testControls::cutoff);
    ASSERT_NE (knob, nullptr);

    auto& part = f.ifc().getMultipartProgram (3, f.multiId);
    const int before = part.getParameter (testControls::cutoff);
    ASSERT_EQ (knob->getMidiValue(), before);
    ASSERT_TRUE (f.input.wheel (*knob, knob->getLocalBounds().getCentre(), before < knob->getMidiMaximum() ? 0.1f : -0.1f));
    f.answerNotice();

    EXPECT_EQ (part.getParameter (testControls::cutoff), before) << "the part keeps its value";
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
        auto* shown = f.shownControl (testControls::cutoff);
        return shown != nullptr && shown->getMidiValue() == before;
    })) << "the knob shows it again";
}

// Byte 4 as the synthesizer's own programs have it: Filter Select in bits 0 and 1 with
// bits 2 and 3 clear, which the window never writes. Filter Select chosen from its menu for
// parts 3, 4 and 5, each refused: every byte of each part stays as it was, byte 4 above all.
// The fault: the old value was written again through Filter Select, 00 becoming 0C, 02 0E
// and 03 0F, so the part and a bank saved afterwards no longer held what was loaded.
TEST (WindowSharedChannel, AFilterSelectTheNoticeCancelsLeavesEveryByteOfThePart)
{
    constexpr juce::uint8 ownBytes[] = { 0x00, 0x02, 0x03 }; // of parts 3, 4 and 5
    SharedChannelWindow f ({ 3, 4, 5 }, [&] (SharedChannelWindow& w) {
        for (int i = 0; i < 3; ++i)
            w.ifc().getMultipartProgram (2 + i, w.multiId).setParameter (PX_SingleProgram::filterSelectByte, ownBytes[i]);
    });
    const juce::StringArray entries { "Filter 1", "Filter 2", "Filter 1+2" };

    for (int i = 0; i < 3; ++i)
    {
        const int oneBasedPart = 3 + i;
        SCOPED_TRACE ("part " + juce::String (oneBasedPart));
        auto& part = f.ifc().getMultipartProgram (oneBasedPart - 1, f.multiId);
        const auto before = SharedChannelWindow::bytesOf (part);
        ASSERT_EQ ((juce::uint8) before[PX_SingleProgram::filterSelectByte], ownBytes[i]);

        ASSERT_TRUE (f.choosePart (oneBasedPart));
        auto* menu = f.showControl ("btnFilter", PX_SingleProgram::filterSelectParameter);
        ASSERT_NE (menu, nullptr);
        const int shown = menu->getMidiValue();
        ASSERT_TRUE (f.input.click (*PageFixture::faceOf (*menu)));
        ASSERT_TRUE (WindowInput::waitForMenu());
        ASSERT_TRUE (f.input.chooseFromMenu ({ entries[shown == 0 ? 1 : 0] }));
        f.answerNotice();

        EXPECT_EQ (SharedChannelWindow::bytesOf (part), before);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
            auto* again = f.shownControl (PX_SingleProgram::filterSelectParameter);
            return again != nullptr && again->getMidiValue() == shown;
        })) << "the menu shows the kept selection again";
    }
}

// The effect send of part 4 on the Multi's Delay/Reverb page is a byte of the Multi: turned
// there and refused, the Multi keeps every byte and the knob shows the kept value again.
TEST (WindowSharedChannel, AnEffectSendTheNoticeCancelsLeavesTheMultiAsItWas)
{
    SharedChannelWindow f ({ 4 });
    ASSERT_TRUE (f.choosePart (4));
    auto* knob = f.showControl ("btnDelRev", 113);
    ASSERT_NE (knob, nullptr);

    auto& multi = f.ifc().getMultiProgram (f.multiId);
    const auto before = SharedChannelWindow::bytesOf (multi);
    const int shown = knob->getMidiValue();
    ASSERT_EQ (shown, (int) multi.getParameter (113, 3));
    ASSERT_TRUE (f.input.wheel (*knob, knob->getLocalBounds().getCentre(), shown < knob->getMidiMaximum() ? 0.1f : -0.1f));
    f.answerNotice();

    EXPECT_EQ (SharedChannelWindow::bytesOf (multi), before);
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
        auto* again = f.shownControl (113);
        return again != nullptr && again->getMidiValue() == shown;
    })) << "the knob shows the kept value again";
}
