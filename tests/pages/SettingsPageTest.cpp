// The Settings page against the device manager on the virtual MIDI system: device menus,
// failing opens, filters, clock and time-code warnings, frame rates, the generation switch,
// the settings sent to the synthesizer and the exported settings file.

#include "pages/PageFixture.h"

#include "controls/buttons/PX_Button.h"
#include "controls/values/PX_ControlSubButton.h"
#include "editor/window/PX_Editor.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "midi/PX_MidiDeviceManager.h"
#include "pages/PageControls.h"
#include "pages/base/PX_Settings.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "editor/window/HL_EditPageArray.h"
#include "pages/edit/HL_EditPage_OSC.h"
#include "core/texts/lumoHLStringDefs.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_InfoBox.h"
#include "support/ComponentLookup.h"
#include "support/InfoTexts.h"
#include "support/ShownDialog.h"
#include "support/SyncProbe.h"
#include "support/WindowInput.h"

namespace
{
    using Role = PX_Settings::DeviceRole;

    // Inputs:  0 "Virtual Synth", 1 "Keys", 2 "Broken In", 3 "Disabled"
    // Outputs: 0 "Virtual Synth", 1 "Clock Box", 2 "Broken Out", 3 "Disabled"
    struct SettingsPageFixture : AppManagerFixture
    {
        HL_LookAndFeel lookAndFeel;
        std::unique_ptr<PX_Settings> ownPage;
        /** The page the test reads: its own, or the window's once the window is open. */
        PX_Settings* page = nullptr;
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        explicit SettingsPageFixture (bool withClockBox = true)
        {
            harness.destroyProcessor();
            harness.midi().addInputDevice ("Keys");
            harness.midi().addInputDevice ("Broken In");
            if (withClockBox)
                harness.midi().addOutputDevice ("Clock Box");
            harness.midi().addOutputDevice ("Broken Out");
            harness.midi().setOpenFails ("Broken In", true);
            harness.midi().setOpenFails ("Broken Out", true);
            harness.createProcessor();
            manager().activateSingleProgram (0);
            makePage();
        }

        ~SettingsPageFixture()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            ifc().getDialogHandler().killDialog();

            if (editor != nullptr)
                processor().editorBeingDeleted (editor.get());

            editor.reset();
        }

        void makePage()
        {
            ownPage = std::make_unique<PX_Settings> (ifc(), manager(), lookAndFeel, settings());
            page = ownPage.get();
            page->setBounds (0, 0, 616, 540);
            juce::Image background (juce::Image::RGB, 616, 540, true);
            background.clear (background.getBounds(), lookAndFeel.findColour (36));
            page->setImage (background);
            settings().sendChangeMessage();
            ProcessorHarness::pump (5);
        }

        PX_SettingsState& settings() { return ifc().getSettings(); }
        PX_MidiDeviceManager& devices() { return ifc().getMidiDeviceManager(); }

