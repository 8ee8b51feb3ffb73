// The whole window on a virtual screen, driven as a musician drives it: the Single list's
// menu and its question download the first Singles of bank A from the simulated synthesizer, a double click
// activates a Single, a knob on the Osc page reaches the synthesizer, Undo takes it back,
// the menu renames a Single, and a Single dragged onto the Multipart list fills a part.

#include "librarian/lists/ProgramListFixture.h"

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/PX_FocusCaret.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "core/programs/PX_Program.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_Editor.h"
#include "librarian/undo/PX_UndoCore.h"
#include "pages/PageControls.h"
#include "pages/base/HL_EditPage.h"
#include "services/dialogs/DialogComponent.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ComponentLookup.h"
#include "support/TestControls.h"
#include "support/WindowInput.h"

#include <atomic>
#include <mutex>

namespace
{
    struct EditorWindowFixture : ProgramListFixture
    {
        std::unique_ptr<PX_Editor> window;

        EditorWindowFixture()
        {
            window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
            window->addToDesktop (0);
            window->setVisible (true);
            ProcessorHarness::pump (30);
        }

        ~EditorWindowFixture()
        {
            ifc().getDialogHandler().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
        }

        PX_ProgramManagerListBox& list() { return *window->getProgramManagerListBox(); }

        juce::Component* rowComponent (int row)
        {
            list().scrollToEnsureRowIsOnscreen (row);
            auto* c = list().getComponentAt (list().getRowPosition (row, true).getCentre());
            return c != &list() ? c : nullptr;
        }

        lumoDialog::DialogComponent* dialog()
        {
            return dynamic_cast<lumoDialog::DialogComponent*> (ifc().getDialogHandler().getDialogComponent());
        }
    };
}

