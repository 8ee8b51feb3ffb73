/*
 * Runs the controls of one part of the Multi, whichever part is active. Edits go to this strip's
 * own part, and touching the strip makes that part the active one. Solo is worked out among the
 * strips themselves: the clicked strip changes its own state, then all strips under the same
 * parent count the solos and send temporary on/off values. Presses on labels and text boxes open
 * value menus, or a keyboard popup for the key zone. Popups can outlive the strip, so the strip
 * keeps track of them and releases them in its destructor.
 */
#include "pages/multi/PX_ChannelStrip.h"

#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_Slider.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_Parameter.h"
#include "controls/buttons/SharedWidgets.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "pages/base/PX_PageWindow.h"

#include <algorithm>

namespace
{
    constexpr int menuRowWidening = 20;
}

PX_ChannelStrip::PX_ChannelStrip (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf, int stripNumber)
    : HL_EditPage (p, m, lf, editPages::toInt (EditPageId::channelStrip), stripNumber), stripPart (stripNumber)
{
}

PX_ChannelStrip::~PX_ChannelStrip()
{
    // A key-zone popup still open, or dismissed but not yet deleted with its menu window,
    // reports to this strip and paints with the instance's look no more: its window may
    // outlive the instance.
    bool anyOpen = false;

    for (auto& popup : keyboardPopups)
    {
        if (popup != nullptr)
        {
            anyOpen = anyOpen || popup->isShowing();
            popup->release();
        }
    }

    // This closes the menus of the whole application, so it is called only when a popup of this
    // strip is on screen.
    if (anyOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

//==============================================================================
bool PX_ChannelStrip::isSoloControl (const PX_Slider& control) const
{
    // The index alone does not identify the switch; the page code has to match as well.
    return control.getControlIndex() == soloControl && control.getPageCode() == soloPageCode;
}

bool PX_ChannelStrip::insideEditor() const
{
    // Without a page window above it, a strip draws no highlight and sets no solo overlay.
    return findParentComponentOfClass<PX_PageWindow>() != nullptr;
}

int PX_ChannelStrip::positionOf (const PX_Slider& control) const
{
    return findVstIndex (control.getControlIndex(), stripPart, control.getPageCode());
}

void PX_ChannelStrip::sendMomentary (int position, int value)
{
    // Sent as a global setting, not as the view edit used for the strip's program values. The solo
    // code later reads the stored on/off value back with getParameterValue(), so a momentary send
    // must leave that value untouched.
    if (position >= 0)
        appManager.setParameterValue (PX_Parameter ((juce::uint32) position, value, EventType::globalSetting));
}

//==============================================================================
void PX_ChannelStrip::channelStripTouched()
{
    // Already active, so there is nothing to switch and no row selection to post.
    if (appManager.getOneBasedMultipart() == stripPart)
        return;

    appManager.setOneBasedMultipart (stripPart);

    if (auto* window = findParentComponentOfClass<PX_PageWindow>())
        window->postPartListRowSelection (stripPart - 1);
}

void PX_ChannelStrip::updateControls()
{
    for (auto& [index, control] : controls)
    {
        // The Solo switch keeps its own state: it is no program value.
        if (control->getControlIndex() == soloControl || control->getPageCode() == soloPageCode)
            continue;

        control->updateFromMidiValue (readControlValue (*control, stripPart));
    }

    // The splitter counts parts from 0. The strip is repainted only when the answer changes, since
    // updateControls() runs on every page update.
    const auto target = processor.getMultipartManager().inputSplitterContains (stripPart - 1);

    if (target != splitterTarget)
    {
        splitterTarget = target;
        repaint();
    }
}

void PX_ChannelStrip::selectStrip (bool select)
{
    selected = select;
    repaint();
}

//==============================================================================
void PX_ChannelStrip::sliderValueChanged (juce::Slider* s)
{
    auto* slider = dynamic_cast<PX_Slider*> (s);

    // Reacts only to the very slider registered under this index, not to another one that carries
    // the same number.
    if (slider == nullptr || findControl (slider->getControlIndex()) != slider)
        return;

    const auto position = positionOf (*slider);

    if (position >= 0)
        appManager.setParameterValue (PX_Parameter ((juce::uint32) position, slider->getMidiValue(), EventType::viewEdit));
}

void PX_ChannelStrip::buttonClicked (juce::Button* b)
{
    // Comes before the checks, so a click on any button selects the part, even one that changes no
    // parameter here.
    channelStripTouched();

    auto* button = dynamic_cast<PX_ControlSubButton*> (b);

    if (button == nullptr || button->getSlider() == nullptr || findControl (button->getSlider()->getControlIndex()) != button->getSlider())
        return;

    auto& slider = *button->getSlider();
    const auto on = button->getToggleState();

    if (isSoloControl (slider))
    {
        slider.updateFromButtonState (on);
        // The strip's own state must be set before the group is told: setGroupSoloState() reads it
        // to decide whether this strip is to be silenced.
        setStripSoloState (on);

        if (auto* parent = getParentComponent())
        {
            // The loop reaches this strip too, so its counter stays in step with the others. With
            // solo on for parts 3 and 5, every strip under the parent counts 2.
            for (auto* child : parent->getChildren())
                if (auto* strip = dynamic_cast<PX_ChannelStrip*> (child))
                    strip->setGroupSoloState (on);
        }
        else
        {
            setGroupSoloState (on);
        }

        return;
    }

    // Always the strip's own part: a strip never edits the Single, whatever the edit mode.
    const auto midiValue = on ? slider.getMidiMaximum() : slider.getMidiOffset();
    const auto position = positionOf (slider);
    slider.updateFromButtonState (on);

    if (position >= 0)
        appManager.setParameterValue (PX_Parameter ((juce::uint32) position, midiValue, EventType::viewEdit));
}

//==============================================================================
void PX_ChannelStrip::setStripSoloState (bool newSolo)
{
    // An unchanged state sends nothing.
    if (newSolo == solo)
        return;

    solo = newSolo;
    auto* onOff = findControl (onOffControl);

    if (onOff == nullptr)
        return;

    const auto position = positionOf (*onOff);

    if (position < 0)
        return;

    int value = onOff->getMidiMaximum();

    // The counter still includes this strip's own solo, because the group is told afterwards. So
    // with a counter of 1 or more the part is first switched off; when that was the last solo,
    // setGroupSoloState() then restores the stored value.
    if (! newSolo)
        value = groupSoloCounter != 0 ? onOff->getMidiOffset() : (int) appManager.getParameterValue (position);

    sendMomentary (position, value);
}

void PX_ChannelStrip::setGroupSoloState (bool groupSolo)
{
    auto* onOff = findControl (onOffControl);
    const auto position = onOff != nullptr ? positionOf (*onOff) : -1;

    if (groupSolo)
    {
        // Only the first solo hides the on/off switch and silences the strips that are not soloed.
        // If part 3 is soloed and then part 5, strip 1 is switched off once and merely counts to
        // 2.
        if (groupSoloCounter == 0)
        {
            setControlVisible (onOffControl, false);

            if (! solo && onOff != nullptr)
                sendMomentary (position, onOff->getMidiOffset());
        }

        // Capped at the number of parts, as no more than that can be soloed together.
        if (groupSoloCounter < processor.getNumMultiparts())
            ++groupSoloCounter;

        return;
    }

    // Other solos remain, so the temporary values stay. With parts 3 and 5 soloed, releasing 5
    // takes the counter from 2 to 1 and changes nothing else here.
    if (groupSoloCounter > 1)
    {
        --groupSoloCounter;
        return;
    }

    // The last solo has gone: the switch returns and the part, soloed or not, gets its stored
    // on/off value back.
    groupSoloCounter = 0;
    setControlVisible (onOffControl, true);

    if (position >= 0)
        sendMomentary (position, (int) appManager.getParameterValue (position));
}

void PX_ChannelStrip::resetSoloState (bool send)
{
    // Both are cleared directly instead of through the set methods, so no on/off value is sent for
    // the part. The argument only decides whether the solo switch sends its 0.
    solo = false;
    groupSoloCounter = 0;

    if (findControl (onOffControl) != nullptr)
        setControlVisible (onOffControl, true);

    if (auto* soloSwitch = findControl (soloControl))
    {
        soloSwitch->updateFromMidiValue (0);

        if (send)
            sendMomentary (positionOf (*soloSwitch), 0);
    }
}

void PX_ChannelStrip::actionMessageCallback (void*, int value1, int)
{
    // Sent at the end of every Multi activation: the new Multi starts with no part soloed.
    if (value1 == 0)
        resetSoloState (false);
}

//==============================================================================
void PX_ChannelStrip::keyZoneChanged (int edge, int note)
{
    // Edge 0 moves the lowest key and edge 1 the highest. In a zone from 48 to 72, dragging the
    // upper edge to 40 stops at 48, and dragging the lower edge to 80 stops at 72.
    auto* low = findControl (lowKeyControl);
    auto* high = findControl (highKeyControl);

    if (low == nullptr || high == nullptr || (edge != 0 && edge != 1))
        return;

    // A dragged zone stays a zone: inside the keyboard, its lowest key never above its highest.
    note = juce::jlimit (0, 127, note);

    // Sent at once: a page update arriving before a deferred notification would put the old
    // key back into the control, and the deferred send would then lose the edit.
    if (edge == 1)
        high->setValue (high->convertToDoubleValue (juce::jmax (note, low->getMidiValue())), juce::sendNotificationSync);
    else
        low->setValue (low->convertToDoubleValue (juce::jmin (note, high->getMidiValue())), juce::sendNotificationSync);
}

//==============================================================================
void PX_ChannelStrip::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // Turning the wheel over the strip only selects its part.
    channelStripTouched();
}

void PX_ChannelStrip::mouseDown (const juce::MouseEvent& e)
{
    channelStripTouched();

    // Other buttons, such as the middle one, select the part but open no menu.
    if (! (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || e.mods.isCtrlDown()))
        return;

    if (auto* label = dynamic_cast<PX_ControlSubLabel*> (e.eventComponent))
    {
        auto* owner = label->getSlider();

        if (owner == nullptr || owner->getSubControlType() != 2 || findControl (owner->getControlIndex()) != owner)
            return;

        // The key labels are handled entirely by the keyboard popup, so this must be asked before
        // the ordinary value menu is built.
        if (showMenuMidiKeyboard (*owner, e))
            return;

        const auto b = label->getLocalBounds();
        // The row area reaches 20 pixels beyond the label on both sides: a label 30 wide gets rows
        // 70 wide.
        showMenu (*owner, { b.getX() - menuRowWidening, b.getY(), juce::jmax (0, b.getWidth() + 2 * menuRowWidening), juce::jmax (0, b.getHeight()) }, e);
        return;
    }

    auto* slider = dynamic_cast<PX_Slider*> (e.eventComponent);

    if (slider == nullptr || findControl (slider->getControlIndex()) != slider
        || ! processor.isControlValidForCurrentSynthType (slider->getParameterNumber(), stripPart, slider->getPageCode()))
        return;

    const auto box = slider->getTextBoxBounds();

    // Only a press on the value text opens the menu; elsewhere on the slider the press is left to
    // the slider.
    if (! box.contains (e.getMouseDownPosition()))
        return;

    showMenu (*slider, { box.getX() - menuRowWidening, box.getY(), juce::jmax (0, box.getWidth() + 2 * menuRowWidening), juce::jmax (0, box.getHeight()) }, e);
}

juce::PopupMenu PX_ChannelStrip::createValueMenu (PX_Slider& control, juce::Rectangle<int> rowArea)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    // The rows are fitted to the area before they are read below, as the components are built from
    // them.
    control.adaptMenuItemsToBounds (rowArea);
    const auto& rows = control.getMenuItems();
    const auto current = control.getMidiValue();

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        std::unique_ptr<PX_MenuItemComp> row (PX_MenuItemComp::createImageItemComponent (rows[(size_t) i], lookAndFeel));
        if (row == nullptr)
            continue;
        row->setMarker (i == current);
        juce::PopupMenu::Item item;
        // JUCE reports 0 for a dismissed menu, so item IDs must start above it. With an offset of
        // 0, row 0 has ID 1 and chooseMenuRow() takes the 1 off again.
        item.itemID = i + control.getMenuReturnValueOffset() + 1;
        item.text = rows[(size_t) i].text;   // the row's title for a screen reader
        // The menu item holds the component by reference count, so ownership passes from the
        // unique_ptr to it.
        item.customComponent = row.release();
        menu.addItem (std::move (item));
    }

    return menu;
}

