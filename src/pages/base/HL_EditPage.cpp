/*
 * Builds the controls of one page from the catalogue and carries values both ways between them and
 * the application. Edits by slider or button leave as PX_Parameter objects, while update() reads
 * the values of the active part back into the controls. A control shows one face, either the
 * slider itself or its sub-control, and the page places that face and listens to its mouse events.
 * Backgrounds are clipped from the page picture at a control's bounds, so the bounds have to be
 * set first.
 */
#include "pages/base/HL_EditPage.h"

#include <utility>

#include "catalogue/PX_HLControls.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_FilmStripControl.h"
#include "controls/values/PX_Slider.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_Parameter.h"
#include "controls/buttons/SharedWidgets.h"
#include "librarian/operations/PX_ProgramComparer.h"

namespace
{

    /** Each film-strip control colours itself and the parts it owns from the theme. */
    void applyColours (juce::Component& child, HL_LookAndFeel& lf)
    {
        if (auto* fs = dynamic_cast<PX_FilmStripControl*> (&child))
        {
            fs->applyThemeColours (lf);
            child.repaint();
        }
    }
}

//==============================================================================
HL_EditPage::HL_EditPage (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf, int pageId, int pagePart)
    : juce::ImageComponent (juce::String()),
      processor (p),
      appManager (m),
      lookAndFeel (lf),
      editPageId (pageId),
      part (pagePart)
{
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setWantsKeyboardFocus (false);

    if (editPageId >= 0)
    {
        const auto synthType = getSynthType();
        const auto& catalogue = processor.getControls();
        juce::Array<PX_CtrlPropertySet> sets;
        catalogue.getCtrlProperties (sets, editPageId, part);

        for (const auto& set : sets)
        {
            const auto index = set.getIndex();
            // A negative position means the catalogue has no entry; the slider is then built from
            // the default set instead of being left out.
            const auto position = findVstIndex (index, part, set.getPageCode());
            // Always the variant 0: which variant shows is this page's own state.
            const auto& entry = position >= 0 ? catalogue.ctrlProperties.getSubSet (position, 0)
                                              : catalogue.ctrlProperties.defaultPropertySet;
            auto slider = std::make_unique<PX_Slider> (entry, lookAndFeel, synthType);

            if (! entry.getIsValidForSynthType (synthType))
                slider->setEnabled (false);

            auto* raw = slider.get();
            controls[index] = std::move (slider);
            // Added hidden; createSubControlIfNeeded() decides whether the slider itself or a
            // sub-control is shown.
            addChildComponent (raw);
            createSubControlIfNeeded (*raw);
        }
    }

    // Registered last, so a message finds the controls already built.
    processor.getProgramComparer().addMessageListener (this);
}

HL_EditPage::~HL_EditPage()
{
    // Unregistered first, so that boolMessageCallback() is not called while the controls are being
    // torn down.
    processor.getProgramComparer().removeMessageListener (this);

    for (auto& [index, control] : controls)
        control->removeListener (this);

    controls.clear();
    setLookAndFeel (nullptr);
}

//==============================================================================
int HL_EditPage::getSynthType() const
{
    auto& settings = processor.getSettings();
    // The lock is held until the value has been read, so code that takes the same lock cannot
    // change the settings halfway.
    const juce::ScopedLock sl (settings.getLock());
    return juce::jlimit (0, 3, settings.getSynthType());
}

int HL_EditPage::findVstIndex (unsigned short controlIndex, int forPart, int pageCode) const
{
    return processor.getControls().getVstIndexOfEncodedIndex (
        PX_CtrlPropertySet::encodeCtrlIndex (controlIndex, forPart, pageCode));
}