        /** The window on the screen with its Settings page brought up by the "Preferences"
            button: the page the test then reads, and where the mouse reaches the port fields.
            (The page opens its port menus only inside its window.) */
        void openWindowOnScreen()
        {
            takeErrors();
            editor.reset (processor().createEditorIfNeeded());
            auto* window = dynamic_cast<PX_Editor*> (editor.get());
            ASSERT_NE (window, nullptr);
            window->addToDesktop (0);
            window->setVisible (true);
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return window->isShowing() && window->getPeer() != nullptr; }));
            ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (*window, "Preferences")));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
                auto* shown = dynamic_cast<PX_Settings*> (window->getPageArea().getViewedComponent());
                return shown != nullptr && shown->isShowing();
            }));
            page = dynamic_cast<PX_Settings*> (window->getPageArea().getViewedComponent());
            ownPage.reset();
        }

        /** The role's field clicked and the port chosen by its name from the menu it opens. */
        testing::AssertionResult chooseDevice (Role role, const juce::String& name)
        {
            if (auto clicked = input.click (deviceLabel (*page, role)); ! clicked)
                return clicked;

            return input.chooseFromMenu ({ name });
        }

        /** The role's menu opened and closed with Escape, choosing nothing. */
        testing::AssertionResult dismissDeviceMenu (Role role)
        {
            if (auto clicked = input.click (deviceLabel (*page, role)); ! clicked)
                return clicked;

            if (auto shown = WindowInput::waitForMenu(); ! shown)
                return shown;

            if (auto closed = input.dismissMenu(); ! closed)
                return closed;

            ProcessorHarness::pump (0);   // the menu's answer arrives
            return testing::AssertionSuccess();
        }

        /** The texts the window's info box offers once it shows, then its OK clicked; none
            when no box comes up for what the window has been told. */
        juce::StringArray acknowledgeInfo()
        {
            auto& dialogs = ifc().getDialogHandler();
            PX_InfoBox* box = nullptr;
            dialogs.checkForNewInfoMessages();   // what the window does when the record tells it

            // With the window open a waiting text is always offered at once.
            if (! dialogs.isDialogUpOrPending())
                return {};

            if (! ProcessorHarness::pumpUntil ([&] { return (box = dynamic_cast<PX_InfoBox*> (dialogs.getDialogComponent())) != nullptr && box->isShowing(); }))
                return { "(no info box came up)" };

            const auto texts = infoTexts::readBox (dialogs);

            if (! input.click (*box->getOkButton())
                || ! ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() == nullptr; }))
                return { "(the info box did not close)" };

            return texts;
        }

        juce::String label (Role role) { return deviceLabel (*page, role).getText(); }

        bool shown (int control)
        {
            auto* c = page->findControl ((unsigned short) control);
            return c != nullptr && c->isSliderOrSubControlVisible();
        }

        void click (int control, bool on)
        {
            auto* c = page->findControl ((unsigned short) control);
            ASSERT_NE (c, nullptr);
            auto* button = dynamic_cast<PX_ControlSubButton*> (c->getSubControl());
            ASSERT_NE (button, nullptr);
            button->setToggleState (on, juce::dontSendNotification);
            page->buttonClicked (button);
        }

        void choose (int control, int midiValue)
        {
            auto* c = page->findControl ((unsigned short) control);
            ASSERT_NE (c, nullptr);
            c->setValue (c->convertToDoubleValue (midiValue), juce::sendNotificationSync);
        }

        WindowInput input;

        juce::StringArray takeErrors()
        {
            juce::StringArray texts;
            settings().getErrorMessages (texts);
            return texts;
        }

        /** How many texts wait for the window when all of them are that text (-1 otherwise;
            equal texts are shown once); takes them. */
        int countErrors (const juce::String& text)
        {
            const auto texts = takeErrors();
            return texts.isEmpty() || (texts.size() == 1 && texts[0] == text) ? texts.size() : -1;
        }
    };
}

