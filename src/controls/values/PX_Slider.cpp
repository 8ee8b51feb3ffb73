/*
 * Builds a slider from one catalogue entry, converts between its value, its step number and the
 * MIDI value, and keeps an optional sub-button (type 1) or sub-label (type 2) in step with it. The
 * constructor copies the entry into fields, and the sub-controls copy them in turn when they are
 * created. Values from outside come in through updateFromMidiValue or updateFromButtonState and
 * are set without notification, while the wheel sets the value with one. The mouse handlers filter
 * what reaches the framework's slider, and the film strip frame follows from the step number.
 */
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_ControlCreator.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_Slider.h"
#include "resources/HL_Resources.h"

#include <cmath>

namespace
{
    // Counts the whole steps from minimum to value, cutting toward zero. For 0.3 with minimum 0
    // and interval 0.1 the division gives 2.9999999999999996, which the small addition lifts so
    // that it reads as 3. Values below the minimum give negative counts, so callers that index
    // with the result must check it.
    int truncatedSteps (double value, double minimum, double interval)
    {
        // An interval of 0 is the framework's continuous range: there are no steps to count, and
        // the division below would have no valid result.
        if (interval <= 0.0)
            return 0;

        const auto steps = (value - minimum) / interval;
        // Guards against a value a hair below a step (1.9999999) reading as the step below.
        return (int) std::trunc (steps + (steps >= 0 ? 1.0e-9 : -1.0e-9));
    }
}

PX_Slider::PX_Slider (const PX_CtrlPropertySet& entry, HL_LookAndFeel& lf, int currentSynthType)
    : juce::Slider (entry.getDisplayName()),
      PX_FilmStripControl (juce::Image()),
      lookAndFeel (lf)
{
    // The framework no longer paints what lies behind an opaque component, so painting has to
    // cover the whole bounds.
    setOpaque (true);

    textColour = lf.findColour (entry.labelTextColourId);
    backgroundColour = lf.findColour (entry.labelBackgroundColourId);
    overlayColour = lf.findColour (entry.buttonOverlayColourId);

    filmStripImageIndex = entry.getFilmStripIndex();
    // The knobs of a page take their strips drawn ahead for their size: the picture itself
    // is decoded only for a size drawn ahead for none.
    presizedStrip = [index = filmStripImageIndex] (int w, int h) { return Resource::findPresizedImage (index, w, h); };
    // The function holds lf by reference, so the look-and-feel must still exist whenever the
    // picture is fetched.
    deferFilmStrip (Resource::getImageName (filmStripImageIndex), [&lf, index = filmStripImageIndex] { return lf.findImage (index); });
    frameCount = entry.getNumFrames();
    const auto bounds = entry.getBoundsOnParent();
    xOnParent = bounds.getX();
    yOnParent = bounds.getY();
    widthOnParent = bounds.getWidth();
    heightOnParent = bounds.getHeight();
    textRatio = entry.getTextBoxRatio();
    pageCode = entry.getPageCode();
    midiOffset = entry.midiOffset;
    midiMaximum = entry.midiMaximum;
    controlIndex = entry.getIndex();
    // The entry's number is cast directly, so it must match the numeric order of the framework's
    // SliderStyle enum.
    setSliderStyle ((juce::Slider::SliderStyle) entry.sliderStyle);
    subControlType = entry.getSubControlType();
    menuReturnValueOffset = entry.getMenuReturnValueOffset();
    automationName = entry.automationName;
    textBoxPosition = entry.getTextBoxPosition();
    textBoxReadOnly = entry.isTextBoxReadOnly();
    // The MIDI conversions read minimum and interval back from the slider, so they give meaningful
    // results only from here on.
    setRange (entry.getMinimum(), entry.getMaximum(), entry.getInterval());
    setHelpIndex (entry.getHelpIndex());

    // Every font of the table is the same face at the same height; font id 1 is its bold cut.
    controlFont = entry.isBold() ? lf.getFont (1) : lf.getFont (entry.getFontId());

    // This receives the slider while it is still being constructed, so the fields copied from the
    // entry and the font have to be set before it.
    if (! entry.getMenuItems().isEmpty())
        PX_ControlCreator::createMenuItems (lf, entry.getMenuItems(), currentSynthType, *this);

    setRepaintsOnMouseActivity (false);
    setDoubleClickReturnValue (true, 0.0);
}

