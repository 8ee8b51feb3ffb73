#pragma once

#include "controls/display/PX_KeyZoneListener.h"
#include "controls/display/PX_MidiKeyboardComp.h"
#include "pages/base/HL_EditPage.h"

#include <memory>
#include <vector>

/** The mixer column of one Multipart on the Multi page: an edit page of its own (edit page
    11, the strip's part) with the part's fifteen mixer parameters and a Solo switch.

    Any click or wheel move inside the strip first makes its part the active part. Solo
    switching is a momentary state: it reaches the synthesizer as "Part On/Off" changes of
    parameter event type 18 and never changes the Multi's stored On/Off values. The key-zone
    labels open an on-screen keyboard on which the part's lowest and highest key are set. */
class PX_ChannelStrip : public PX_KeyZoneListener,
                        public HL_EditPage
{
public:
    /** The key-zone keyboard's popup row: a keyboard of its own, 600 x 50, following the
        value queue's change notice while it has the keyboard.

        A dismissed menu's window, and with it this row, is deleted some time after the
        dismissal, possibly after the strip, the instance and its look and feel have gone.
        The strip therefore takes the keyboard away when it goes (release()): from then on
        the row holds, paints and reaches nothing of the instance. */
    class KeyboardPopup : public juce::PopupMenu::CustomComponent
    {
    public:
        explicit KeyboardPopup (PX_ChannelStrip& owner);
        ~KeyboardPopup() override;

        void getIdealSize (int& idealWidth, int& idealHeight) override;
        void resized() override;
        /** The keyboard; null once released. */
        PX_MidiKeyboardComp* getKeyboard() noexcept { return keyboard.get(); }
        /** Deletes the keyboard and lets go of the strip and the instance; the row stays
            empty. */
        void release();

        static constexpr int width = 600;
        static constexpr int height = 50;

    private:
        IfcAppManager& manager;
        PX_ChannelStrip& strip;
        juce::MidiKeyboardState state;
        std::unique_ptr<PX_MidiKeyboardComp> keyboard;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardPopup)
    };

    PX_ChannelStrip (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel, int part);
    ~PX_ChannelStrip() override;

    //==============================================================================
    /** From the popup keyboard: edge 0 sets the part's lowest key, 1 its highest. */
    void keyZoneChanged (int edge, int note) override;
    void setImage (const juce::Image& image) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void actionMessageCallback (void* pointer, int value1, int value2) override;
    void boolMessageCallback (bool) override {}

    //==============================================================================
    /** Makes the strip's part the active part and selects its row in the Multipart list. */
    void channelStripTouched();
    /** Refreshes every control but the Solo switch, and the splitter-target mark. */
    void updateControls();
    void selectStrip (bool select);

    void setStripSoloState (bool solo);
    void setGroupSoloState (bool solo);
    void resetSoloState (bool send);

    /** Opens the key-zone keyboard for a press on the Low Key or High Key label; false
        when the control is neither. */
    bool showMenuMidiKeyboard (PX_Slider& control, const juce::MouseEvent& e);
    /** The key-zone popup menu: one row holding a fresh keyboard with this strip as its
        key-zone listener. */
    juce::PopupMenu createKeyboardMenu();
    /** The value menu of one control under the given row area. */
    void showMenu (PX_Slider& control, juce::Rectangle<int> rowArea, const juce::MouseEvent& e);
    /** The value menu's rows for the row area: item id = row + the control's menu return
        value offset + 1, the row of the control's MIDI value marked. */
    juce::PopupMenu createValueMenu (PX_Slider& control, juce::Rectangle<int> rowArea);
    /** What choosing an item of the value menu does: sets minimum + (id - 1), notifying. */
    static void chooseMenuRow (PX_Slider* control, int chosenItemId);

    //==============================================================================
    int getStripPart() const noexcept { return stripPart; }

    static constexpr unsigned short onOffControl = 72;
    static constexpr unsigned short soloControl = 2;
    static constexpr unsigned short lowKeyControl = 35;
    static constexpr unsigned short highKeyControl = 36;
    static constexpr int stripPageCode = pageCodes::multi;
    static constexpr int soloPageCode = pageCodes::partSolo;

private:
    bool isSoloControl (const PX_Slider& control) const;
    bool insideEditor() const;
    int positionOf (const PX_Slider& control) const;
    void sendMomentary (int position, int value);
    juce::Rectangle<int> labelBoundsOf (unsigned short controlIndex) const;

    juce::uint8 groupSoloCounter = 0;
    int stripPart;
    bool selected = false;
    bool solo = false;
    bool splitterTarget = false;
    /** Every key-zone popup made here whose menu window has not been deleted yet: the strip
        releases each when it goes. */
    std::vector<juce::Component::SafePointer<KeyboardPopup>> keyboardPopups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ChannelStrip)
};
