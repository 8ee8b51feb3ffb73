// The Multi page and its sixteen channel strips: layout, selection, the strips' own value
// path, solo switching as momentary "Part On/Off" messages, and key zones.

#include "pages/PageFixture.h"

#include "controls/MenuRowMark.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "pages/PageControls.h"
#include "pages/base/PX_PageWindow.h"
#include "pages/edit/HL_EditPage_Multi.h"
#include "pages/multi/PX_ChannelStrip.h"
#include "support/ComponentLookup.h"
#include "support/TestHelpers.h"
#include "support/WindowInput.h"

namespace
{
    constexpr int channelStripPageCode = 114;

    /** A window as the pages find it among their ancestors: inside one a strip paints its
        selection. */
    struct StripWindow : juce::Component,
                         PX_PageWindow
    {
        void postPartListRowSelection (int) override {}
    };

    /** A Multi page over Multi 0 in the Multi edit mode, with part 1 active. */
    struct MultiFixture : PageFixture
    {
        std::unique_ptr<HL_EditPage_Multi> page;

        MultiFixture()
        {
            manager().activateMultiProgram (0);
            manager().setEditMode (1);
            manager().setOneBasedMultipart (1);
            page = makePage<HL_EditPage_Multi>();
            settledSynth();
            clearSentToSynth();
        }

        ~MultiFixture()
        {
            // A dismissed menu's window is deleted a while after it was hidden; the menus
            // this page opened go before the page and the look and feel they were made with.
            juce::PopupMenu::dismissAllActiveMenus();
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([] { return ! anyMenuWindow(); })) << "the menu windows were deleted";
        }

        /** Whether a menu window is on the desktop, shown or hidden but not yet deleted. */
        static bool anyMenuWindow()
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu")
                    return true;

            return false;
        }

        PX_ChannelStrip& strip (int part) { return *page->getChannelStrip (part); }

        int stored (int parameter, int part) { return manager().getParameterValue (vstIndex (parameter, part, channelStripPageCode)); }

        void store (int parameter, int part, int value)
        {
            const auto vst = vstIndex (parameter, part, channelStripPageCode);
            set (vst, value, 0);
            waitForValue (vst, value);
        }

        void clickSolo (int part)
        {
            auto* button = dynamic_cast<PX_ControlSubButton*> (strip (part).findControl (PX_ChannelStrip::soloControl)->getSubControl());
            button->setToggleState (! button->getToggleState(), juce::dontSendNotification);
            strip (part).buttonClicked (button);
        }

        /** Whether the strip paints itself as the active part's: its picture is not the one
            it paints unselected. A strip paints its selection only inside a window. */
        bool looksSelected (int part)
        {
            auto& s = strip (part);
            return testHelpers::paintsFlagOn (s, [&s] (bool selected) { s.selectStrip (selected); });
        }

        /** Whether the strip's Solo switch shows on. */
        bool soloShown (int part) { return strip (part).findControl (PX_ChannelStrip::soloControl)->getMidiValue() != 0; }

        /** Whether a key-zone keyboard shows in an open popup menu. */
        static bool keyboardMenuShown()
        {
            for (auto* menu : WindowInput::openMenus())
                if (! componentLookup::findAll<PX_MidiKeyboardComp> (*menu).empty())
                    return true;

            return false;
        }

        bool onOffShown (int part)
        {
            return strip (part).findControl (PX_ChannelStrip::onOffControl)->isSliderOrSubControlVisible();
        }

        /** The "Part On/Off" messages that reached the synthesizer: (part, value) in order. */
        std::vector<std::pair<int, int>> onOffMessages()
        {
            std::vector<std::pair<int, int>> result;
            for (const auto& m : settledSynth())
                if (m.size() == 11 && m[0] == 0xF0 && m[6] == channelStripPageCode && m[8] == PX_ChannelStrip::onOffControl)
                    result.emplace_back (m[7] + 1, m[9]);
            clearSentToSynth();
            return result;
        }
    };

    juce::MouseEvent press (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    }
}

TEST (MultiPage, SixteenStripsSideBySideEachWithItsPartsControls)
{
    MultiFixture f;

    EXPECT_EQ (f.page->getChannelStrip (0), nullptr);
    EXPECT_EQ (f.page->getChannelStrip (-1), nullptr);
    EXPECT_EQ (f.page->getChannelStrip (17), nullptr);

    for (int part = 1; part <= 16; ++part)
    {
        auto* strip = f.page->getChannelStrip (part);
        ASSERT_NE (strip, nullptr);
        EXPECT_EQ (strip->getStripPart(), part);
        EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (86 + 32 * (part - 1), 29, 30, 540 - 29));
        EXPECT_EQ (pageControls (*strip).size(), 16u);
        EXPECT_EQ (strip->getHelpIndex(), 38);

        // every shown control lies inside its strip
        for (auto& [index, control] : pageControls (*strip))
            EXPECT_TRUE (strip->getLocalBounds().contains (PageFixture::faceOf (*control)->getBounds())) << part << " " << index;
    }

    EXPECT_EQ (f.strip (16).getRight(), 596);
    EXPECT_NE (f.page->findControl (HL_EditPage_Multi::delayOutputControl), nullptr);
}

