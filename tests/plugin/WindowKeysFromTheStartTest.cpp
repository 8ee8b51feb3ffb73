// The hot keys from the moment the plug-in's window opens, in the windows a user gets: the
// Standalone program's window and a host's window that holds the editor. Each row starts
// from a new window that the test gives no focus: the window system hands every key to the
// window that has its keyboard focus, as it hands a hand's keys, and the clicks, the wheel
// and the menus before it go through the window's peer as the window system's do.

#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_Editor.h"
#include "librarian/files/PX_FileManager.h"
#include "pages/PageControls.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_SettingsFile.h"
#include "plugin/PX_StandaloneApp.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

namespace
{
    using juce::KeyPress;
    using juce::ModifierKeys;

    /** A window around the plug-in's editor as a user gets it, shown on the screen. */
    struct KeysTestWindow
    {
        virtual ~KeysTestWindow() = default;
        virtual PX_AudioProcessor& processor() = 0;
        PX_Editor& editor() { return *dynamic_cast<PX_Editor*> (processor().getActiveEditor()); }

        /** The file browser shows the folder, where ctrl + S saves the session. */
        testing::AssertionResult browse (const juce::File& folder)
        {
            auto& files = processor().getFileManager();

            if (folderBefore == juce::File())
                folderBefore = files.getCurrentFolder();

            files.setRoot (folder);

            // The first favourite follows the folder shown while it is the active one.
            auto& manager = processor().getApplicationManager();
            const auto shown = [&] {
                return files.getCurrentFolder() == folder
                       && (manager.getActiveFavouriteFolderId() != 0 || editor().getFavouriteFolderPath (0) == folder.getFullPathName());
            };

            if (! ProcessorHarness::pumpUntil (shown))
                return testing::AssertionFailure() << "the file browser does not show " << folder.getFullPathName();

            return testing::AssertionSuccess();
        }

        /** The file browser shows the folder it showed before the test chose one. */
        void browseBack()
        {
            if (folderBefore != juce::File())
                browse (folderBefore);
        }

        juce::File folderBefore;
    };

    /** The Standalone program's window, opened and shown as the program does at its start,
        with the program's home in the test's folder. */
    struct KeysTestStandalone : KeysTestWindow
    {
        explicit KeysTestStandalone (const juce::File& home) : previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
        {
            home.createDirectory();
            ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            settings = PX_StandaloneApp::openWindowSettings (notices);
            window = PX_StandaloneApp::openWindow (*settings, notices, [] {});
            window->setVisible (true);
        }

        ~KeysTestStandalone() override
        {
            processor().getDialogHandler().killDialog();
            // The program keeps its file browser's folder in the settings file of the machine,
            // which every run of it shares.
            browseBack();
            PX_StandaloneApp::closeWindow (window, *settings);
            settings.reset();
            ProcessorHarness::pump();
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        }

        PX_AudioProcessor& processor() override { return *dynamic_cast<PX_AudioProcessor*> (window->getAudioProcessor()); }

        juce::String previousHome;
        juce::StringArray notices;
        std::unique_ptr<PX_SettingsFile> settings;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
    };

    /** A host's window that holds the editor as its content, as a host built on the
        framework shows a plug-in's editor; the window is shown after the editor went in. */
    struct KeysTestHostWindow : KeysTestWindow
    {
        explicit KeysTestHostWindow (ProcessorHarness& instances)
            : harness (instances), window ("Host", juce::Colours::black, juce::DocumentWindow::allButtons)
        {
            harness.createProcessor();
            window.setContentOwned (harness.processor().createEditorIfNeeded(), true);
            window.setUsingNativeTitleBar (true);
            window.setVisible (true);
        }

        ~KeysTestHostWindow() override
        {
            processor().getDialogHandler().killDialog();

            if (auto* shown = processor().getActiveEditor())
                processor().editorBeingDeleted (shown);

            window.clearContentComponent();
            harness.destroyProcessor();
            ProcessorHarness::pump();
        }

        PX_AudioProcessor& processor() override { return harness.processor(); }

        ProcessorHarness& harness;
        juce::DocumentWindow window;
    };

    /** What the user did in the new window before the keys. */
    struct KeysTestCase
    {
        const char* name;
        std::function<void (KeysTestWindow&, WindowInput&, PX_Slider& knob)> before;
    };

