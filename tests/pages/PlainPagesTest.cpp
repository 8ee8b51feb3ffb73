/*
 * Checks the edit pages made by makePlainPage against the control catalogue, the stored parameter
 * values and the messages sent to the synthesizer. Values travel two ways: f.set stores one in the
 * manager and page->update() brings it to the knob, while setValue with a synchronous notification
 * stands for a user's turn and carries the value from the knob to the manager. Stored values
 * arrive with a delay, so the tests call waitForValue before they read the result. Where messages
 * are counted, the collected ones are cleared first, so that the count belongs to the step under
 * test.
 */
#include "pages/PageFixture.h"

#include "catalogue/PX_HLControls.h"
#include "core/programs/PX_SingleProgram.h"
#include "pages/PageControls.h"
#include "pages/edit/HL_EditPage_Assign.h"
#include "pages/edit/HL_EditPage_Common.h"
#include "pages/edit/HL_EditPage_Ctrl.h"
#include "pages/edit/HL_EditPage_Eq.h"
#include "pages/edit/HL_EditPage_Lfo.h"
#include "pages/edit/HL_EditPage_SingleFX.h"

namespace
{
    // Maps the catalogue's edit page number to its class. Other numbers, such as 0 and 3, give a
    // null pointer.
    std::unique_ptr<HL_EditPage> makePlainPage (PageFixture& f, int editPage)
    {
        switch (editPage)
        {
            case 1: return f.makePage<HL_EditPage_Ctrl>();
            case 2: return f.makePage<HL_EditPage_Assign>();
            case 4: return f.makePage<HL_EditPage_Common>();
            case 5: return f.makePage<HL_EditPage_Eq>();
            case 6: return f.makePage<HL_EditPage_Lfo>();
            case 7: return f.makePage<HL_EditPage_SingleFX>();
            default: return {};
        }
    }

    // Each number here needs a case in makePlainPage: the loops over this list use the page
    // without a null check.
    constexpr int plainPages[] = { 1, 2, 4, 5, 6, 7 };
}

//==============================================================================
TEST (PlainPages, EveryCatalogueControlIsBuiltAtItsPlaceForEveryGeneration)
{
    // edit page id, number of controls
    const std::pair<int, int> counts[] = { { 1, 23 }, { 2, 24 }, { 4, 10 }, { 5, 7 }, { 6, 38 }, { 7, 21 } };

    // The counts are the same for all four generations, because a control that a generation lacks
    // is disabled and not left out.
    for (int synthType = 0; synthType <= 3; ++synthType)
    {
        PageFixture f (synthType);

        for (auto [editPage, count] : counts)
        {
            SCOPED_TRACE ("page " + juce::String (editPage) + " generation " + juce::String (synthType));
            auto page = makePlainPage (f, editPage);
            ASSERT_NE (page, nullptr);

            juce::Array<PX_CtrlPropertySet> sets;
            f.ifc().getControls().getCtrlProperties (sets, editPage, 0);
            // The table is compared with both the catalogue and the page, so a changed catalogue
            // entry fails here even when the page follows it. For page 1 both must give 23.
            EXPECT_EQ (sets.size(), count);
            EXPECT_EQ ((int) pageControls (*page).size(), count);

            for (const auto& set : sets)
            {
                // Looks each catalogue entry up by its index, so equal counts alone are not enough
                // to pass.
                auto* control = page->findControl (set.getIndex());
                ASSERT_NE (control, nullptr) << set.getDisplayName();
                auto* face = PageFixture::faceOf (*control);
                EXPECT_TRUE (face->isVisible()) << set.getDisplayName();
                EXPECT_EQ (face->getBounds(), set.getBoundsOnParent()) << set.getDisplayName();
                EXPECT_EQ (control->getMidiOffset(), set.midiOffset);
                EXPECT_EQ (control->getMinimum(), set.getMinimum());
                EXPECT_EQ (control->getSubControlType(), set.getSubControlType());
                // An entry of a later generation stays shown, disabled.
                EXPECT_EQ (control->isEnabled(), set.getIsValidForSynthType (synthType)) << set.getDisplayName();
            }
        }
    }
}

