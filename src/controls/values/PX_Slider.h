#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "catalogue/PX_CtrlPropertySet.h"
#include "controls/buttons/PX_MenuItem.h"
#include "controls/values/PX_FilmStripControl.h"

class HL_LookAndFeel;
class PX_ControlSubButton;
class PX_ControlSubLabel;

/** The knob, switch or value menu of one catalogue entry. The value is kept in the
    units of the entry's range and translated to and from the synthesizer's MIDI value:
    trimmed value t = (value - minimum) / interval truncated, MIDI value = t + MIDI offset;
    t is also the row of the value's name. */
class PX_Slider : public juce::Slider,
                  public PX_FilmStripControl
{
public:
    PX_Slider (const PX_CtrlPropertySet& entry, HL_LookAndFeel& lookAndFeel, int currentSynthType);
    ~PX_Slider() override;

    //==============================================================================
    void setLabelTextColour (juce::Colour c);
    void setLabelBackgroundColour (juce::Colour c);
    void setButtonOverlayColour (juce::Colour c);
    /** The label's colours, the overlay of the sub-button and the value box's colours. */
    void applyThemeColours (const HL_LookAndFeel& lookAndFeel) override;

    //==============================================================================
    int getMidiValue() const;
    int getTrimmedMidiValue() const;
    int convertToMidiValue (double value) const;
    double convertToDoubleValue (int midiValue) const;
    /** Takes a value coming back from the synthesizer or the value queue, without
        notification; ignored while the mouse holds the slider. True when it changed. */
    bool updateFromMidiValue (int midiValue);
    bool updateFromButtonState (bool on);

    //==============================================================================
    void setReferenceValue (double value);
    double getReferenceValue() const noexcept { return referenceValue; }
    void compare (bool on);
    bool isComparing() const noexcept { return compareOn; }
    /** True when the value equals the reference value. */
    bool valueEqualsReferenceValue() const;

    //==============================================================================
    PX_ControlSubButton* createSubButton (const juce::String& text, const juce::Image& image);
    PX_ControlSubLabel* createSubLabel (const juce::Image& image);
    juce::Component* getSubControl() const;
    bool isSliderOrSubControlVisible() const;
    void setVisible (bool shouldBeVisible) override;

    //==============================================================================
    void swapMenuItems (std::vector<PX_MenuItem>& items) { menuItems.swap (items); }
    void adaptMenuItemsToBounds (juce::Rectangle<int> bounds);
    const std::vector<PX_MenuItem>& getMenuItems() const noexcept { return menuItems; }

    //==============================================================================
    juce::Rectangle<int> getTextBoxBounds() const noexcept { return textBoxBounds; }
    juce::Label* getValueBox() const;
    void setValueBoxVisible (bool shouldBeVisible);

    //==============================================================================
    void reverseScrolling (bool reverse) noexcept { reverseWheel = reverse; }
    bool isScrollingReversed() const noexcept { return reverseWheel; }
    void setMouseDragStyle (int style);
    int getMouseDragStyle() const;

    //==============================================================================
    int getPageCode() const noexcept { return pageCode; }
    int getMidiOffset() const noexcept { return midiOffset; }
    int getMidiMaximum() const noexcept { return midiMaximum; }
    int getSubControlType() const noexcept { return subControlType; }
    int getMenuReturnValueOffset() const noexcept { return menuReturnValueOffset; }
    int getFilmStripImageIndex() const noexcept { return filmStripImageIndex; }
    juce::uint16 getControlIndex() const noexcept { return controlIndex; }
    /** The control index under the name the processor's validity check uses. */
    juce::uint16 getParameterNumber() const noexcept { return controlIndex; }
    /** The strip frame that shows the current value; always inside the strip. */
    int getFrameIndex() const;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void resized() override;

private:
    friend class PX_ControlCreator;

    bool acceptsMouse (const juce::MouseEvent& e) const;
    void repaintForCompare();

    int pageCode = 0;
    int midiOffset = 0;
    int midiMaximum = 127;
    int subControlType = 0;
    int menuReturnValueOffset = 0;
    int filmStripImageIndex = -1;
    bool compareOn = false;
    bool reverseWheel = false;
    bool textBoxReadOnly = false;
    float textBoxHeightRatio = 0.35f;
    double referenceValue = 0.0;
    juce::uint16 controlIndex = 0;
    int textBoxPosition = 3;
    juce::Rectangle<int> textBoxBounds;
    juce::Rectangle<int> localBounds;
    std::unique_ptr<PX_ControlSubButton> subButton;
    std::unique_ptr<PX_ControlSubLabel> subLabel;
    std::vector<PX_MenuItem> menuItems;
    HL_LookAndFeel& lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_Slider)
};
