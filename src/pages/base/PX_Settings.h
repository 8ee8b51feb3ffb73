#pragma once

#include <array>
#include <memory>
#include <vector>

#include "librarian/files/PX_SmallFileFormat.h"
#include "pages/base/HL_EditPage.h"

class PX_Button;
class PX_SettingsView;
class PX_SettingsState;

/** The Settings page: MIDI ports and their message filters, clock and time code, the
    synthesizer's generation, device id, global channel, panel destination and keyboard
    local, and the editor's options (list row heights, drag style, wheel direction, links).

    The page holds nothing of its own: every change goes at once to the settings record and,
    where the setting also lives elsewhere, to the port, the processor, the window or the
    synthesizer; the page follows the record through its change notice. "Export Settings"
    saves the record as a settings file. */
class PX_Settings : public HL_EditPage,
                    public juce::ChangeListener
{
public:
    static constexpr int editPage = editPages::toInt (EditPageId::settings);
    static constexpr int artworkIndex = 30;

    /** The five roles a system MIDI port can take, in the order of their labels. */
    enum class DeviceRole
    {
        keyboardInput = 0,
        dataInput,
        dataOutput,
        clockOutput,
        timecodeOutput
    };
    static constexpr int numRoles = 5;

    PX_Settings (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel,
                 PX_SettingsState& settings);
    ~PX_Settings() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void setImage (const juce::Image& image) override;
    /** Nothing: the page follows the settings record, not the program. */
    void update() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    /** Nothing: the page takes no part in comparing programs. */
    void boolMessageCallback (bool value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void setMidiFilter (juce::Slider* slider);
    void setKeyboardMidiInputId (int index);
    void setDataMidiInputId (int index);
    void setDataMidiOutputId (int index);
    void setClockMidiOutputId (int index);
    void setMTCMidiOutputId (int index);
    void updateMidiFilterControls();

    //==============================================================================
    /** The device indexes a role's menu offers, in menu order (the last is "Disabled");
        a row's item id is its device index + 1. An input menu leaves out the device the
        other input role uses, so one system input never serves both. */
    std::vector<int> getDeviceMenuRows (DeviceRole role) const;
    /** Acts on a chosen item of a role's device menu (0 or less: the menu was dismissed),
        then marks the session edited. A device that fails to open leaves the role closed
        and the record holds the reason for the user. */
    void deviceMenuItemChosen (DeviceRole role, int itemId);

    /** The settings file the export writes: the record, the host ports' filters and the
        filters of the three stored data ports. */
    PX_SmallFileFormat::SettingsFile collectSettingsFile() const;

    //==============================================================================
    /** The Frame Rate menu's rows give the MIDI values 1 to 4 ("24.00 fps", "25.00 fps",
        "30.00 fps", "Host"); the time-code generator knows the ids 0 (24 fps), 1 (25 fps),
        3 (30 fps) and 99 (the host's rate). Any other value follows the host. */
    static int frameRateIdOfMidiValue (int midiValue) noexcept;
    /** The row a stored id shows: the generator plays any id it does not know at 24 fps,
        so such an id shows as "24.00 fps". */
    static int midiValueOfFrameRateId (int frameRateId) noexcept;

    static const juce::String& getClockWarning();
    static const juce::String& getTimecodeWarning();

private:
    void showDeviceLabel (DeviceRole role, int index);
    void showSwitch (unsigned short controlIndex, bool on);
    void showMidiValue (unsigned short controlIndex, int midiValue);
    void showFilterSwitches (int firstControl, int flags);
    void setFilterSwitchesVisible (int firstControl, bool visible);
    bool isInputOpen (int index) const;
    bool isOutputOpen (int index) const;
    void sendSetting (unsigned short controlIndex, int midiValue);
    /** The window the page stands in, null for a page that stands alone. */
    PX_SettingsView* findEditor();

    PX_SettingsState& settings;
    std::unique_ptr<PX_Button> btnExport;
    std::array<std::unique_ptr<juce::Label>, numRoles> deviceLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_Settings)
};