// Turns one knob per page and follows the new value to the manager, to the synthesizer's port as
// exactly one message, and into the Single program.
TEST (PlainPages, ATurnIsSentToTheSynthesizerAndReachesTheProgram)
{
    PageFixture f;

    for (int editPage : plainPages)
    {
        SCOPED_TRACE ("page " + juce::String (editPage));
        auto page = makePlainPage (f, editPage);

        // the first plain knob of the page
        PX_Slider* knob = nullptr;
        // A range of more than 4 steps above the offset keeps both possible targets, offset + 3
        // and offset + 4, inside it.
        for (auto& [index, control] : pageControls (*page))
            if (control->getSubControlType() == 0 && control->isEnabled() && control->getMidiMaximum() - control->getMidiOffset() > 4)
            {
                knob = control;
                break;
            }
        ASSERT_NE (knob, nullptr);

        const auto vst = f.vstIndex (knob->getControlIndex(), 0, knob->getPageCode());
        const auto before = (int) f.manager().getParameterValue (vst);
        // The target must differ from the current value, or the turn would change nothing and no
        // message could be expected. With offset 0, a knob at 3 goes to 4 and a knob at 64 goes to
        // 3.
        const auto target = before == knob->getMidiOffset() + 3 ? knob->getMidiOffset() + 4 : knob->getMidiOffset() + 3;
        f.clearSentToSynth();
        // The result is dropped on purpose: this empties the host's list, so the failure text
        // below counts only messages of this turn.
        f.takeHostMessages();

        knob->setValue (knob->convertToDoubleValue (target), juce::sendNotificationSync);

        ASSERT_TRUE (f.waitForValue (vst, target));
        const auto sent = f.settledSynth();
        // The handling hands the message to the host's output before the synthesizer's port:
        // what the host got tells a turn that was never handled from one the port lost.
        ASSERT_EQ (sent.size(), 1u) << "the host's output got " << f.takeHostMessages().size() << " messages";
        // a controller or a parameter SysEx, either carrying the new value
        const auto& message = sent[0];
        // A SysEx ends with 0xF7, so its value is the last byte but one. The short forms are
        // compared whole, on the first MIDI channel: control 130, for example, goes out as 0xA0, 2
        // and the target.
        if (message[0] == 0xF0)
            EXPECT_EQ ((int) message[message.size() - 2], target);
        else if (knob->getControlIndex() < 128)
            EXPECT_EQ (message, AppManagerFixture::bytes ({ 0xB0, knob->getControlIndex(), target }));
        else // the second bank of a Single goes out as polyphonic pressure
            EXPECT_EQ (message, AppManagerFixture::bytes ({ 0xA0, knob->getControlIndex() - 128, target }));
        // The manager's value was checked above. This reads the program itself, under the plain
        // control index.
        EXPECT_EQ (f.ifc().getSingleProgram (0).getParameter (knob->getControlIndex()), target);
    }
}

TEST (PlainPages, AValueArrivingIsShownAndNotSentBack)
{
    PageFixture f;
    auto page = makePlainPage (f, 5);
    auto& knob = *pageControls (*page).begin()->second;
    const auto vst = f.vstIndex (knob.getControlIndex(), 0, knob.getPageCode());
    // Picks a value the parameter does not have yet, so a page that failed to refresh cannot pass
    // by chance: 100 becomes 90, anything else becomes 100.
    const auto value = (int) f.manager().getParameterValue (vst) == 100 ? 90 : 100;

    f.set (vst, value, 0); // stored only, as a value taken from the synthesizer
    ASSERT_TRUE (f.waitForValue (vst, value));
    // Cleared after the value has arrived, so a message found at the end can only come from the
    // page's refresh or later.
    f.clearSentToSynth();

    page->update();
    EXPECT_EQ (knob.getMidiValue(), value);
    EXPECT_TRUE (f.settledSynth().empty());
}

TEST (PlainPages, ABytePastAControlsRangeIsClampedForDisplayAndSending)
{
    PageFixture f;

    for (int editPage : plainPages)
    {
        auto page = makePlainPage (f, editPage);

        for (auto& [index, control] : pageControls (*page))
        {
            // A maximum of 127 cannot be exceeded by a data byte, so such controls prove nothing
            // here. Sub-control type 1 is passed over as well.
            if (control->getMidiMaximum() >= 127 || control->getSubControlType() == 1)
                continue;

            SCOPED_TRACE (control->getControlIndex());
            const auto vst = f.vstIndex (control->getControlIndex(), 0, control->getPageCode());
            f.set (vst, 127, 0);
            ASSERT_TRUE (f.waitForValue (vst, 127));

            page->update();
            // A control with a maximum of 63, for example, must read 63 although 127 is stored.
            EXPECT_EQ (control->getMidiValue(), control->getMidiMaximum());
            // The first suitable control on any page ends the test. The failure below is reached
            // only when no page has one.
            return;
        }
    }

    FAIL() << "no plain page has a control narrower than a data byte";
}