// Each role's port chosen from the menu its field opens on the window's Settings page.
TEST (SettingsPage, DeviceMenusOpenAndCloseEachRole)
{
    SettingsPageFixture f;
    f.openWindowOnScreen();
    EXPECT_EQ (f.label (Role::dataOutput), "Disabled");
    EXPECT_FALSE (f.shown (15));

    struct Case
    {
        Role role;
        const char* name;
        bool input;
        int firstFilter;
        bool warns;
    };
    const Case cases[] = {
        { Role::dataOutput, "Virtual Synth", false, 15, false },
        { Role::dataInput, "Virtual Synth", true, 19, false },
        { Role::keyboardInput, "Keys", true, 23, false },
        { Role::clockOutput, "Clock Box", false, -1, true },
        { Role::timecodeOutput, "Clock Box", false, -1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.manager().setSessionEditState (false);
        ASSERT_TRUE (f.chooseDevice (c.role, c.name));
        EXPECT_EQ (f.acknowledgeInfo().size(), c.warns ? 1 : 0) << "the clock and the time code warn";
        EXPECT_EQ (f.label (c.role), c.name);
        EXPECT_TRUE (c.input ? f.harness.midi().isInputOpen (c.name) : f.harness.midi().isOutputOpen (c.name));
        EXPECT_TRUE (f.manager().isSessionEdited());
        if (c.firstFilter > 0)
        {
            EXPECT_TRUE (f.shown (c.firstFilter) && f.shown (c.firstFilter + 3));
        }
    }

    EXPECT_EQ (f.settings().getDataMidiOutputId(), 0);
    EXPECT_EQ (f.settings().getKeyboardMidiInputId(), 1);
    EXPECT_EQ (f.settings().getMTCMidiOutputId(), 1);

    // "Disabled", the last row, closes the role; a port another role holds stays open.
    ASSERT_TRUE (f.chooseDevice (Role::keyboardInput, "Disabled"));
    EXPECT_EQ (f.label (Role::keyboardInput), "Disabled");
    EXPECT_EQ (f.settings().getKeyboardMidiInputId(), -1);
    EXPECT_FALSE (f.harness.midi().isInputOpen ("Keys"));
    EXPECT_FALSE (f.shown (23));

    ASSERT_TRUE (f.chooseDevice (Role::clockOutput, "Disabled"));
    EXPECT_EQ (f.settings().getClockMidiOutputId(), -1);
    EXPECT_TRUE (f.harness.midi().isOutputOpen ("Clock Box"));   // the time code still uses it

    // A dismissed menu changes nothing but still marks the session edited.
    f.manager().setSessionEditState (false);
    ASSERT_TRUE (f.dismissDeviceMenu (Role::dataOutput));
    EXPECT_EQ (f.settings().getDataMidiOutputId(), 0);
    EXPECT_TRUE (f.manager().isSessionEdited());
}

TEST (SettingsPage, OneSystemInputNeverServesBothInputRoles)
{
    SettingsPageFixture f;
    f.openWindowOnScreen();
    ASSERT_TRUE (f.chooseDevice (Role::dataInput, "Virtual Synth"));
    ASSERT_EQ (f.settings().getDataMidiInputId(), 0);

    EXPECT_EQ (f.page->getDeviceMenuRows (Role::keyboardInput), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (f.page->getDeviceMenuRows (Role::dataOutput), (std::vector<int> { 0, 1, 2, 3 }));
    ASSERT_TRUE (f.input.click (deviceLabel (*f.page, Role::keyboardInput)));
    ASSERT_TRUE (WindowInput::waitForMenu());
    EXPECT_FALSE (WindowInput::menuEntries().contains ("Virtual Synth")) << WindowInput::menuEntries().joinIntoString (", ");
    ASSERT_TRUE (f.input.dismissMenu());
    ProcessorHarness::pump (0);

    // The row the menu left out, were it chosen all the same (the handler alone).
    f.page->deviceMenuItemChosen (Role::keyboardInput, 1);
    EXPECT_EQ (f.settings().getKeyboardMidiInputId(), -1);
    EXPECT_EQ (f.harness.midi().getNumInputOpens ("Virtual Synth"), 1);

    ASSERT_TRUE (f.chooseDevice (Role::keyboardInput, "Keys"));
    EXPECT_EQ (f.page->getDeviceMenuRows (Role::dataInput), (std::vector<int> { 0, 2, 3 }));
}

// The broken port chosen from the role's menu on the window's Settings page; the user reads
// why in the window's info box and closes it.
TEST (SettingsPage, ADeviceThatFailsToOpenTellsTheUserAndLeavesTheRoleClosed)
{
    SettingsPageFixture f;
    f.openWindowOnScreen();

    struct Case
    {
        Role role;
        const char* port;
        const juce::String& error;
        int firstFilter;
    };
    const Case cases[] = {
        { Role::dataInput, "Broken In", lumoHLStringDefs::gMidiInputError, 19 },
        { Role::keyboardInput, "Broken In", lumoHLStringDefs::gMidiInputError, 23 },
        { Role::dataOutput, "Broken Out", lumoHLStringDefs::gMidiOutputError, 15 },
        { Role::clockOutput, "Broken Out", lumoHLStringDefs::gMidiOutputError, -1 },
        { Role::timecodeOutput, "Broken Out", lumoHLStringDefs::gMidiOutputError, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.role);
        ASSERT_TRUE (f.chooseDevice (c.role, c.port));
        EXPECT_EQ (f.label (c.role), "Disabled");
        if (c.firstFilter > 0)
        {
            EXPECT_FALSE (f.shown (c.firstFilter));
        }

        const auto errors = f.acknowledgeInfo();
        ASSERT_EQ (errors.size(), 1) << errors.joinIntoString ("|");
        EXPECT_TRUE (errors[0].startsWith (c.error));
        EXPECT_TRUE (errors[0].contains ("Broken"));   // no clock or time-code warning either
    }

    EXPECT_EQ (f.settings().getDataMidiInputId(), -1);
    EXPECT_EQ (f.settings().getDataMidiOutputId(), -1);
    EXPECT_EQ (f.settings().getClockMidiOutputId(), -1);

    // a failing device that replaces a working one leaves the role closed, not on the old port
    ASSERT_TRUE (f.chooseDevice (Role::dataOutput, "Virtual Synth"));
    ASSERT_EQ (f.label (Role::dataOutput), "Virtual Synth");
    ASSERT_TRUE (f.chooseDevice (Role::dataOutput, "Broken Out"));
    EXPECT_EQ (f.acknowledgeInfo().size(), 1);
    EXPECT_EQ (f.label (Role::dataOutput), "Disabled");
    EXPECT_FALSE (f.harness.midi().isOutputOpen ("Virtual Synth"));
}

// Chosen from the menus on the window's Settings page; each warning shows in the window's
// info box, which the user closes.
TEST (SettingsPage, ClockAndTimecodeWarningsComeOncePerChoice)
{
    SettingsPageFixture f;
    f.openWindowOnScreen();

    for (auto [role, warning] : { std::pair<Role, juce::String> { Role::clockOutput, PX_Settings::getClockWarning() },
                                  std::pair<Role, juce::String> { Role::timecodeOutput, PX_Settings::getTimecodeWarning() } })
    {
        SCOPED_TRACE ((int) role);
        ASSERT_TRUE (f.chooseDevice (role, "Clock Box"));
        EXPECT_EQ (f.acknowledgeInfo(), juce::StringArray (infoTexts::asShown (warning)));
        ASSERT_TRUE (f.chooseDevice (role, "Clock Box"));   // chosen again: told again, once
        EXPECT_EQ (f.acknowledgeInfo(), juce::StringArray (infoTexts::asShown (warning)));
        ASSERT_TRUE (f.chooseDevice (role, "Virtual Synth"));
        EXPECT_EQ (f.acknowledgeInfo(), juce::StringArray (infoTexts::asShown (warning)));
        ASSERT_TRUE (f.chooseDevice (role, "Disabled"));   // no warning
        EXPECT_TRUE (f.acknowledgeInfo().isEmpty());
    }

    EXPECT_TRUE (PX_Settings::getTimecodeWarning().startsWith ("You have selected a Midi output to generate Midi Timecode messages."));
    EXPECT_TRUE (PX_Settings::getTimecodeWarning().contains ("please de-activate Midi Timecode\ragain by setting the Midiclock output"));
}

TEST (SettingsPage, FilterSwitchesSetThePortsFiltersAndFollowThem)
{
    SettingsPageFixture f;
    auto& devices = f.devices();

    f.click (7, true);    // notes, host output
    f.click (14, true);   // real time, host input
    EXPECT_EQ (devices.getHostOutputFilter(), 1);
    EXPECT_EQ (devices.getHostInputFilter(), 8);

    // without an open data input its switches are hidden and do nothing
    f.click (20, true);
    EXPECT_EQ (devices.getInputDeviceFilter (0), 0);

    f.page->deviceMenuItemChosen (Role::dataInput, 1);
    ASSERT_TRUE (f.shown (20));
    f.click (20, true);   // controllers, data input
    f.click (21, true);   // SysEx
    EXPECT_EQ (devices.getInputDeviceFilter (0), 6);
    f.click (21, false);
    EXPECT_EQ (devices.getInputDeviceFilter (0), 2);

    // the switches follow the ports through the record's change notice
    devices.getHostOutput()->setFilterFlags (4);
    devices.getInput (0)->setFilterFlags (9);
    f.settings().sendChangeMessage();
    ProcessorHarness::pump (5);
    const auto on = [&] (int c) { return f.page->findControl ((unsigned short) c)->getMidiValue() == 1; };
    EXPECT_FALSE (on (7));
    EXPECT_TRUE (on (9));
    EXPECT_TRUE (on (19) && ! on (20) && ! on (21) && on (22));
}

TEST (SettingsPage, FrameRateRowsMapToTheGeneratorsRatesBothWays)
{
    SettingsPageFixture f;

    // row (MIDI value) -> id the generator knows
    const std::pair<int, int> rows[] = { { 1, 0 }, { 2, 1 }, { 3, 3 }, { 4, 99 } };

    for (auto [midi, id] : rows)
    {
        SCOPED_TRACE (midi);
        f.choose (35, midi);
        EXPECT_EQ (f.settings().getFrameRate(), id);
        EXPECT_EQ (f.processor().getmFrameRate(), id);

        // what the settings file reads back keeps the id
        auto s = f.page->collectSettingsFile();
        const auto bytes = PX_FileWriteFormat::writeSettingsFile (s);
        PX_SmallFileFormat::SettingsFile back;
        ASSERT_EQ (PX_SmallFileFormat::readSettingsFile (bytes.getData(), bytes.getSize(), back), "");
        EXPECT_EQ (back.frameRate, id);

        // and the stored id shows the row again
        f.choose (35, midi == 1 ? 2 : 1);
        f.settings().setFrameRate (id);
        f.settings().sendChangeMessage();
        ProcessorHarness::pump (5);
        EXPECT_EQ (f.page->findControl (35)->getMidiValue(), midi);
    }

    EXPECT_EQ (PX_Settings::frameRateIdOfMidiValue (0), 99);
    EXPECT_EQ (PX_Settings::frameRateIdOfMidiValue (7), 99);
    // ids the generator plays at 24 fps show as "24.00 fps"
    for (int id : { 2, 4, 5, -3 })
        EXPECT_EQ (PX_Settings::midiValueOfFrameRateId (id), 1);
}

TEST (SettingsPage, GenerationSwitchDecidesWhichControlsNewPagesOffer)
{
    SettingsPageFixture f;
    PageFixture::Bytes none;
    f.takeErrors();

    auto disabledOnOsc = [&] {
        HL_EditPage_OSC osc (f.ifc(), f.manager(), f.lookAndFeel);
        int n = 0;
        for (auto& [index, control] : pageControls (osc))
            n += control->isEnabled() ? 0 : 1;
        return n;
    };

    f.choose (34, 3);
    EXPECT_EQ (f.settings().getSynthType(), 3);
    EXPECT_EQ (disabledOnOsc(), 0);
    EXPECT_EQ (f.countErrors (PX_SettingsState::getSynthTypeChangedNotice()), 1);

    f.choose (34, 0);
    EXPECT_EQ (f.settings().getSynthType(), 0);
    EXPECT_GT (disabledOnOsc(), 0);
    EXPECT_EQ (f.countErrors (PX_SettingsState::getSynthTypeChangedNotice()), 1);
}

TEST (SettingsPage, SynthesizerSettingsGoOutAtOnce)
{
    SettingsPageFixture f;
    f.page->deviceMenuItemChosen (Role::dataOutput, 1);
    ASSERT_TRUE (f.waitForSetupSent());
    f.clearSentToSynth();

    f.choose (33, 16);   // Device ID "Omni"
    f.choose (32, 4);    // global channel 5
    f.choose (39, 2);    // panel destination "Midi"
    f.click (40, false); // keyboard local off
    ASSERT_TRUE (f.waitForSynth (4));
    ASSERT_TRUE (f.waitForSetupSent());

    const auto sent = f.sentToSynth();
    auto has = [&] (std::initializer_list<int> tail) {
        for (const auto& m : sent)
            if (m.size() >= tail.size() + 1 && std::equal (tail.begin(), tail.end(), m.end() - (long) tail.size() - 1))
                return true;
        return false;
    };
    EXPECT_TRUE (has ({ 0x72, 0x40, 0x5D, 16 }));
    EXPECT_TRUE (has ({ 0x72, 0x40, 0x7C, 4 }));
    EXPECT_TRUE (has ({ 0x72, 0x40, 0x79, 2 }));
    EXPECT_TRUE (has ({ 0x72, 0x40, 0x40, 0 }));
    EXPECT_EQ (f.settings().getDeviceId(), 16);
    EXPECT_EQ (f.settings().getGlobalMidiChannel(), 4);
    EXPECT_EQ (f.settings().getPanelDestination(), 2);
    EXPECT_EQ (f.settings().getKeybLocal(), 0);
}

TEST (SettingsPage, EditorOptionsReachTheRecordAndTheProcessor)
{
    SettingsPageFixture f;
    f.manager().setSessionEditState (false);

    f.choose (1, 7 + 5);          // row height knobs run -7 to 7
    f.choose (37, 2);             // drag style "Vertical"
    f.page->findControl (28)->setValue (-250, juce::sendNotificationSync);
    f.click (30, true);
    f.click (31, true);
    f.click (36, true);
    f.click (27, false);
    f.click (192, true);

    EXPECT_EQ (f.settings().getSingleManagerRowHeight(), 5);
    EXPECT_EQ (f.settings().getSliderDragStyle(), 2);
    EXPECT_EQ (f.settings().getMidiClockOffset(), -250);
    EXPECT_TRUE (f.settings().isControlScrollingReversed());
    EXPECT_FALSE (f.settings().getFileBrowserLinked());
    EXPECT_TRUE (f.settings().getAdjustInputMidiChannel());
    EXPECT_TRUE (f.manager().isSessionEdited());

    // the export is no edit
    f.manager().setSessionEditState (false);
    f.page->buttonClicked (&componentLookup::named<PX_Button> (*f.page, "btnExport"));
    EXPECT_FALSE (f.manager().isSessionEdited());

    // The clock runs 250 samples early and stops at the loop's end; the time code pauses there.
    const auto sync = syncProbe::observe (f.harness);
    EXPECT_EQ (sync.clockSongPosition, syncProbe::expectedSongPosition (-250));
    EXPECT_EQ (sync.clockStopsAtLoopEnd, 1);
    EXPECT_EQ (sync.quarterFramesAtLoopEnd, 0);
}

TEST (SettingsPage, TheExportButtonWritesTheSettingsFileUnderTheTypedNameAndEditsNothing)
{
    SettingsPageFixture f;
    const auto folder = f.harness.folder().getChildFile ("exports");
    ASSERT_TRUE (folder.createDirectory());
    // The file is written to the folder the window's browser shows.
    f.openWindowOnScreen();
    f.ifc().getFileManager().setRoot (folder);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getFileManager().getCurrentFolder() == folder; }));
    f.manager().setSessionEditState (false);

    ASSERT_TRUE (f.input.click (componentLookup::named<PX_Button> (*f.page, "btnExport")));
    auto* dialog = shownDialog (f.ifc().getDialogHandler());
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (f.input.click (dialog->getNameEditor()));
    ASSERT_TRUE (f.input.press (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (f.input.type ("Live Rig"));
    ASSERT_TRUE (f.input.click (*dialog->getOkButton()));

    // The file is written under a temporary name and renamed: wait for the name itself.
    const auto written = folder.getChildFile ("Live Rig.set");
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return written.existsAsFile(); }));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (written.loadFileAsData (bytes));
    EXPECT_EQ (bytes, PX_FileWriteFormat::writeSettingsFile (f.page->collectSettingsFile()));
    EXPECT_FALSE (f.manager().isSessionEdited());
}