void PX_ChannelStrip::showMenu (PX_Slider& control, juce::Rectangle<int> rowArea, const juce::MouseEvent& e)
{
    if (control.getMenuItems().empty())
        return;

    auto menu = createValueMenu (control, rowArea);
    const auto screen = e.getScreenPosition();
    // The menu answers later, when the control may be deleted; the safe pointer is then null and
    // chooseMenuRow() ignores the choice.
    juce::Component::SafePointer<PX_Slider> target (&control);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (SharedWidgets::menuAreaAtPointer (screen)),
                        [target] (int chosen) { chooseMenuRow (target, chosen); });
}

void PX_ChannelStrip::chooseMenuRow (PX_Slider* control, int chosenItemId)
{
    // Rows count from the control's minimum: row i stands for minimum + i.
    if (chosenItemId > 0 && control != nullptr)
        control->setValue (control->getMinimum() + (chosenItemId - 1), juce::sendNotificationSync);
}

juce::Rectangle<int> PX_ChannelStrip::labelBoundsOf (unsigned short controlIndex) const
{
    if (auto* control = findControl (controlIndex))
        if (auto* label = dynamic_cast<PX_ControlSubLabel*> (control->getSubControl()))
            return label->getBounds();

    // An empty rectangle contains no point, so a missing label can never be hit.
    return {};
}