TEST (PlainPages, AnInvalidImageKeepsThePictureAndBackgrounds)
{
    PageFixture f;
    auto page = makePlainPage (f, 4);
    // A juce::Image is a shared handle and its comparison tells whether two handles share the same
    // pixel data, so the checks below require the very same picture, not a similar one.
    const auto picture = page->getImage();
    auto& knob = *pageControls (*page).begin()->second;
    auto* face = dynamic_cast<PX_FilmStripControl*> (PageFixture::faceOf (knob));
    ASSERT_NE (face, nullptr);
    const auto background = face->backgroundImage;
    ASSERT_TRUE (background.isValid());

    // A default-constructed image is null and therefore invalid.
    page->setImage (juce::Image());
    EXPECT_EQ (page->getImage(), picture);
    EXPECT_EQ (face->backgroundImage, background);
}

TEST (PlainPages, CompareModeUsesTheReferenceSingle)
{
    PageFixture f;
    auto page = makePlainPage (f, 5);
    auto& comparer = f.ifc().getProgramComparer();
    auto& reference = f.ifc().getSingleProgram (1);
    auto& knob = *pageControls (*page).begin()->second;
    // Only the reference gets offset + 7. The edited Single, program 0, is left as it is.
    reference.setParameter (knob.getControlIndex(), (juce::uint8) (knob.getMidiOffset() + 7));

    comparer.setProgramToCompare (&f.ifc().getSingleProgram (0));
    comparer.setSingleCompareReference (&reference);
    // The knob learns of the comparison through the message loop, so the loop has to run before
    // its state is read.
    ProcessorHarness::pumpUntil ([&] { return knob.isComparing(); });
    ASSERT_TRUE (knob.isComparing());
    page->update();
    EXPECT_EQ (knob.getReferenceValue(), knob.convertToDoubleValue (knob.getMidiOffset() + 7));

    // Without notification the values stay on the page and neither program changes.
    knob.setValue (knob.getReferenceValue(), juce::dontSendNotification);
    // every visible control must match its reference for the page to report no difference
    for (auto& [index, control] : pageControls (*page))
        if (control->isSliderOrSubControlVisible())
            control->setValue (control->getReferenceValue(), juce::dontSendNotification);
    // One remaining difference on a visible control would make the result true, hence the loop
    // over all of them above.
    EXPECT_FALSE (page->getProgramCompareResult());

    // Offset + 9 against the reference's offset + 7 is now the single difference on the page.
    knob.setValue (knob.convertToDoubleValue (knob.getMidiOffset() + 9), juce::dontSendNotification);
    EXPECT_TRUE (page->getProgramCompareResult());
    knob.setVisible (false);
    // The knob still differs, but a hidden control does not count.
    EXPECT_FALSE (page->getProgramCompareResult());
}

TEST (PlainPages, InMultiModeThePageEditsTheActivePart)
{
    PageFixture f;
    // Built before the switch to Multi mode, so the page has to follow the active part at run time
    // and not only when it is created.
    auto page = makePlainPage (f, 5);
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);
    f.manager().setOneBasedMultipart (3);
    ASSERT_EQ (f.manager().getOneBasedMultipart(), 3);

    auto& knob = *pageControls (*page).begin()->second;
    // The same control has one parameter index per part: 3 addresses the active part, 0 the
    // Single, whose value must stay untouched.
    const auto partVst = f.vstIndex (knob.getControlIndex(), 3, knob.getPageCode());
    const auto singleVst = f.vstIndex (knob.getControlIndex(), 0, knob.getPageCode());
    const auto singleBefore = f.manager().getParameterValue (singleVst);

    f.set (partVst, 33, 0);
    ASSERT_TRUE (f.waitForValue (partVst, 33));
    page->update();
    EXPECT_EQ (knob.getMidiValue(), 33);

    // 34 differs from the 33 stored above, so its arrival can only come from this turn.
    knob.setValue (knob.convertToDoubleValue (34), juce::sendNotificationSync);
    EXPECT_TRUE (f.waitForValue (partVst, 34));
    EXPECT_EQ (f.manager().getParameterValue (singleVst), singleBefore);
}