TEST (SettingsPage, ExportedSettingsAreLittleEndianAndReadBackEqual)
{
    SettingsPageFixture f;

    // nothing chosen: -1 in the five device fields, 0 in the three device filter words
    {
        const auto bytes = PX_FileWriteFormat::writeSettingsFile (f.page->collectSettingsFile());
        ASSERT_EQ (bytes.getSize(), PX_SmallFileFormat::settingsFullSize);
        const auto* b = static_cast<const juce::uint8*> (bytes.getData());
        EXPECT_EQ (std::vector<int> (b, b + 4), (std::vector<int> { 0xF4, 0x01, 0, 0 }));   // 500
        for (int offset = 4; offset < 24; offset += 4)
            EXPECT_EQ (std::vector<int> (b + offset, b + offset + 4), (std::vector<int> { 0xFF, 0xFF, 0xFF, 0xFF })) << offset;
        for (int offset = 64; offset < 76; offset += 4)
            EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + offset), 0u) << offset;
    }

    f.page->deviceMenuItemChosen (Role::dataOutput, 1);
    f.page->deviceMenuItemChosen (Role::keyboardInput, 2);
    f.page->deviceMenuItemChosen (Role::timecodeOutput, 2);
    f.click (17, true);    // SysEx filter of the data output
    f.click (23, true);    // note filter of the keyboard
    f.click (8, true);     // controller filter of the host output
    f.choose (35, 3);
    f.choose (2, 7 - 3);
    f.page->findControl (29)->setValue (4990, juce::sendNotificationSync);
    f.choose (39, 0);
    f.click (192, true);

    const auto s = f.page->collectSettingsFile();
    const auto bytes = PX_FileWriteFormat::writeSettingsFile (s);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 4), 1u);        // keyboard input
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 12), 0u);       // data output
    EXPECT_EQ ((int) juce::ByteOrder::littleEndianInt (b + 28), -3); // Multi row height
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 52), 3u);       // 30 fps
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 60), 2u);       // host output filter
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 64), 1u);       // keyboard filter
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 72), 4u);       // data output filter
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 88), 4990u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 97), 0u);       // panel destination
    EXPECT_EQ (b[105], 1);

    PX_SmallFileFormat::SettingsFile back;
    ASSERT_EQ (PX_SmallFileFormat::readSettingsFile (bytes.getData(), bytes.getSize(), back), "");
    const auto fields = [] (const PX_SmallFileFormat::SettingsFile& x) {
        return std::vector<int> { x.version, x.keyboardInput, x.dataInput, x.dataOutput, x.clockOutput, x.timecodeOutput,
                                  x.singleRowHeight, x.multiRowHeight, x.multipartRowHeight, x.clipboardRowHeight,
                                  x.undoRowHeight, x.fileRowHeight, x.synthType, x.frameRate, x.hostInputFilter,
                                  x.hostOutputFilter, x.keyboardInputFilter, x.dataInputFilter, x.dataOutputFilter,
                                  x.globalMidiChannel, x.deviceId, x.midiClockOffset, x.midiTimecodeOffset,
                                  x.clockFollowsSong, x.timecodeFollowsSong, x.fileBrowserLinked, x.reverseScrolling,
                                  x.editPagesLinked, x.panelDestination.value_or (-9), x.keyboardLocal.value_or (-9),
                                  x.adjustInputMidiChannel.value_or (false) };
    };
    EXPECT_EQ (fields (back), fields (s));
}