    /** A knob of the page on show with a range that a wheel notch moves in. */
    PX_Slider* keysTestKnob (PX_Editor& editor)
    {
        auto* page = editor.getPageArea().getViewedComponent();

        if (page == nullptr)
            return nullptr;

        for (const auto& [index, control] : pageControls (*page))
            if (control->isShowing() && control->isEnabled() && control->getSubControlType() == 0
                && control->getMidiMaximum() - control->getMidiOffset() > 4)
                return control;

        return nullptr;
    }

    const KeyPress keysTestUndo ('z', ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x1a);
    const KeyPress keysTestSave ('s', ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x13);

    /** The windows a user types into, each opened anew for a row. */
    struct KeysTestWindowKind
    {
        const char* name;
        std::function<std::unique_ptr<KeysTestWindow> (ProcessorHarness& instances, const juce::File& folder)> open;
    };

    const KeysTestWindowKind keysTestWindowKinds[] = {
        { "the Standalone program's window", [] (ProcessorHarness&, const juce::File& folder) { return std::make_unique<KeysTestStandalone> (folder.getChildFile ("home")); } },
        { "a host's window", [] (ProcessorHarness& instances, const juce::File&) { return std::make_unique<KeysTestHostWindow> (instances); } },
    };

    /** A wheel notch on a knob of the page on show, as the instance holds it: the value
        before the notch, or -1 when the notch did not turn it. */
    int keysTestTurnAKnob (KeysTestWindow& window, WindowInput& input, int& vst)
    {
        auto* knob = keysTestKnob (window.editor());

        if (knob == nullptr)
            return -1;

        auto& manager = window.processor().getApplicationManager();
        vst = manager.findVstIndex (knob->getControlIndex(), manager.getOneBasedMultipart(), knob->getPageCode());

        if (vst < 0)
            return -1;

        const int before = manager.getParameterValue (vst);

        if (const auto wheeled = input.wheel (*knob, knob->getLocalBounds().getCentre(), before < knob->getMidiMaximum() ? 0.1f : -0.1f); ! wheeled)
        {
            ADD_FAILURE() << wheeled.message();
            return -1;
        }

        if (! ProcessorHarness::pumpUntil ([&] { return manager.getParameterValue (vst) != before; }))
        {
            ADD_FAILURE() << "the knob's value stayed " << before;
            return -1;
        }

        return before;
    }
}