//==============================================================================
void PX_ChannelStrip::setImage (const juce::Image& newImage)
{
    HL_EditPage::setImage (newImage);

    if (insideEditor())
        if (auto* soloSwitch = findControl (soloControl))
            soloSwitch->setButtonOverlayColour (lookAndFeel.findColour (ThemeColourId::soloOverlay));
}

void PX_ChannelStrip::paint (juce::Graphics& g)
{
    HL_EditPage::paint (g);

    // A disabled on/off control gets a thin grey frame, drawn from its position on the strip and
    // set 2.5 pixels inside.
    if (auto* onOff = findControl (onOffControl); onOff != nullptr && ! onOff->isEnabled())
    {
        const juce::Rectangle<float> area ((float) onOff->xOnParent, (float) onOff->yOnParent,
                                           (float) onOff->widthOnParent, (float) onOff->heightOnParent);
        g.setColour (juce::Colour (92, 92, 92));
        g.drawRoundedRectangle (area.reduced (2.5f), 0.0f, 0.5f);
    }
}

void PX_ChannelStrip::paintOverChildren (juce::Graphics& g)
{
    if (! insideEditor())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (lookAndFeel.findColour (ThemeColourId::stripHighlight));

    // Painted after the children, so the tint lies over the controls as well. At a height of 400
    // it covers y 4 to 400.
    if (selected)
        g.fillRoundedRectangle (0.0f, 0.01f * h, w, 0.99f * h, 1.0f);

    if (splitterTarget)
    {
        auto& parts = processor.getMultipartManager();

        // The bar at the foot appears only while the splitter handles notes or controllers. At a
        // height of 400 it runs from y 384 to 398.
        if (parts.isInputSplitterProcessingNoteMessages() || parts.isInputSplitterProcessingControllerMessages())
            g.fillRoundedRectangle (0.0f, 0.96f * h, w, 0.035f * h, 1.0f);
    }
}