// Sets up the visible face of a slider and returns it, or nullptr when no sub-control could be
// made. For types 1 and 2 the slider stays a hidden child; type 2 reports edits through the
// slider, type 1 through the click of a button. For other types the slider is its own face. The
// mouse listener goes on the face so that mouseMove() and mouseDown() receive its events.
juce::Component* HL_EditPage::createSubControlIfNeeded (PX_Slider& slider)
{
    switch (slider.getSubControlType())
    {
        case 2:
        case 1:
        {
            auto* sub = PX_ControlCreator::createSubControl (lookAndFeel, slider);

            if (sub == nullptr || sub == &slider)
                return nullptr;

            addAndMakeVisible (sub);
            sub->addMouseListener (this, false);

            if (slider.getSubControlType() == 2)
                slider.addListener (this);
            else if (auto* button = dynamic_cast<juce::Button*> (sub))
                button->addListener (this);

            return sub;
        }

        default:
            slider.setVisible (true);
            slider.addMouseListener (this, false);
            slider.addListener (this);

            if (slider.getMenuItems().empty())
                slider.setValueBoxVisible (true);

            return &slider;
    }
}

// Accepts nullptr, which the casts in the callers can produce. Hidden components are left alone;
// setControlVisible() places them when they appear.
void HL_EditPage::setControlBounds (PX_FilmStripControl* control)
{
    if (auto* comp = dynamic_cast<juce::Component*> (control))
        if (comp->isVisible())
            comp->setBounds (control->xOnParent, control->yOnParent, control->widthOnParent, control->heightOnParent);
}

void HL_EditPage::resized()
{
    for (auto* child : getChildren())
        setControlBounds (dynamic_cast<PX_FilmStripControl*> (child));
}

//==============================================================================
void HL_EditPage::setImage (const juce::Image& newImage)
{
    juce::ImageComponent::setImage (newImage);

    if (! newImage.isValid())
        return;

    for (auto* child : getChildren())
    {
        auto* fs = dynamic_cast<PX_FilmStripControl*> (child);

        if (fs == nullptr || ! child->isVisible())
            continue;

        // getClippedImage() shares pixels with the page picture and uses the child's present
        // bounds, so a later move needs a new clip.
        fs->backgroundImage = newImage.getClippedImage (child->getBounds());
        applyColours (*child, lookAndFeel);
    }
}

void HL_EditPage::setBackgroundPiece (const juce::Image& piece)
{
    // An invalid piece leaves nothing to compose, so it is passed on at once even when the page is
    // hidden, and a waiting piece is dropped. isVisible() asks only for this component's own flag,
    // not for its parents'.
    if (isVisible() || ! piece.isValid())
    {
        deferredPiece = {};
        setImage (piece);
        return;
    }

    // Until it is composed the page holds the new piece, never a picture of an older theme.
    deferredPiece = piece;
    // Calls the base version directly, past any override of setImage() and past the clipping for
    // the controls; that work waits for visibilityChanged().
    juce::ImageComponent::setImage (piece);
}

void HL_EditPage::visibilityChanged()
{
    juce::ImageComponent::visibilityChanged();

    if (isVisible() && deferredPiece.isValid())
    {
        // Emptied before setImage(), so isPictureDeferred() is already false while the picture is
        // composed and a further visibility change does not repeat the work.
        const auto piece = std::exchange (deferredPiece, juce::Image());
        setImage (piece);
    }
}

// Gives one control its clip and colours without redoing the whole page. Both the slider and its
// face are handled; without a sub-control the list names the slider twice and simply repeats the
// step. Colours are applied even when the page has no picture.
void HL_EditPage::applyPageImageTo (PX_Slider& control)
{
    auto* face = control.getSubControl();
    if (face == nullptr)
        face = &control;

    const auto& shown = getImage();

    for (juce::Component* c : { static_cast<juce::Component*> (&control), face })
    {
        if (auto* fs = dynamic_cast<PX_FilmStripControl*> (c))
            if (shown.isValid())
                fs->backgroundImage = shown.getClippedImage (c->getBounds());

        applyColours (*c, lookAndFeel);
    }
}

void HL_EditPage::reverseControlScrolling (bool reverse)
{
    for (auto& [index, control] : controls)
        control->reverseScrolling (reverse);
}

void HL_EditPage::setSliderDragStyle (int style)
{
    for (auto& [index, control] : controls)
        control->setMouseDragStyle (style);
}