PX_Slider::~PX_Slider()
{
    // Both sub-controls were given a reference to this slider, so they go while its members still
    // exist. Left to the automatic order, menuItems would be destroyed before them, as it is
    // declared later.
    subButton.reset();
    subLabel.reset();
}

//==============================================================================
void PX_Slider::setLabelTextColour (juce::Colour c)
{
    // Kept even without a sub-label, because createSubLabel takes its colours from these fields.
    textColour = c;
    if (subLabel != nullptr)
        subLabel->textColour = c;
}

void PX_Slider::setLabelBackgroundColour (juce::Colour c)
{
    backgroundColour = c;
    if (subLabel != nullptr)
        subLabel->backgroundColour = c;
}

void PX_Slider::setButtonOverlayColour (juce::Colour c)
{
    overlayColour = c;
    if (subButton != nullptr)
        subButton->overlayColour = c;
}

void PX_Slider::applyThemeColours (const HL_LookAndFeel& lf)
{
    setLabelTextColour (lf.findColour (ThemeColourId::valueBoxText));
    setLabelBackgroundColour (lf.findColour (ThemeColourId::valueBoxBackground));
    setButtonOverlayColour (lf.findColour (ThemeColourId::controlOverlay));

    if (auto* box = getValueBox())
    {
        // These are text editor colours set on a label: a juce::Label passes its explicitly set
        // colours on to the editor it opens for typing.
        box->setColour (juce::TextEditor::textColourId, lf.findColour (ThemeColourId::textFieldText));
        box->setColour (juce::TextEditor::highlightColourId, lf.findColour (ThemeColourId::textFieldHighlight));
        box->setColour (juce::TextEditor::highlightedTextColourId, lf.findColour (ThemeColourId::textFieldHighlightedText));
        box->setColour (juce::TextEditor::backgroundColourId, lf.findColour (ThemeColourId::textFieldBackground));
        box->setColour (juce::TextEditor::outlineColourId, lf.findColour (ThemeColourId::textFieldOutline));
    }
}

//==============================================================================
int PX_Slider::getTrimmedMidiValue() const
{
    return truncatedSteps (getValue(), getMinimum(), getInterval());
}

int PX_Slider::getMidiValue() const
{
    return convertToMidiValue (getValue());
}

int PX_Slider::convertToMidiValue (double value) const
{
    // With minimum -64, interval 1 and MIDI offset 10, the value -60 is step 4 and gives MIDI
    // value 14.
    return truncatedSteps (value, getMinimum(), getInterval()) + midiOffset;
}

double PX_Slider::convertToDoubleValue (int midiValue) const
{
    // The inverse of convertToMidiValue: in the same example 14 gives -64 + (14 - 10) * 1 = -60.
    // Nothing is limited here; setValue keeps the result inside the range.
    return getMinimum() + (midiValue - midiOffset) * getInterval();
}

bool PX_Slider::updateFromMidiValue (int midiValue)
{
    if (isMouseButtonDown())
        return false;

    bool changed = false;
    // Compared as MIDI values, since two doubles that differ only by rounding can stand for the
    // same step.
    if (midiValue != getMidiValue())
    {
        // A notice would make listeners take the incoming value for an edit. PX_SliderCoupler
        // relies on the silence too, or its two sliders would answer each other.
        setValue (convertToDoubleValue (midiValue), juce::dontSendNotification);
        changed = true;
    }

    // The sub-controls are refreshed even when the value stayed the same, so the label also picks
    // up a changed list of names.
    if (subLabel != nullptr)
    {
        // The row is the step without the MIDI offset. With four names the rows 0 to 3 are valid;
        // any other row leaves the old text in place.
        const auto row = getTrimmedMidiValue();
        if (row >= 0 && row < (int) menuItems.size())
            subLabel->setText (menuItems[(size_t) row].text, juce::dontSendNotification);
    }

    // The button gets the MIDI value with its offset, matching the threshold that createSubButton
    // sets.
    if (subButton != nullptr)
        subButton->setStateFromIntValue (midiValue);

    // Tells about the slider's value only, not about a new label text or button state.
    return changed;
}