//==============================================================================
bool PX_ChannelStrip::showMenuMidiKeyboard (PX_Slider& control, const juce::MouseEvent& e)
{
    // False hands the press back to mouseDown(), which goes on to the ordinary value menu.
    if (control.getControlIndex() != lowKeyControl && control.getControlIndex() != highKeyControl)
        return false;

    // Either label opens the same keyboard: where it is clicked decides which key moves.
    const auto down = e.getEventRelativeTo (this).getMouseDownPosition();

    if (labelBoundsOf (lowKeyControl).contains (down) || labelBoundsOf (highKeyControl).contains (down))
    {
        auto menu = createKeyboardMenu();
        const auto screen = e.getScreenPosition();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (SharedWidgets::menuAreaAtPointer (screen)));
    }

    // The press counts as handled even when it hit neither label, so no value menu opens for a key
    // control.
    return true;
}

juce::PopupMenu PX_ChannelStrip::createKeyboardMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);

    auto* popup = new KeyboardPopup (*this);
    // Entries of popups already deleted are dropped here, so the list does not grow with every
    // opening.
    keyboardPopups.erase (std::remove (keyboardPopups.begin(), keyboardPopups.end(), nullptr), keyboardPopups.end());
    keyboardPopups.emplace_back (popup);

    juce::PopupMenu::Item item;
    item.itemID = 1;
    // The menu item shares ownership of the popup, which therefore lives on with the menu window;
    // the strip's list serves only to reach it for release().
    item.customComponent = popup;
    menu.addItem (std::move (item));
    return menu;
}