//==============================================================================
int HL_EditPage::readControlValue (PX_Slider& control, int forPart)
{
    const auto position = findVstIndex (control.getControlIndex(), forPart, control.getPageCode());
    const int byte = position >= 0 ? (int) appManager.getShownParameterValue (position) : 0;
    // Sorted because jlimit() needs its bounds in ascending order: an offset of 64 with a maximum
    // of 0 gives 0 to 64.
    const auto low = juce::jmin (control.getMidiOffset(), control.getMidiMaximum());
    const auto high = juce::jmax (control.getMidiOffset(), control.getMidiMaximum());
    return juce::jlimit (low, high, byte);
}

void HL_EditPage::update()
{
    // Values come from the part active in the application, which can differ from the part the
    // controls were built for.
    const auto activePart = appManager.getOneBasedMultipart();

    for (auto& [index, control] : controls)
    {
        control->updateFromMidiValue (readControlValue (*control, activePart));

        if (control->isComparing())
            updateControlCompareValues (*control);
    }
}

void HL_EditPage::sliderValueChanged (juce::Slider* s)
{
    auto* slider = dynamic_cast<PX_Slider*> (s);

    // Ignores a slider that is not the page's current control for its index, so only sliders held
    // in the map send parameters here.
    if (slider == nullptr || findControl (slider->getControlIndex()) != slider)
        return;

    const auto position = findVstIndex (slider->getControlIndex(), appManager.getOneBasedMultipart(), slider->getPageCode());
    appManager.setParameterValue (PX_Parameter ((juce::uint32) position, slider->getMidiValue(), EventType::viewEdit));
}

void HL_EditPage::buttonClicked (juce::Button* b)
{
    auto* button = dynamic_cast<PX_ControlSubButton*> (b);

    if (button == nullptr || button->getSlider() == nullptr)
        return;

    auto& slider = *button->getSlider();
    const auto on = button->getToggleState();
    // The button has two states, so on sends the maximum and off the offset: with an offset of 0
    // and a maximum of 1, the values 1 and 0.
    const auto midiValue = on ? slider.getMidiMaximum() : slider.getMidiOffset();
    const auto position = findVstIndex (slider.getControlIndex(), appManager.getOneBasedMultipart(), slider.getPageCode());
    // For type 1 the page does not listen to the slider, so updating it is not enough and the
    // parameter is sent explicitly afterwards.
    slider.updateFromButtonState (on);
    appManager.setParameterValue (PX_Parameter ((juce::uint32) position, midiValue, EventType::viewEdit));
}

//==============================================================================
void HL_EditPage::boolMessageCallback (bool on)
{
    for (auto& [index, control] : controls)
    {
        // compare() comes first, since updateControlCompareValues() does nothing unless
        // isComparing() is true.
        control->compare (on);

        if (on)
        {
            updateControlCompareValues (*control);
            control->setDoubleClickReturnValue (true, control->getReferenceValue());
        }
        else
        {
            control->setDoubleClickReturnValue (true, 0.0);
        }
    }
}

void HL_EditPage::updateControlCompareValues (PX_Slider& control)
{
    if (! control.isComparing())
        return;

    const int byte = processor.getProgramComparer().getSingleCompRefMidiValue (control.getControlIndex());

    if (byte < 0)
        return;

    const auto value = control.convertToDoubleValue (byte);

    if (value != control.getReferenceValue())
        control.setReferenceValue (value);
}

// Returns true at the first control that differs. Only controls that are comparing and shown
// count, so a difference in a hidden control is left out.
bool HL_EditPage::getProgramCompareResult()
{
    for (auto& [index, control] : controls)
        if (control->isComparing() && control->isSliderOrSubControlVisible() && ! control->valueEqualsReferenceValue())
            return true;

    return false;
}

//==============================================================================
PX_Slider* HL_EditPage::findControl (unsigned short controlIndex) const
{
    const auto it = controls.find (controlIndex);
    return it != controls.end() ? it->second.get() : nullptr;
}