bool PX_Slider::updateFromButtonState (bool on)
{
    if (isMouseButtonDown() || subControlType != 1 || subButton == nullptr)
        return false;

    // A switch knows just the two ends of its range: on is the maximum, off the minimum.
    const auto target = on ? getMaximum() : getMinimum();
    if (getValue() == target)
        return false;

    setValue (target, juce::dontSendNotification);
    subButton->setToggleState (on, juce::dontSendNotification);
    return true;
}

//==============================================================================
void PX_Slider::repaintForCompare()
{
    // Repaints the sub-control that stands for the slider, or the slider itself while that
    // sub-control has not been created.
    if (subControlType == 2 && subLabel != nullptr)
        subLabel->repaint();
    else if (subControlType == 1 && subButton != nullptr)
        subButton->repaint();
    else
        repaint();
}

void PX_Slider::setReferenceValue (double value)
{
    referenceValue = value;
    // Replaces the 0.0 set by the constructor, so a double-click now returns to the reference
    // value.
    setDoubleClickReturnValue (true, value);
    repaintForCompare();
}

void PX_Slider::compare (bool on)
{
    if (on == compareOn)
        return;

    compareOn = on;
    repaintForCompare();
}

bool PX_Slider::valueEqualsReferenceValue() const
{
    // An exact comparison without tolerance: 0.1 + 0.2 does not equal a reference of 0.3.
    return getValue() == referenceValue;
}

//==============================================================================
PX_ControlSubButton* PX_Slider::createSubButton (const juce::String& text, const juce::Image& image)
{
    // Created once and owned by the slider. Later calls return the same button and ignore their
    // text and image.
    if (subButton == nullptr)
    {
        subButton = std::make_unique<PX_ControlSubButton> (*this, text, image);
        subButton->controlFont = controlFont;
        subButton->frameCount = frameCount;
        subButton->automationName = automationName;
        subButton->xOnParent = xOnParent;
        subButton->yOnParent = yOnParent;
        subButton->widthOnParent = widthOnParent;
        subButton->heightOnParent = heightOnParent;
        subButton->setClickingTogglesState (true);
        // The threshold carries the MIDI offset because updateFromMidiValue passes the untrimmed
        // MIDI value.
        subButton->setIntToggleThreshold (midiOffset);
        subButton->overlayColour = overlayColour;
        subButton->setHelpIndex (getHelpIndex());
    }

    return subButton.get();
}

PX_ControlSubLabel* PX_Slider::createSubLabel (const juce::Image& image)
{
    // As with the sub-button, a second call returns the existing label and ignores the image.
    if (subLabel == nullptr)
    {
        subLabel = std::make_unique<PX_ControlSubLabel> (*this, image);
        subLabel->backgroundColour = backgroundColour;
        subLabel->controlFont = controlFont;
        subLabel->textRatio = textRatio;
        subLabel->frameCount = frameCount;
        subLabel->automationName = automationName;
        subLabel->xOnParent = xOnParent;
        subLabel->yOnParent = yOnParent;
        subLabel->widthOnParent = widthOnParent;
        subLabel->heightOnParent = heightOnParent;
        subLabel->setColour (juce::Label::textColourId, textColour);
        subLabel->setColour (juce::Label::backgroundColourId, backgroundColour);
        subLabel->setColour (juce::Label::outlineColourId, findColour (juce::Slider::textBoxOutlineColourId));
        subLabel->setJustificationType (juce::Justification::centred);
        // Long names are squeezed to as little as 35 percent of their width before they are cut
        // short.
        subLabel->setMinimumHorizontalScale (0.35f);
        subLabel->setEditable (false, false, false);
        // The slider hears the label's mouse events. Its press, drag, release and double-click
        // handlers reject them because eventComponent is the label, but mouseWheelMove has no such
        // test, so the wheel over the label turns the value.
        subLabel->addMouseListener (this, true);
        subLabel->setBorderSize (juce::BorderSize<int> (2));
        subLabel->setHelpIndex (getHelpIndex());
    }

    return subLabel.get();
}