TEST (SettingsPage, APortNotOnThisMachineShowsDisabledAfterARestart)
{
    juce::MemoryBlock state;
    {
        SettingsPageFixture f;
        f.page->deviceMenuItemChosen (Role::clockOutput, 2);
        f.page->deviceMenuItemChosen (Role::dataOutput, 1);
        f.page->findControl (28)->setValue (-250, juce::sendNotificationSync);
        ASSERT_EQ (f.label (Role::clockOutput), "Clock Box");

        // Saved as a session is: the state says the session holds no unsaved change, which
        // the restore below must not bring back.
        f.manager().setSessionEditState (false);
        f.processor().getStateInformation (state);
    }

    SettingsPageFixture f (false);   // the same machine without the clock box
    f.processor().setStateInformation (state.getData(), (int) state.getSize());
    ProcessorHarness::pump (5);

    EXPECT_EQ (f.settings().getClockMidiOutputId(), -1);
    EXPECT_EQ (f.label (Role::clockOutput), "Disabled");
    EXPECT_EQ (f.label (Role::dataOutput), "Virtual Synth");
    EXPECT_FALSE (f.harness.midi().isOutputOpen ("Broken Out"));   // now at the clock box's old index

    // the knobs catch up with the restored record without marking the session edited
    ProcessorHarness::pump (20);
    EXPECT_EQ (f.page->findControl (28)->getValue(), -250.0);
    EXPECT_FALSE (f.manager().isSessionEdited());

    // a settings file from a machine with more ports names an index this one lacks
    auto s = f.page->collectSettingsFile();
    s.dataOutput = 9;
    const auto bytes = PX_FileWriteFormat::writeSettingsFile (s);
    const auto file = f.harness.folder().getChildFile ("elsewhere.set");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    f.ifc().getFileReader().createAndAddFileReadJob (nullptr, { file }, 17);
    f.ifc().getFileReader().startSettingsReadJob();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.settings().getSettingsName() == "elsewhere"; }));
    ProcessorHarness::pump (20);
    EXPECT_EQ (f.settings().getDataMidiOutputId(), -1);
    EXPECT_EQ (f.label (Role::dataOutput), "Disabled");
}