void HL_EditPage::setControlVisible (unsigned short controlIndex, bool visible)
{
    if (auto* control = findControl (controlIndex))
    {
        // Read before setVisible(): only the change from hidden to shown needs bounds and
        // background, because setControlBounds() and setImage() skip hidden children.
        const auto wasVisible = control->isSliderOrSubControlVisible();
        control->setVisible (visible);

        if (visible && ! wasVisible)
        {
            auto* face = control->getSubControl();
            setControlBounds (dynamic_cast<PX_FilmStripControl*> (face != nullptr ? face : control));
            applyPageImageTo (*control);
        }
    }
}

// Exchanges a control for one built from another property set, keeping its drag style, wheel
// direction and value. Returns an iterator to the new entry, or end() for an unknown index. The
// old slider is destroyed, so pointers and iterators to it become invalid, and set must not belong
// to it, as it is read after the erase.
HL_EditPage::ControlMap::iterator HL_EditPage::replaceControl (unsigned short controlIndex, const PX_CtrlPropertySet& set)
{
    auto it = controls.find (controlIndex);

    if (it == controls.end())
        return it;

    auto& old = *it->second;
    const auto dragStyle = old.getMouseDragStyle();
    const auto midiValue = old.getMidiValue();
    const auto reverseWheel = old.isScrollingReversed();
    old.removeListener (this);
    removeChildComponent (&old);
    if (auto* sub = old.getSubControl())
        removeChildComponent (sub);
    controls.erase (it);

    const auto synthType = getSynthType();
    auto slider = std::make_unique<PX_Slider> (set, lookAndFeel, synthType);

    if (! set.getIsValidForSynthType (synthType))
        slider->setEnabled (false);

    auto* raw = slider.get();
    it = controls.emplace (controlIndex, std::move (slider)).first;
    addChildComponent (raw);
    auto* face = createSubControlIfNeeded (*raw);
    setControlBounds (dynamic_cast<PX_FilmStripControl*> (face != nullptr ? face : raw));
    applyPageImageTo (*raw);

    raw->setMouseDragStyle (dragStyle);
    raw->reverseScrolling (reverseWheel);

    // The old value, clamped into the new variant's MIDI range.
    const auto low = juce::jmin (raw->getMidiOffset(), raw->getMidiMaximum());
    const auto high = juce::jmax (raw->getMidiOffset(), raw->getMidiMaximum());
    // An old value of 5 in a variant ranging from 0 to 3 becomes 3.
    raw->updateFromMidiValue (juce::jlimit (low, high, midiValue));
    return it;
}

//==============================================================================
int HL_EditPage::getActiveSubSet (unsigned short controlIndex) const
{
    const auto it = activeSubSets.find (controlIndex);
    return it != activeSubSets.end() ? it->second : 0;
}

int HL_EditPage::getNumSubSets (unsigned short controlIndex, int forPart) const
{
    auto* control = findControl (controlIndex);
    if (control == nullptr)
        return 0;

    const auto position = findVstIndex (controlIndex, forPart, control->getPageCode());
    return position >= 0 ? processor.getControls().getNumPropertySubSets (position) : 0;
}

void HL_EditPage::activateSubSet (unsigned short controlIndex, int forPart, int subSet)
{
    auto* control = findControl (controlIndex);
    if (control == nullptr || getActiveSubSet (controlIndex) == subSet)
        return;

    const auto position = findVstIndex (controlIndex, forPart, control->getPageCode());
    const auto& catalogue = processor.getControls();

    // With 3 sub-sets only 0 to 2 pass; anything else leaves both the recorded variant and the
    // control as they were.
    if (position < 0 || subSet < 0 || subSet >= catalogue.getNumPropertySubSets (position))
        return;

    activeSubSets[controlIndex] = subSet;
    replaceControl (controlIndex, catalogue.ctrlProperties.getSubSet (position, subSet));
}