//==============================================================================
PX_ChannelStrip::KeyboardPopup::KeyboardPopup (PX_ChannelStrip& owner)
    : juce::PopupMenu::CustomComponent (false),
      manager (owner.appManager),
      strip (owner),
      keyboard (std::make_unique<PX_MidiKeyboardComp> (state, juce::MidiKeyboardComponent::horizontalKeyboard, owner.processor, owner.appManager, owner.lookAndFeel))
{
    keyboard->setSize (width, height);
    // MIDI's 128 notes include 75 white keys, so 600 / 75 makes each white key 8 pixels wide.
    keyboard->setKeyWidth ((float) (width / 75));
    keyboard->setAvailableRange (0, 127);
    keyboard->setScrollButtonsVisible (false);
    // All 128 keys fit the 600 pixels exactly; the framework would otherwise start at C3.
    keyboard->setLowestVisibleKey (0);
    keyboard->addListener (&strip);
    addAndMakeVisible (*keyboard);
    setSize (width, height);

    // The zones show at once and follow every change while the popup is open.
    if (auto* queue = manager.getValueQueue())
    {
        queue->addChangeListener (keyboard.get());
        queue->sendChangeMessage();
    }
}

PX_ChannelStrip::KeyboardPopup::~KeyboardPopup()
{
    release();
}

void PX_ChannelStrip::KeyboardPopup::release()
{
    // Called by the strip's destructor and again by the popup's own; the second call finds no
    // keyboard and must not touch the strip, which may be gone.
    if (keyboard == nullptr)
        return;

    // The keyboard leaves the queue and drops its listener before it is deleted, so no
    // notification can reach it afterwards.
    if (auto* queue = manager.getValueQueue())
        queue->removeChangeListener (keyboard.get());

    keyboard->removeListener (&strip);
    keyboard.reset();
    repaint();
}

void PX_ChannelStrip::KeyboardPopup::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = width;
    idealHeight = height;
}

void PX_ChannelStrip::KeyboardPopup::resized()
{
    // After release() the popup may still be resized by its menu window, with no keyboard left to
    // place.
    if (keyboard != nullptr)
        keyboard->setBounds (getLocalBounds());
}