// Null for types other than 1 and 2, and also until the matching sub-control is created, so
// callers must check.
juce::Component* PX_Slider::getSubControl() const
{
    if (subControlType == 2)
        return subLabel.get();
    if (subControlType == 1)
        return subButton.get();
    return nullptr;
}

bool PX_Slider::isSliderOrSubControlVisible() const
{
    auto* sub = getSubControl();
    return isVisible() || (sub != nullptr && sub->isVisible());
}

void PX_Slider::setVisible (bool shouldBeVisible)
{
    // Both are switched together, so isSliderOrSubControlVisible is false after hiding.
    if (auto* sub = getSubControl())
        sub->setVisible (shouldBeVisible);

    juce::Slider::setVisible (shouldBeVisible);
}

//==============================================================================
void PX_Slider::adaptMenuItemsToBounds (juce::Rectangle<int> r)
{
    // For items with a picture this sets the picture on the left and the text to its right, with a
    // margin taken as a fraction of the height. For 100 x 20, margin 0.1 and a 48 x 24 clip: m =
    // 2, q = 2, P = 40, so the picture area is (2, 2, 40, 16) and the text area (44, 2, 56, 16).
    const auto W = r.getWidth();
    const auto H = r.getHeight();

    for (auto& item : menuItems)
    {
        if (item.imageId >= 0)
        {
            const int m = juce::roundToInt (item.margin * (float) H);
            // The proportion is a whole number. A clip without height gives 0 instead of a
            // division by zero, and the text then starts at 2 * m.
            const int q = item.pictureClip.getHeight() > 0 ? item.pictureClip.getWidth() / item.pictureClip.getHeight() : 0;
            const int P = juce::roundToInt ((double) H * q);
            item.pictureArea = { m, m, P, H - 2 * m };
            item.textArea = { 2 * m + P, m, W - 2 * m - P, H - 2 * m };
        }

        item.idealWidth = W;
        item.idealHeight = H;
    }
}