TEST (SettingsPage, AnExportedFileLoadsBackIntoTheRecordAndThePage)
{
    SettingsPageFixture f;
    f.page->deviceMenuItemChosen (Role::dataInput, 2);
    f.click (22, true);                 // real-time filter of the data input
    f.choose (35, 2);                   // 25 fps
    f.choose (3, 7 + 6);                // Multipart rows +6
    f.page->findControl (29)->setValue (120, juce::sendNotificationSync);
    f.click (38, false);
    const auto bytes = PX_FileWriteFormat::writeSettingsFile (f.page->collectSettingsFile());

    // everything changed, then the file loaded through the reader
    f.page->deviceMenuItemChosen (Role::dataInput, 4);
    f.choose (35, 4);
    f.choose (3, 7);
    f.page->findControl (29)->setValue (0, juce::sendNotificationSync);
    f.click (38, true);

    const auto file = f.harness.folder().getChildFile ("studio.set");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    auto& reader = f.ifc().getFileReader();
    reader.createAndAddFileReadJob (nullptr, { file }, 17);
    reader.startSettingsReadJob();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.settings().getSettingsName() == "studio"
                                                           && f.settings().getDataMidiInputId() == 1; }));
    ProcessorHarness::pump (20);

    EXPECT_EQ (f.settings().getFrameRate(), 1);
    EXPECT_EQ (f.settings().getMultipartManagerRowHeight(), 6);
    EXPECT_EQ (f.settings().getMidiTimecodeOffset(), 120);
    EXPECT_FALSE (f.settings().getEditPagesLinked());
    EXPECT_EQ (f.devices().getInputDeviceFilter (1), 8);
    EXPECT_EQ (f.label (Role::dataInput), "Keys");
    EXPECT_EQ (f.page->findControl (35)->getMidiValue(), 2);
    EXPECT_EQ (f.page->findControl (3)->getValue(), 6.0);
    EXPECT_TRUE (f.shown (22));
    EXPECT_EQ (PX_FileWriteFormat::writeSettingsFile (f.page->collectSettingsFile()), bytes);
}

