#pragma once

#include <JuceHeader.h>
#include <map>
#include <memory>

#include "catalogue/PX_CtrlPropertySet.h"
#include "controls/values/PX_ControlCreator.h"
#include "core/bus/PX_HelpIndexBroadcaster.h"
#include "core/bus/PX_MessageListener.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;
class PX_FilmStripControl;
class PX_Slider;

/** Base of every parameter page: a picture with the controls of one edit page laid over it.
    The controls are built from the catalogue for the page's edit page id and part; a knob
    turn goes to the application manager as a parameter change, update() pulls the active
    program's values without sending anything back.

    Which property sub-set (variant) a control shows is state of this page: switching it
    never changes the shared catalogue, which other pages, windows and instances read. */
class HL_EditPage : public juce::ImageComponent,
                    public juce::Slider::Listener,
                    public PX_MessageListener,
                    public juce::Button::Listener,
                    public PX_ControlCreator,
                    public PX_HelpIndexBroadcaster
{
public:
    HL_EditPage (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel,
                 int editPageId, int part);
    ~HL_EditPage() override;

    //==============================================================================
    virtual void setImage (const juce::Image& image);
    /** Hands the page the window's background piece under it. A page on screen composes
        its picture from it at once; a hidden page shows the piece as it is and composes
        its picture when it is first shown, so a window opens without composing (and
        decoding the artwork of) pages nobody looks at. */
    void setBackgroundPiece (const juce::Image& piece);
    /** Whether the page still waits to compose its picture until it is shown. */
    bool isPictureDeferred() const noexcept { return deferredPiece.isValid(); }
    virtual void reverseControlScrolling (bool reverse);
    virtual void setSliderDragStyle (int style);
    virtual void update();
    virtual bool getProgramCompareResult();
    /** The theme's colours for the page's envelope editors; nothing on a page without one. */
    virtual void setEnvelopeColours (juce::Colour /*background*/, juce::Colour /*line*/) {}

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void boolMessageCallback (bool value) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void visibilityChanged() override;

    //==============================================================================
    juce::Component* createSubControlIfNeeded (PX_Slider& slider);
    static void setControlBounds (PX_FilmStripControl* control);
    using ControlMap = std::map<unsigned short, std::unique_ptr<PX_Slider>>;
    ControlMap::iterator replaceControl (unsigned short controlIndex, const PX_CtrlPropertySet& set);
    PX_Slider* findControl (unsigned short controlIndex) const;
    void setControlVisible (unsigned short controlIndex, bool visible);
    void updateControlCompareValues (PX_Slider& control);

    void addHelpIndexListener (PX_MessageListener* listener);
    void removeHelpIndexListener (PX_MessageListener* listener);

    //==============================================================================
    int getEditPageId() const noexcept { return editPageId; }
    int getPart() const noexcept { return part; }

    /** The catalogue position of a control index for a part and page code; -1 when absent. */
    int findVstIndex (unsigned short controlIndex, int forPart, int pageCode) const;

    /** The variant this page shows for a control: 0 unless the page switched it. */
    int getActiveSubSet (unsigned short controlIndex) const;
    /** Number of variants of the control's catalogue entry for the given part (0 when absent). */
    int getNumSubSets (unsigned short controlIndex, int forPart) const;
    /** Shows the control in another variant of its catalogue entry (for the given part),
        keeping its value; nothing when the page has no such control or the variant shows. */
    void activateSubSet (unsigned short controlIndex, int forPart, int subSet);

    /** The value byte of a control for a part, clamped into the control's MIDI range, so a
        variant narrower than the stored byte shows (and later sends) a value it can hold. */
    int readControlValue (PX_Slider& control, int forPart);

protected:
    int getSynthType() const;
    void applyPageImageTo (PX_Slider& control);

    IfcProcessor& processor;
    IfcAppManager& appManager;
    HL_LookAndFeel& lookAndFeel;
    int editPageId;
    int part;
    ControlMap controls;
    std::map<unsigned short, int> activeSubSets;

private:
    /** The background piece of a hidden page whose picture is not composed yet. */
    juce::Image deferredPiece;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_EditPage)
};