//==============================================================================
juce::Label* PX_Slider::getValueBox() const
{
    // Searched anew on each call, because the framework's slider replaces its value box when the
    // text box style changes and a kept pointer would dangle.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void PX_Slider::setValueBoxVisible (bool shouldBeVisible)
{
    if (auto* box = getValueBox())
        box->setVisible (shouldBeVisible);
}

void PX_Slider::setMouseDragStyle (int style)
{
    // Any other number selects Rotary, also on a slider that was linear. As getMouseDragStyle
    // gives 0 for linear styles, writing that result back would change them.
    switch (style)
    {
        // clang-format off
        case 1:  setSliderStyle (RotaryHorizontalDrag); break;
        case 2:  setSliderStyle (RotaryVerticalDrag); break;
        case 3:  setSliderStyle (RotaryHorizontalVerticalDrag); break;
        // clang-format on
        default: setSliderStyle (Rotary); break;
    }
}

int PX_Slider::getMouseDragStyle() const
{
    // Only the rotary styles have a drag direction of their own.
    const auto style = getSliderStyle();

    // clang-format off
    if (style == RotaryHorizontalDrag)         return 1;
    if (style == RotaryVerticalDrag)           return 2;
    // clang-format on
    if (style == RotaryHorizontalVerticalDrag) return 3;
    return 0;
}

int PX_Slider::getFrameIndex() const
{
    // With no frames at all, the upper limit used below would be -1.
    if (frameCount <= 1)
        return 0;

    // The step number has no MIDI offset in it, so the offset is taken off the maximum as well.
    const auto span = midiMaximum - midiOffset;
    if (span <= 0)
        return 0;

    // Computed in 64 bits and clamped, so no value or range can leave the strip.
    const auto t = (juce::int64) getTrimmedMidiValue();
    // Multiplied before dividing, or each step below the span would give frame 0. With 31 frames,
    // a span of 10 and step 5 this is 5 * 30 / 10 = 15.
    const auto f = t * (frameCount - 1) / span;
    return (int) juce::jlimit<juce::int64> (0, frameCount - 1, f);
}

//==============================================================================
bool PX_Slider::acceptsMouse (const juce::MouseEvent& e) const
{
    return isEnabled() && e.eventComponent == this && e.mods.isLeftButtonDown();
}

void PX_Slider::mouseDown (const juce::MouseEvent& e)
{
    // A press on the value box opens the value menu; the page handles that.
    if (acceptsMouse (e) && ! textBoxBounds.contains (e.getPosition()))
        juce::Slider::mouseDown (e);
}

void PX_Slider::mouseDrag (const juce::MouseEvent& e)
{
    // The value box is not excluded here, so a drag begun on the knob goes on when it crosses the
    // box.
    if (acceptsMouse (e))
        juce::Slider::mouseDrag (e);
}

void PX_Slider::mouseUp (const juce::MouseEvent& e)
{
    // Neither the button nor the position is tested, so a drag that ends over the value box is
    // still finished.
    if (isEnabled() && e.eventComponent == this)
        juce::Slider::mouseUp (e);
}

void PX_Slider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The double-click value 0.0 stands for "none" until a reference value replaces it;
    // a value outside the range is never clamped into it.
    const auto target = getDoubleClickReturnValue();
    // In a range of 1 to 8 the initial 0.0 fails this test and a double-click does nothing; in a
    // range of -64 to 63 it passes and the value goes to 0.
    if (target >= getMinimum() && target <= getMaximum() && e.eventComponent == this)
        juce::Slider::mouseDoubleClick (e);
}

void PX_Slider::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A wheel event without vertical movement (a horizontal swipe, a touch-pad's end of
    // gesture) must not change the value.
    if (! isEnabled() || wheel.deltaY == 0.0f)
        return;

    // Only the sign of the movement counts: each event moves the value by one interval, however
    // large deltaY is.
    bool up = wheel.deltaY > 0.0f;
    if (reverseWheel)
        up = ! up;

    // At once, as the framework's own wheel does: an asynchronous notice could be overtaken by
    // the window pulling the previous notch's value back into the knob, and the turn would be lost.
    setValue (getValue() + (up ? getInterval() : -getInterval()), juce::sendNotificationSync);
}

void PX_Slider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // The framework slider's own handler is not called; the change goes to the parent instead, if
    // there is one.
    if (auto* parent = getParentComponent())
        static_cast<juce::Component*> (parent)->modifierKeysChanged (modifiers);
}

void PX_Slider::resized()
{
    resizeFilmStripImageFor (*this, getSliderStyle() != LinearHorizontal);
    // The area at the top where mouseDown ignores presses. At the default ratio of 0.35 a slider
    // 50 high gets 17 rows, as the fraction is cut off.
    textBoxBounds = { 0, 0, getWidth(), (int) ((float) getHeight() * textBoxHeightRatio) };
    setTextBoxStyle ((TextEntryBoxPosition) textBoxPosition, textBoxReadOnly, getWidth(),
                     (int) ((float) getHeight() * textBoxHeightRatio));
    localBounds = getLocalBounds();
    // Called after the text box style is set, so the framework lays out its parts with the new box
    // size.
    juce::Slider::resized();
}