TEST (MultiPage, UpdateSelectsTheActivePartsStripAndShowsEveryPartsValues)
{
    MultiFixture f;
    f.store (39, 7, 101);   // volume of part 7
    f.store (39, 8, 12);
    StripWindow window;
    window.addAndMakeVisible (*f.page);

    for (int active : { 12, 3 })
    {
        f.manager().setOneBasedMultipart (active);
        f.page->update();

        for (int part = 1; part <= 16; ++part)
            EXPECT_EQ (f.looksSelected (part), part == active) << active << " " << part;
    }

    EXPECT_EQ (f.strip (7).findControl (39)->getMidiValue(), 101);
    EXPECT_EQ (f.strip (8).findControl (39)->getMidiValue(), 12);

    f.manager().setEditMode (0);
    f.page->update();
    for (int part = 1; part <= 16; ++part)
        EXPECT_FALSE (f.looksSelected (part));
    window.removeChildComponent (f.page.get());
}

TEST (MultiPage, DelayOutputSendsTheMultisValueWhateverPartIsActive)
{
    MultiFixture f;
    f.manager().setOneBasedMultipart (9);
    auto* output = f.page->findControl (HL_EditPage_Multi::delayOutputControl);
    ASSERT_NE (output, nullptr);
    const auto vst = f.vstIndex (22, 1, 114);
    const auto target = f.manager().getParameterValue (vst) == 3 ? 4 : 3;

    output->setValue (output->convertToDoubleValue (target), juce::sendNotificationSync);
    EXPECT_TRUE (f.waitForValue (vst, target));

    f.set (vst, 5, 0);
    f.waitForValue (vst, 5);
    f.page->update();
    EXPECT_EQ (output->getMidiValue(), 5);
}

TEST (MultiPage, WheelAndDragSettingsReachEveryStripControl)
{
    MultiFixture f;
    f.page->reverseControlScrolling (true);
    f.page->setSliderDragStyle (2);

    EXPECT_TRUE (f.page->findControl (HL_EditPage_Multi::delayOutputControl)->isScrollingReversed());
    for (int part = 1; part <= 16; ++part)
        for (auto& [index, control] : pageControls (f.strip (part)))
        {
            EXPECT_TRUE (control->isScrollingReversed());
            EXPECT_EQ (control->getMouseDragStyle(), 2);
        }
}

TEST (MultiPage, AStripEditsItsOwnPartAndMakesItActive)
{
    MultiFixture f;
    auto& strip = f.strip (5);

    // a knob of strip 5 edits part 5, even while another part is active
    auto* volume = strip.findControl (39);
    const auto target = f.stored (39, 5) == 90 ? 91 : 90;
    volume->setValue (volume->convertToDoubleValue (target), juce::sendNotificationSync);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (39, 5, channelStripPageCode), target));

    // a switch click activates the part first and stores the switch for it
    auto* hold = strip.findControl (74);
    auto* button = dynamic_cast<PX_ControlSubButton*> (hold->getSubControl());
    ASSERT_NE (button, nullptr);
    const auto on = f.stored (74, 5) == 0;
    button->setToggleState (on, juce::dontSendNotification);
    strip.buttonClicked (button);
    EXPECT_EQ (f.manager().getOneBasedMultipart(), 5);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (74, 5, channelStripPageCode), on ? 1 : 0));

    // a middle-button press opens no menu but activates the part
    juce::PopupMenu::dismissAllActiveMenus();
    auto& other = f.strip (6);
    auto* label = other.findControl (34)->getSubControl();
    other.mouseDown (press (*label, { 3.0f, 3.0f }, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier)));
    EXPECT_EQ (f.manager().getOneBasedMultipart(), 6);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // a left press on a value-name label opens its value menu, on a key label the keyboard
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    other.mouseDown (press (*label, { 3.0f, 3.0f }, left));
    ASSERT_TRUE (WindowInput::waitForMenu());
    EXPECT_FALSE (MultiFixture::keyboardMenuShown());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    for (unsigned short key : { PX_ChannelStrip::lowKeyControl, PX_ChannelStrip::highKeyControl })
    {
        other.mouseDown (press (*other.findControl (key)->getSubControl(), { 3.0f, 3.0f }, left));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([] { return MultiFixture::keyboardMenuShown(); })) << key;
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([] { return WindowInput::openMenus().isEmpty(); }));
    }
}