TEST (PlainPages, ReplacingAControlKeepsItsValueDragStyleAndWheel)
{
    PageFixture f;
    auto page = makePlainPage (f, 4);
    auto& first = *pageControls (*page).begin()->second;
    // Copied out because `first` refers to the control that is about to be replaced. The new one
    // is looked up again under this index.
    const auto index = first.getControlIndex();
    const auto set = f.ifc().getControls().get (f.vstIndex (index, 0, first.getPageCode()));
    // Value, drag style and wheel direction are set before the replacement, so the new control has
    // to take them over.
    first.setValue (first.convertToDoubleValue (first.getMidiOffset() + 5), juce::dontSendNotification);
    page->setSliderDragStyle (2);
    page->reverseControlScrolling (true);

    // A copy of the page's controls, to compare with after the call that must replace nothing.
    const auto before = pageControls (*page);
    page->replaceControl (999, set);
    EXPECT_EQ (pageControls (*page), before) << "no control 999 on the page: nothing replaced";
    page->replaceControl (index, set);
    auto* replacedControl = page->findControl (index);
    ASSERT_NE (replacedControl, nullptr);
    auto& replaced = *replacedControl;
    EXPECT_EQ (replaced.getMidiValue(), replaced.getMidiOffset() + 5);
    EXPECT_EQ (replaced.getMouseDragStyle(), 2);
    EXPECT_TRUE (replaced.isScrollingReversed());
    EXPECT_TRUE (PageFixture::faceOf (replaced)->isVisible());
}

TEST (PlainPages, PressesThatMustOpenNoValueMenu)
{
    PageFixture f;
    auto page = makePlainPage (f, 6);
    // Closes menus left open earlier, which would otherwise be counted by the last check.
    juce::PopupMenu::dismissAllActiveMenus();

    // Builds a single click without drag at p, given in the coordinates of c, which is both the
    // event's component and its origin.
    auto press = [] (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    };
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    PX_Slider* field = nullptr;
    PX_Slider* plainKnob = nullptr;
    // Takes the first control of each kind: a type 2 field, and a type 0 knob that has no menu
    // items.
    for (auto& [index, control] : pageControls (*page))
    {
        if (control->getSubControlType() == 2 && field == nullptr)
            field = control;
        if (control->getSubControlType() == 0 && control->getMenuItems().empty() && plainKnob == nullptr)
            plainKnob = control;
    }
    ASSERT_NE (field, nullptr);
    ASSERT_NE (plainKnob, nullptr);

    // a disabled value-name field
    field->setEnabled (false);
    page->mouseDown (press (*field->getSubControl(), { 2.0f, 2.0f }, right));
    // a knob without value names, on its value box
    page->mouseDown (press (*plainKnob, plainKnob->getTextBoxBounds().getCentre().toFloat(), right));
    // a knob outside its text box
    page->mouseDown (press (*plainKnob, { (float) plainKnob->getWidth() - 1.0f, (float) plainKnob->getHeight() - 1.0f }, right));
    // a press with no button and no control key
    page->mouseDown (press (*plainKnob, plainKnob->getTextBoxBounds().getCentre().toFloat(), {}));

    // JUCE returns true here if a menu was open, so this one check covers all four presses. A
    // failure does not tell which of them opened it.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (PlainPages, TheHelpIndexOfTheControlUnderTheMouseReachesTheListeners)
{
    // Declared before the fixture and the page, so it is destroyed after them.
    struct HelpListener : PX_MessageListener
    {
        void intValueMessageCallback (int value) override { indexes.push_back (value); }
        std::vector<int> indexes;
    } listener;

    PageFixture f;
    auto page = makePlainPage (f, 4);
    auto& control = *pageControls (*page).begin()->second;
    auto* face = PageFixture::faceOf (control);
    auto* broadcaster = dynamic_cast<PX_HelpIndexBroadcaster*> (face);
    ASSERT_NE (broadcaster, nullptr);
    // The index is set on the face itself, so 42 can reach the listener only if the page reads it
    // from the component in the mouse event.
    broadcaster->setHelpIndex (42);
    page->addHelpIndexListener (&listener);

    const juce::MouseEvent move (juce::Desktop::getInstance().getMainMouseSource(), { 1.0f, 1.0f }, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, face, face, juce::Time::getCurrentTime(), { 1.0f, 1.0f },
                                 juce::Time::getCurrentTime(), 0, false);
    page->mouseMove (move);
    // The message is delivered through the message loop, not within mouseMove, so the loop must
    // run until it arrives.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! listener.indexes.empty(); }));
    EXPECT_EQ (listener.indexes.front(), 42);

    page->removeHelpIndexListener (&listener);
}