TEST (EditorWindow, DownloadActivateEditUndoRenameAndDragThroughTheWindow)
{
    EditorWindowFixture f;
    WindowInput input;
    auto& w = *f.window;
    ASSERT_TRUE (w.isShowing());
    auto& list = f.list();
    ASSERT_EQ (list.getModel(), &f.singles());
    const auto rowSpot = [&] (juce::ListBox& l, int row) {
        l.scrollToEnsureRowIsOnscreen (row);
        return l.getRowPosition (row, true).getCentre();
    };
    const auto rowPicture = [&] (int row) {
        list.scrollToEnsureRowIsOnscreen (row);
        return list.createComponentSnapshot (list.getRowPosition (row, true), true, 1.0f);
    };

    // The first rows of bank A selected with the mouse, then "Download patch from hardware"
    // from their menu and OK in the question. Each request waits out the synthesizer's pace,
    // so a dozen rows show the path as well as the whole bank would, in a tenth of the time.
    constexpr int downloaded = 12;
    ASSERT_TRUE (input.click (list, rowSpot (list, 0)));
    ASSERT_TRUE (input.click (list, rowSpot (list, downloaded - 1), juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (list.getSelectedRows().size(), downloaded);
    const auto rowBefore = rowPicture (0);
    ASSERT_TRUE (input.rightClick (list, rowSpot (list, 0)));
    ASSERT_TRUE (input.chooseFromMenu ({ "Download patch from hardware" }));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.dialog() != nullptr && f.dialog()->getOkButton()->isShowing(); }))
        << "the download asks first";
    ASSERT_TRUE (input.click (*f.dialog()->getOkButton()));
    ASSERT_TRUE (f.waitForJobs());

    for (int row = 0; row < downloaded; ++row)
    {
        const auto bytes = SimulatedSynth::makeInitialSingle (1, row);
        ASSERT_EQ (f.ifc().getSingleProgram (row).getName(), PX_Program::decodeNameBytes (bytes.data() + 240, 10)) << row;
    }

    // The first row, still selected, shows its new name: painted now, it differs from its
    // paint before.
    const auto differs = [] (const juce::Image& a, const juce::Image& b) {
        if (a.getBounds() != b.getBounds())
            return true;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return differs (rowPicture (0), rowBefore); })) << "the row shows its new name";

    // A double click on row 5 makes it the active Single.
    ASSERT_TRUE (input.doubleClick (list, rowSpot (list, 5)));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.app().getActiveSingleProgramId() == 5; }));
    ASSERT_TRUE (f.waitForJobs());

    // A wheel notch on a knob of the Osc page: its controller reaches the synthesizer.
    ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (w, "btnOsc")));
    auto* osc = dynamic_cast<HL_EditPage*> (w.getPageArea().getViewedComponent());
    ASSERT_NE (osc, nullptr);
    ASSERT_EQ (osc->getEditPageId(), 0);
    PX_Slider* knob = nullptr;
    for (const auto& [index, control] : pageControls (*osc))
        if (control->isShowing() && control->isEnabled() && control->getSubControlType() == 0
            && control->getMidiMaximum() - control->getMidiOffset() > 4 && control->getMidiValue() + 3 <= control->getMidiMaximum())
        {
            knob = control;
            break;
        }
    ASSERT_NE (knob, nullptr);
    auto& undo = f.ifc().getUndoCore();
    const auto entriesBefore = undo.getNumUndoActions (5);
    const auto before = knob->getMidiValue();
    const auto logBefore = f.synth.getParameterLog().size();
    ASSERT_TRUE (input.wheel (*knob, knob->getLocalBounds().getCentre(), 0.1f));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return knob->getMidiValue() > before; })) << "the notch turns the knob up";
    const auto turned = knob->getMidiValue();
    ASSERT_TRUE (f.synth.waitForParameterLog (logBefore + 1));
    EXPECT_TRUE (f.synth.getParameterLog().back().isController() || f.synth.getParameterLog().back().isAftertouch()
                 || f.synth.getParameterLog().back().isSysEx());

    // Undo through the window's button brings the old value back to the knob, once the
    // turn is an entry of the history (it becomes one once the knob rests).
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return undo.getNumUndoActions (5) > entriesBefore; }));
    ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (w, "btnUndo")));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return knob->getMidiValue() == before; }))
        << "value after undo " << knob->getMidiValue() << ", turned to " << turned;

    // Rename through the menu: the dialog is filled from the row and the typed name with OK
    // writes to it.
    ASSERT_TRUE (input.click (list, rowSpot (list, 7)));
    ASSERT_TRUE (input.rightClick (list, rowSpot (list, 7)));
    ASSERT_TRUE (input.chooseFromMenu ({ "Edit name or comment" }));
    PX_Dialog* renameDialog = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (renameDialog = dynamic_cast<PX_Dialog*> (f.dialog())) != nullptr; }));
    ASSERT_TRUE (input.type ("Window Pad"));
    ASSERT_TRUE (input.click (*renameDialog->getOkButton()));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (7).getName() == "Window Pad"; }));

    // MultiSingle mode, then row 7 dragged onto the first part of the Multipart list.
    ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (w, "btnMultiSingleMode")));
    ASSERT_EQ (f.app().getEditMode(), 2);
    auto* parts = w.getPartManagerListBox();
    ASSERT_NE (parts, nullptr);
    ASSERT_EQ (parts->getModel(), &f.parts());
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return parts->isShowing(); }));
    ASSERT_TRUE (input.click (list, rowSpot (list, 7)));
    ASSERT_TRUE (input.drag (list, rowSpot (list, 7), *parts, rowSpot (*parts, 0)));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getMultipartProgram (0, -1).getName() == "Window Pad"; }));
}

// A first start: no state given and never prepared for audio (a Standalone without an audio
// device shows the window so). The window shows the active Single's real values and the
// first knob turn reaches the synthesizer and the undo history. The mouse reaches the window
// through its peer, as the system gives it.
namespace
{
    /** The window of a first start; the undo engine runs on a clock the test moves, so moves
        close together make one entry however slowly a busy machine handles them. */
    struct FirstStartWindow : EditorWindowFixture
    {
        juce::int64 eventTime = juce::Time::currentTimeMillis();
        TestClock& undoClock = harness.clock();

        FirstStartWindow() { undoClock.hold (500000); }

        ~FirstStartWindow() { juce::ModifierKeys::currentModifiers = {}; }

        /** Where the component's centre lies in the peer, once the window shows it there. */
        juce::Point<float> inPeer (juce::Component& target)
        {
            auto* peer = window->getPeer();
            const auto centre = target.getLocalBounds().getCentre();
            auto* hit = window->getComponentAt (window->getLocalPoint (&target, centre));
            EXPECT_TRUE (hit == &target || target.isParentOf (hit)) << "nothing covers " << target.getName();
            return peer->globalToLocal (target.localPointToGlobal (centre.toFloat()));
        }

        void click (juce::Component& target)
        {
            auto* peer = window->getPeer();
            ASSERT_NE (peer, nullptr);
            const auto at = inPeer (target);
            const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);