TEST (MultiPage, AValueMenuMarksTheCurrentRowAndSetsMinimumPlusRow)
{
    MultiFixture f;
    auto& strip = f.strip (2);

    struct Case
    {
        unsigned short control;
        int value;
        int chosenRow;
    };
    const Case cases[] = { { 34, 9, 3 }, { 43, 70, 0 }, { 35, 60, 127 } };   // channel, pan, low key

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        auto* control = strip.findControl (c.control);
        ASSERT_NE (control, nullptr);
        control->updateFromMidiValue (c.value);

        auto menu = strip.createValueMenu (*control, { -20, 0, 70, 18 });
        int rows = 0, markedRow = -1;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            EXPECT_EQ (item.itemID, rows + 1);
            if (rows < (int) control->getMenuItems().size())
            {
                EXPECT_EQ (item.text, control->getMenuItems()[(size_t) rows].text) << "the row's title, read out by a screen reader";
            }
            if (auto* row = dynamic_cast<PX_MenuItemComp*> (item.customComponent.get()); row != nullptr && marked (*row))
                markedRow = rows;
            ++rows;
        }
        EXPECT_EQ (rows, (int) control->getMenuItems().size());
        EXPECT_EQ (markedRow, c.value);

        PX_ChannelStrip::chooseMenuRow (control, c.chosenRow + 1);
        EXPECT_EQ (control->getValue(), control->getMinimum() + c.chosenRow);
        EXPECT_TRUE (f.waitForValue (f.vstIndex (c.control, 2, channelStripPageCode), control->getMidiValue()));
    }
}

TEST (MultiPage, SoloingSwitchesPartsOnTheSynthesizerWithoutStoringAnything)
{
    MultiFixture f;
    for (int part = 1; part <= 16; ++part)
        f.store (72, part, part % 2);   // odd parts on, even parts off
    f.clearSentToSynth();

    // solo 3: part 3 on, every other part off, every On/Off switch hidden
    f.clickSolo (3);
    auto sent = f.onOffMessages();
    ASSERT_EQ (sent.size(), 16u);
    for (auto [part, value] : sent)
        EXPECT_EQ (value, part == 3 ? 1 : 0) << part;
    for (int part = 1; part <= 16; ++part)
    {
        EXPECT_FALSE (f.onOffShown (part));
        EXPECT_EQ (f.stored (72, part), part % 2);
    }

    // solo 5 as well: part 5 on, nothing else changes
    f.clickSolo (5);
    EXPECT_EQ (f.onOffMessages(), (std::vector<std::pair<int, int>> { { 5, 1 } }));

    // release 3: part 3 off, 5 stays on, switches stay hidden
    f.clickSolo (3);
    EXPECT_EQ (f.onOffMessages(), (std::vector<std::pair<int, int>> { { 3, 0 } }));
    EXPECT_FALSE (f.onOffShown (1));

    // release 5: part 5 off, then every part its stored value, switches back
    f.clickSolo (5);
    sent = f.onOffMessages();
    ASSERT_EQ (sent.size(), 17u);
    EXPECT_EQ (sent.front(), std::make_pair (5, 0));
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_EQ (sent[i], std::make_pair ((int) i, (int) i % 2));
    for (int part = 1; part <= 16; ++part)
    {
        EXPECT_TRUE (f.onOffShown (part));
        EXPECT_EQ (f.stored (72, part), part % 2);
    }
}

TEST (MultiPage, ActivatingAnotherMultiClearsEverySoloSilently)
{
    MultiFixture f;
    f.clickSolo (2);
    // a first solo switches all 16 parts; wait for every one so none arrives after the activation
    size_t soloMessages = 0;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { soloMessages += f.onOffMessages().size(); return soloMessages >= 16; }));
    ASSERT_TRUE (f.soloShown (2));
    ASSERT_FALSE (f.onOffShown (2));

    f.manager().activateMultiProgram (1);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! f.soloShown (2) && f.onOffShown (2); }));
    ProcessorHarness::pump (20);

    EXPECT_TRUE (f.onOffMessages().empty());
    for (int part = 1; part <= 16; ++part)
    {
        EXPECT_TRUE (f.onOffShown (part));
        EXPECT_FALSE (f.soloShown (part));
    }

    // the Solo switch keeps its own state through updates
    f.clickSolo (4);
    f.page->update();
    EXPECT_EQ (f.strip (4).findControl (PX_ChannelStrip::soloControl)->getMidiValue(), 1);
}