TEST (SettingsPage, RowHeightsOfALoadedFileStayInTheKnobsRange)
{
    SettingsPageFixture f;
    std::unique_ptr<juce::AudioProcessorEditor> editor (f.processor().createEditorIfNeeded());
    auto* window = dynamic_cast<PX_Editor*> (editor.get());
    ASSERT_NE (window, nullptr);

    // An export edited by hand: the largest and smallest numbers the file can hold.
    auto s = f.page->collectSettingsFile();
    s.singleRowHeight = std::numeric_limits<int>::max();
    s.multiRowHeight = 8;
    s.multipartRowHeight = std::numeric_limits<int>::max();
    s.clipboardRowHeight = -8;
    s.undoRowHeight = std::numeric_limits<int>::min();
    s.fileRowHeight = 1000;
    const auto bytes = PX_FileWriteFormat::writeSettingsFile (s);
    const auto file = f.harness.folder().getChildFile ("edited.set");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    auto& reader = f.ifc().getFileReader();
    reader.createAndAddFileReadJob (nullptr, { file }, 17);
    reader.startSettingsReadJob();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.settings().getSettingsName() == "edited"; }));
    ProcessorHarness::pump (20);

    EXPECT_EQ (f.settings().getSingleManagerRowHeight(), 7);
    EXPECT_EQ (f.settings().getMultiManagerRowHeight(), 7);
    EXPECT_EQ (f.settings().getMultipartManagerRowHeight(), 7);
    EXPECT_EQ (f.settings().getClipboardManagerRowHeight(), -7);
    EXPECT_EQ (f.settings().getUndoManagerRowHeight(), -7);
    EXPECT_EQ (f.settings().getFileManagerRowHeight(), 7);

    // The lists get the tallest rows the knobs offer, and so does the next export.
    EXPECT_EQ (window->getProgramManagerListBox()->getRowHeight(), 22);
    EXPECT_EQ (window->getPartManagerListBox()->getRowHeight(), 22);
    EXPECT_EQ (f.page->findControl (3)->getValue(), 7.0);
    const auto next = f.page->collectSettingsFile();
    EXPECT_EQ (next.singleRowHeight, 7);
    EXPECT_EQ (next.undoRowHeight, -7);

    f.processor().editorBeingDeleted (window);   // as a host does before deleting it
}

TEST (SettingsPage, AnOpenWindowFollowsWheelDragStyleAndRowHeights)
{
    SettingsPageFixture f;
    std::unique_ptr<juce::AudioProcessorEditor> editor (f.processor().createEditorIfNeeded());
    auto* window = dynamic_cast<PX_Editor*> (editor.get());
    ASSERT_NE (window, nullptr);
    ASSERT_EQ (f.processor().getActivePluginEditor(), window);
    window->addChildComponent (f.page);   // the page finds its window among its ancestors

    f.click (36, true);
    EXPECT_TRUE (window->getVolumeKnob().isScrollingReversed());
    f.click (36, false);
    EXPECT_FALSE (window->getTransposeKnob().isScrollingReversed());

    f.choose (37, 3);
    EXPECT_EQ (window->getVolumeKnob().getMouseDragStyle(), 3);

    // the stored setting stays -7 to 7; the window adds its 15 pixels itself
    f.choose (6, 14);
    EXPECT_EQ (f.settings().getFileManagerRowHeight(), 7);

    window->removeChildComponent (f.page);
    f.processor().editorBeingDeleted (window);   // as a host does before deleting it
}