// In each window, after each thing the user may have done first, a wheel notch on a knob
// and ctrl+Z take the notch back, and ctrl+S saves the session.
TEST (WindowKeysFromTheStart, TheHotKeysRunWhateverWasDoneFirst)
{
    const auto click = [] (juce::Component& target, WindowInput& input) { ASSERT_TRUE (input.click (target)); };

    const KeysTestCase cases[] = {
        { "nothing: the window just opened", {} },
        { "a click on a page button", [&] (KeysTestWindow& w, WindowInput& input, PX_Slider&) { click (componentLookup::named<PX_ShapeButton> (w.editor(), "btnOsc"), input); } },
        { "a click on a mode button", [&] (KeysTestWindow& w, WindowInput& input, PX_Slider&) { click (componentLookup::named<PX_ShapeButton> (w.editor(), "btnSingleMode"), input); } },
        { "a click on a knob", [&] (KeysTestWindow&, WindowInput& input, PX_Slider& knob) { click (knob, input); } },
        { "a click on a row of the program list", [] (KeysTestWindow& w, WindowInput& input, PX_Slider&) {
             auto& list = *w.editor().getProgramManagerListBox();
             list.scrollToEnsureRowIsOnscreen (3);
             ASSERT_TRUE (input.click (list, list.getRowPosition (3, true).getCentre()));
         } },
        { "a click on the on-screen keyboard", [&] (KeysTestWindow& w, WindowInput& input, PX_Slider&) { click (componentLookup::first<juce::MidiKeyboardComponent> (w.editor()), input); } },
        { "the program list's menu, closed without a choice", [] (KeysTestWindow& w, WindowInput& input, PX_Slider&) {
             auto& list = *w.editor().getProgramManagerListBox();
             ASSERT_TRUE (input.rightClick (list, list.getRowPosition (3, true).getCentre()));
             ASSERT_TRUE (input.dismissMenu());
         } },
        { "the search field, then a knob", [&] (KeysTestWindow& w, WindowInput& input, PX_Slider& knob) {
             click (w.editor().getSearchField(), input);
             click (knob, input);
         } },
        { "the about box, closed", [&] (KeysTestWindow& w, WindowInput& input, PX_Slider&) {
             auto& dialogs = w.processor().getDialogHandler();
             click (componentLookup::named<PX_ShapeButton> (w.editor(), "btnAbout"), input);
             ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() != nullptr; }));
             ASSERT_TRUE (input.press (KeyPress (KeyPress::escapeKey)));
             ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! dialogs.isDialogUpOrPending(); }));
         } },
    };

    ProcessorHarness files (ProcessorHarness::withoutProcessor());
    int run = 0;

    for (const auto& kind : keysTestWindowKinds)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (kind.name) + ", after " + c.name);
            const auto folder = files.folder().getChildFile ("run " + juce::String (++run));
            auto window = kind.open (files, folder);
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return window->editor().isShowing(); }));
            WindowInput input;

            auto* knob = keysTestKnob (window->editor());
            ASSERT_NE (knob, nullptr);

            if (c.before)
                c.before (*window, input, *knob);

            if (testing::Test::HasFatalFailure())
                return;

            int vst = -1;
            const auto before = keysTestTurnAKnob (*window, input, vst);
            ASSERT_GE (before, 0) << "a wheel notch turns a knob";
            auto& manager = window->processor().getApplicationManager();
            ASSERT_TRUE (input.press (keysTestUndo));
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return manager.getParameterValue (vst) == before; })) << "ctrl + Z takes the notch back";

            const auto saves = folder.getChildFile ("saves");
            saves.createDirectory();
            ASSERT_TRUE (window->browse (saves));
            ASSERT_TRUE (input.press (keysTestSave));
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return saves.getChildFile ("newSession.ssn").existsAsFile(); })) << "ctrl + S saves the session";
        }
}

// The program search field, clicked in a new window, takes what is typed and the keys of its
// own editing; they do not reach the commands (ctrl+Z takes back the typing, not the knob's
// turn before it).
TEST (WindowKeysFromTheStart, ATextFieldWithTheKeysGetsThemInsteadOfTheCommands)
{
    struct FieldCase
    {
        const char* name;
        KeyPress key;
        std::function<void (juce::TextEditor&)> check;
    };

    const FieldCase cases[] = {
        { "Home moves the caret", KeyPress (KeyPress::homeKey), [] (juce::TextEditor& field) { EXPECT_EQ (field.getCaretPosition(), 0); } },
        { "ctrl + A selects the field's text", KeyPress ('a', ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x01),
          [] (juce::TextEditor& field) { EXPECT_EQ (field.getHighlightedText(), "Pad"); } },
        { "ctrl + Z takes back the typing", keysTestUndo, [] (juce::TextEditor& field) { EXPECT_NE (field.getText(), "Pad"); } },
    };

    ProcessorHarness files (ProcessorHarness::withoutProcessor());
    int run = 0;

    for (const auto& kind : keysTestWindowKinds)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (kind.name) + ", " + c.name);
            auto window = kind.open (files, files.folder().getChildFile ("field " + juce::String (++run)));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return window->editor().isShowing(); }));
            WindowInput input;
            auto& manager = window->processor().getApplicationManager();
            int vst = -1;
            ASSERT_GE (keysTestTurnAKnob (*window, input, vst), 0) << "a wheel notch turns a knob";
            const int turned = manager.getParameterValue (vst);

            auto& search = window->editor().getSearchField();
            auto& list = *window->editor().getProgramManagerListBox();
            ASSERT_TRUE (input.click (search));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return search.hasKeyboardFocus (true); })) << "the click gives the field the keys";
            ASSERT_TRUE (input.type ("Pad"));
            EXPECT_EQ (search.getText(), "Pad") << "the letters go into the field";
            const auto selected = list.getSelectedRows();

            ASSERT_TRUE (input.press (c.key));
            c.check (componentLookup::first<juce::TextEditor> (search));
            EXPECT_EQ (list.getSelectedRows(), selected) << "the list does not move";
            EXPECT_EQ ((int) manager.getParameterValue (vst), turned) << "the knob's turn stays";
        }
}