TEST (MultiPage, KeyZoneEdgesSetThePartsLowestAndHighestKey)
{
    MultiFixture f;
    f.store (35, 4, 20);
    f.store (36, 4, 100);
    f.page->update();
    auto& strip = f.strip (4);

    struct Case
    {
        int edge, note, low, high;
    };
    const Case cases[] = {
        { 0, 36, 36, 100 },
        { 1, 84, 36, 84 },
        { 0, 90, 84, 84 },      // the lowest key never passes the highest
        { 1, 10, 84, 84 },      // nor the highest the lowest
        { 1, 200, 84, 127 },    // inside the keyboard
        { 0, -5, 0, 127 },
        { -1, 60, 0, 127 },     // a drag without a chosen edge
        { 2, 60, 0, 127 },
    };

    for (const auto& c : cases)
    {
        strip.keyZoneChanged (c.edge, c.note);
        f.settle();
        EXPECT_EQ (f.stored (35, 4), c.low) << c.edge << " " << c.note;
        EXPECT_EQ (f.stored (36, 4), c.high) << c.edge << " " << c.note;
    }
}

TEST (MultiPage, TheStripAndItsPopupKeyboardAgreeOnThePartsKeyZone)
{
    MultiFixture f;
    f.store (35, 6, 30);
    f.store (36, 6, 90);
    auto& strip = f.strip (6);
    strip.channelStripTouched();
    f.page->update();

    auto menu = strip.createKeyboardMenu();
    PX_ChannelStrip::KeyboardPopup* popup = nullptr;
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++items)
        popup = dynamic_cast<PX_ChannelStrip::KeyboardPopup*> (it.getItem().customComponent.get());
    ASSERT_EQ (items, 1);
    ASSERT_NE (popup, nullptr);

    ASSERT_NE (popup->getKeyboard(), nullptr);
    auto& keyboard = *popup->getKeyboard();
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (0, 0, 600, 50));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return keyboard.getKeyZone (6) == std::make_pair (30, 90); }));

    auto agree = [&] (int low, int high) {
        return ProcessorHarness::pumpUntil ([&] {
            f.page->update();
            return keyboard.getKeyZone (6) == std::make_pair (low, high)
                   && strip.findControl (35)->getMidiValue() == low && strip.findControl (36)->getMidiValue() == high
                   && f.stored (35, 6) == low && f.stored (36, 6) == high;
        });
    };

    // edges reported by the keyboard move the strip's controls and the part's stored zone
    keyboard.sendKeyzoneChangeMessage (0, 48);
    EXPECT_TRUE (agree (48, 90));
    keyboard.sendKeyzoneChangeMessage (1, 72);
    EXPECT_TRUE (agree (48, 72));

    // a zone set on the strip shows on the keyboard
    auto* high = strip.findControl (36);
    PX_ChannelStrip::chooseMenuRow (high, 100 + 1);
    EXPECT_TRUE (agree (48, 100));

    // the popup going away leaves the strip alone: a zone set on it afterwards is stored
    menu = juce::PopupMenu();
    PX_ChannelStrip::chooseMenuRow (high, 80 + 1);
    f.page->update();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.stored (36, 6) == 80 && strip.findControl (36)->getMidiValue() == 80; }));
}

TEST (MultiPage, InsideTheWindowATouchedStripSelectsItsRowInTheMultipartList)
{
    MultiFixture f;
    std::unique_ptr<juce::AudioProcessorEditor> window (f.processor().createEditorIfNeeded());
    auto* editor = dynamic_cast<PX_Editor*> (window.get());
    ASSERT_NE (editor, nullptr);
    auto* list = editor->getPartManagerListBox();
    ASSERT_NE (list, nullptr);
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);
    f.manager().setOneBasedMultipart (5);

    editor->addAndMakeVisible (*f.page);
    juce::Image background (juce::Image::RGB, 616, 540, true);
    f.page->setImage (background);
    ProcessorHarness::pump (20);
    list->deselectAllRows();

    // the Solo switch takes its red from the theme inside the window
    auto* solo = f.strip (1).findControl (PX_ChannelStrip::soloControl);
    EXPECT_EQ (dynamic_cast<PX_FilmStripControl*> (solo->getSubControl())->overlayColour, f.lookAndFeel.findColour (40));

    // the active part's strip posts nothing
    f.strip (5).channelStripTouched();
    ProcessorHarness::pump (20);
    EXPECT_EQ (list->getNumSelectedRows(), 0);

    f.strip (7).channelStripTouched();
    EXPECT_EQ (f.manager().getOneBasedMultipart(), 7);
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return list->getNumSelectedRows() == 1 && list->getSelectedRow() == 6; }));

    editor->removeChildComponent (f.page.get());
    f.processor().editorBeingDeleted (window.get());
}