            for (auto mods : { juce::ModifierKeys(), down, juce::ModifierKeys() })
            {
                juce::ModifierKeys::currentModifiers = mods;
                eventTime += 15;
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, eventTime);
            }

            ProcessorHarness::pump (10);
        }

        /** One notch of the wheel over the component's centre. */
        void turnWheel (juce::Component& target, float deltaY)
        {
            auto* peer = window->getPeer();
            ASSERT_NE (peer, nullptr);
            juce::MouseWheelDetails wheel {};
            wheel.deltaY = deltaY;
            eventTime += 100;
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPeer (target), eventTime, wheel);
        }

        PX_Slider* filterKnob (int control)
        {
            click (componentLookup::named<PX_ShapeButton> (*window, "btnFilter"));
            auto* filter = dynamic_cast<HL_EditPage*> (window->getPageArea().getViewedComponent());
            if (filter == nullptr || filter->getEditPageId() != 3)
                return nullptr;
            return filter->findControl ((unsigned short) control);
        }
    };
}

TEST (FirstStart, TheWindowShowsRealValuesAndTheFirstWheelTurnIsSentAndUndoable)
{
    FirstStartWindow f;
    using testControls::cutoff;
    auto& single = f.ifc().getSingleProgram (0);
    const int fresh = single.getParameter (cutoff);
    ASSERT_GT (fresh, 10) << "a fresh Single's cutoff leaves room to show a wrong 0";

    auto& undo = f.ifc().getUndoCore();

    // The Filter page shows Single 0's cutoff from its first paint.
    auto* knob = f.filterKnob (cutoff);
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getMidiValue(), fresh);

    // Ten wheel notches down over the knob, at a hand's pace: each one lands before the next.
    // Each notch's handling is held up, as a busy machine holds it, while a change notice of
    // the value queue refreshes the window: the knob keeps the notch, so the next notch
    // starts from it and none is lost.
    auto* queue = f.app().getValueQueue();
    ASSERT_NE (queue, nullptr);
    const auto entriesBefore = undo.getNumUndoActions (0);
    const auto logBefore = f.synth.getParameterLog().size();
    for (int notch = 0; notch < 10; ++notch)
    {
        const int expected = fresh - notch - 1;
        {
            const std::lock_guard<std::recursive_mutex> handlingHeldUp (single.getMutex());
            f.turnWheel (*knob, -0.1f);
            ASSERT_EQ (knob->getMidiValue(), expected) << "notch " << notch << " turns the knob";
            queue->sendSynchronousChangeMessage();
            EXPECT_EQ (knob->getMidiValue(), expected) << "notch " << notch << " stays on the knob while it is handled";
        }
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getParameter (cutoff) == expected; }))
            << "notch " << notch << " lands in the active Single; it holds " << (int) single.getParameter (cutoff);
    }

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return knob->getMidiValue() == fresh - 10; }));
    ASSERT_TRUE (f.synth.waitForParameterLog (logBefore + 10)) << "every notch reaches the synthesizer";
    EXPECT_TRUE (f.synth.getParameterLog().back().isController());
    EXPECT_EQ (f.synth.getParameterLog().back().getControllerValue(), fresh - 10);

    // Once the knob rests, the turn is one entry of the undo history: the window's Undo
    // brings the fresh value back.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { f.undoClock.advance (100); return undo.getNumUndoActions (0) > entriesBefore; }));
    EXPECT_EQ (undo.getNumUndoActions (0), entriesBefore + 1);
    f.click (componentLookup::named<PX_ShapeButton> (*f.window, "btnUndo"));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return knob->getMidiValue() == fresh; }))
        << "value after undo " << knob->getMidiValue();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getParameter (cutoff) == fresh; }));
}

TEST (FirstStart, AKnobTurnedInTheWindowBreaksTheLinksToItsSingleWithoutPolling)
{
    FirstStartWindow f;
    using testControls::cutoff;
    auto& single = f.ifc().getSingleProgram (0);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getNumLinks() > 0; }))
        << "the parts of the fresh Multis hold Single 0's data and are linked to it";

    auto* knob = f.filterKnob (cutoff);
    ASSERT_NE (knob, nullptr);

    // One wheel notch changes Single 0, so no part holds its data any more.
    const int before = single.getParameter (cutoff);
    f.turnWheel (*knob, -0.1f);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getParameter (cutoff) != before; }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getNumLinks() == 0; }))
        << "the check follows the edit; Single 0 still has " << single.getNumLinks() << " links";
}