//==============================================================================
void HL_EditPage::mouseMove (const juce::MouseEvent& e)
{
    // The page is a mouse listener of its faces, so eventComponent is the face under the pointer,
    // or the page itself.
    if (auto* broadcaster = dynamic_cast<PX_HelpIndexBroadcaster*> (e.eventComponent))
        broadcaster->sendHelpTextIndex();

    juce::ImageComponent::mouseMove (e);
}

void HL_EditPage::mouseDown (const juce::MouseEvent& e)
{
    PX_Slider* slider = nullptr;
    juce::Rectangle<int> area;

    if (! (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || e.mods.isCtrlDown()))
        return;

    if (auto* label = dynamic_cast<PX_ControlSubLabel*> (e.eventComponent))
    {
        slider = label->getSlider();
        if (slider == nullptr || ! slider->isEnabled())
            return;
        area = label->getLocalBounds();
    }
    else if (auto* s = dynamic_cast<PX_Slider*> (e.eventComponent))
    {
        // A slider with a sub-control opens its menu through its label; a slider without one does
        // so only from its text box, so presses elsewhere on it open no menu.
        if (s->getSubControlType() != 0 || ! s->isEnabled())
            return;
        const auto box = s->getTextBoxBounds();
        if (! box.contains (e.getPosition()))
            return;
        slider = s;
        area = { 0, 0, box.getWidth(), box.getHeight() };
    }

    if (slider == nullptr || slider->getMenuItems().empty())
        return;

    slider->adaptMenuItemsToBounds (area);
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    const auto& rows = slider->getMenuItems();
    const auto current = slider->getTrimmedMidiValue();

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        std::unique_ptr<PX_MenuItemComp> row (PX_MenuItemComp::createImageItemComponent (rows[(size_t) i], lookAndFeel));
        if (row == nullptr)
            continue;
        row->setMarker (i == current);
        juce::PopupMenu::Item item;
        // The menu reports 0 when it is dismissed, so IDs are shifted up by 1 and the callback
        // takes the 1 off again. Row 2 with an offset of 1 has ID 4 and sets the slider to 3.
        item.itemID = i + slider->getMenuReturnValueOffset() + 1;
        item.text = rows[(size_t) i].text;   // the row's title for a screen reader
        item.customComponent = row.release();
        menu.addItem (std::move (item));
    }

    const auto screen = e.getScreenPosition();
    // The choice arrives after this method has returned, and replaceControl() may have destroyed
    // the slider by then; the SafePointer is then null and the choice is dropped.
    juce::Component::SafePointer<PX_Slider> target (slider);

    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetScreenArea (SharedWidgets::menuAreaAtPointer (screen))
                            .withMinimumWidth ((int) (area.getWidth() * 1.2)),
                        [target] (int chosen) {
                            // The synchronous notification runs the slider's listeners, so
                            // sliderValueChanged() sends the new value where the page listens to
                            // the slider.
                            if (chosen > 0 && target != nullptr)
                                target->setValue (chosen - 1, juce::sendNotificationSync);
                        });
}

//==============================================================================
void HL_EditPage::addHelpIndexListener (PX_MessageListener* listener)
{
    // Registers with the page's own broadcaster first, then with its children; nested pages pass
    // the listener on by running this same method. Only children present at the time of the call
    // get it.
    PX_HelpIndexBroadcaster::addHelpIndexListener (listener);

    for (auto* child : getChildren())
    {
        if (auto* page = dynamic_cast<HL_EditPage*> (child))
            page->addHelpIndexListener (listener);
        else if (auto* fs = dynamic_cast<PX_FilmStripControl*> (child))
            fs->addHelpIndexListener (listener);
    }
}

// Walks the children in the same way as addHelpIndexListener(), nested pages included.
void HL_EditPage::removeHelpIndexListener (PX_MessageListener* listener)
{
    PX_HelpIndexBroadcaster::removeHelpIndexListener (listener);

    for (auto* child : getChildren())
    {
        if (auto* page = dynamic_cast<HL_EditPage*> (child))
            page->removeHelpIndexListener (listener);
        else if (auto* fs = dynamic_cast<PX_FilmStripControl*> (child))
            fs->removeHelpIndexListener (listener);
    }
}