//==============================================================================
// The text cursor of the window's fields, as the user sees it: it blinks in the field the
// click put the focus into and is gone from a field that lost the focus.

namespace
{
    struct CaretShowingWindow : ProgramListFixture
    {
        CaretShowingWindow()
        {
            window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
            window->addToDesktop (0);
            window->setVisible (true);
            ProcessorHarness::pump (30);
        }

        ~CaretShowingWindow()
        {
            ifc().getDialogHandler().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
        }

        /** A left click through the window's peer, once the window has the focus. The window
            takes the focus when its focus-in event arrives, and then gives it to itself: a
            click before that would lose its field's focus to the window a moment later. The
            wait looks only at the window, never at the system's focus: asking the system reads
            its pending events into the library's queue, where the window's event loop, which
            waits for the connection to become readable, would not see them. */
        bool clickAt (juce::Component& target, juce::Point<int> local)
        {
            auto* peer = window->getPeer();
            if (peer == nullptr)
                return false;

            if (! window->hasKeyboardFocus (true))
                peer->grabFocus();
            if (! ProcessorHarness::pumpUntil ([&] { return window->hasKeyboardFocus (true); }))
                return false;

            const auto at = window->getLocalPoint (&target, local).toFloat();
            clickStamp = juce::jmax (juce::Time::currentTimeMillis(), clickStamp + 50);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clickStamp);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clickStamp + 10);
            ProcessorHarness::pump (20);
            return true;
        }

        /** The field's cursor, wherever the field keeps it among its parts. */
        static PX_FocusCaret* caretOf (juce::Component& field)
        {
            for (auto* c : field.getChildren())
            {
                if (auto* caret = dynamic_cast<PX_FocusCaret*> (c))
                    return caret;
                if (auto* inner = caretOf (*c))
                    return inner;
            }
            return nullptr;
        }

        std::unique_ptr<PX_Editor> window;
        juce::int64 clickStamp = 0;
    };
}

TEST (WindowCaret, BlinksOnlyInTheFocusedField)
{
    CaretShowingWindow f;
    auto& search = f.window->getSearchField();
    // The field without the focus holds no editor, so no cursor that could blink.
    EXPECT_EQ (f.caretOf (search), nullptr) << "no blinking in a field without the focus";

    // Every change of the cursor's visibility, as it happens: a busy machine may let several
    // blinks pass between two looks at the cursor.
    struct Blinks : juce::ComponentListener
    {
        explicit Blinks (juce::Component& c) : watched (&c) { c.addComponentListener (this); }
        ~Blinks() override
        {
            if (watched != nullptr)
                watched->removeComponentListener (this);
        }
        void componentVisibilityChanged (juce::Component& c) override { ++(c.isVisible() ? shown : hidden); }
        juce::Component::SafePointer<juce::Component> watched;
        int shown = 0, hidden = 0;
    };

    ASSERT_TRUE (f.clickAt (search, search.getLocalBounds().getCentre()));
    ASSERT_TRUE (search.hasKeyboardFocus (true)) << "the click puts the focus into the field";
    const juce::Component::SafePointer<PX_FocusCaret> caret (f.caretOf (search));
    ASSERT_NE (caret, nullptr);
    Blinks blinks { *caret };
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return blinks.shown >= 2 && blinks.hidden >= 1; }))
        << "the cursor shows, hides and shows again; shown " << blinks.shown << ", hidden " << blinks.hidden;
    EXPECT_TRUE (search.hasKeyboardFocus (true)) << "the field keeps the focus";

    // A click on a row of the program list takes the focus away from the field.
    auto& list = *f.window->getProgramManagerListBox();
    list.scrollToEnsureRowIsOnscreen (3);
    ASSERT_TRUE (f.clickAt (list, list.getRowPosition (3, true).getCentre()));
    ASSERT_FALSE (search.hasKeyboardFocus (true));
    EXPECT_TRUE (caret == nullptr || ! caret->isVisible());

    // It blinks no more: several blink intervals go by and it never shows again (a machine
    // too busy to run the timer meanwhile lets a fault pass, never a sound cursor fail).
    const int shownWhenLeft = blinks.shown;
    ProcessorHarness::pump (3 * PX_FocusCaret::blinkIntervalMs);
    EXPECT_EQ (blinks.shown, shownWhenLeft) << "the cursor blinks on in a field without the focus";
    EXPECT_TRUE (caret == nullptr || ! caret->isVisible());
}
