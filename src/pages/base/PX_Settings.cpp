/*
 * Fills a page of knobs, switches and device labels from the settings record and carries the
 * user's edits out to the record, the MIDI ports, the processor, the window and the synthesizer.
 * Values come in through changeListenerCallback, which runs once at construction and again on the
 * record's change notices; edits leave through sliderValueChanged, buttonClicked and, for the
 * device menus opened in mouseDown, deviceMenuItemChosen. Knobs set from the record report back
 * asynchronously, so the slider handler compares row heights and offsets with the record before it
 * marks the session edited. Much of the code is index arithmetic: runs of consecutive control
 * numbers and the order of DeviceRole select table entries, filter bits and ports.
 */
#include "pages/base/PX_Settings.h"

#include "catalogue/PX_HLControls.h"
#include "controls/buttons/PX_Button.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_Slider.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SettingsView.h"
#include "core/queue/PX_Parameter.h"
#include "controls/buttons/SharedWidgets.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "midi/PX_MidiDeviceManager.h"
#include "pages/base/HL_PageImage.h"

namespace
{
    // Handed to findVstIndex by sendSetting, to look up the parameter position of a control on
    // this page.
    constexpr int programSettingsPageCode = pageCodes::programSettings;

    // Control numbers of the page (catalogue entries of edit page 12).
    namespace Ctrl
    {
        // These six must stay consecutive and in this order: the handlers subtract firstRowHeight
        // from a control number to index their tables of six heights, so multipartRows (3) reads
        // entry 2.
        constexpr unsigned short singleRows = 1, multiRows = 2, multipartRows = 3, clipboardRows = 4, undoRows = 5,
                                 fileRows = 6, firstRowHeight = singleRows, lastRowHeight = fileRows;
        // Each name is the first of four consecutive switches: note, controller, SysEx and real
        // time, in that order. Data output, for example, owns 15 to 18. setMidiFilter finds the
        // port by comparing with these starts and the message kind by the remainder of four, so a
        // group can't be moved or resized alone.
        constexpr unsigned short hostOutputFilters = 7, hostInputFilters = 11, dataOutputFilters = 15,
                                 dataInputFilters = 19, keyboardInputFilters = 23, lastFilter = 26;
        // The numbers taken from PX_HLControls are shared with the catalogue, so they follow it if
        // it is renumbered.
        constexpr unsigned short linkFileBrowser = 27, clockOffset = 28, timecodeOffset = 29,
                                 clockFollowsSong = 30, timecodeFollowsSong = 31, globalChannel = PX_HLControls::globalMidiChannelSetting,
                                 deviceId = PX_HLControls::deviceIdSetting, synthType = 34, frameRate = 35, reverseScrolling = 36,
                                 dragStyle = 37, linkEditPages = 38, panelDestination = PX_HLControls::panelDestinationSetting,
                                 keyboardLocal = PX_HLControls::keyboardLocalSetting, adjustMidiChannel = 192;
    }

    // Frame-rate ids of the time-code generator.
    constexpr int fps24 = 0, fps25 = 1, fps30 = 3, hostRate = 99;

    // Indexed by DeviceRole, like labelTexts and deviceLabels: keyboard input, data input, data
    // output, clock output, time code output. All three must keep that order.
    const juce::Rectangle<int> labelBounds[] = {
        { 138, 53, 169, 17 },
        { 138, 77, 169, 17 },
        { 138, 101, 169, 17 },
        { 50, 434, 169, 17 },
        { 234, 434, 169, 17 },
    };

    // Shown only until the constructor's first pass over the record replaces them with the names
    // of the devices.
    const char* const labelTexts[] = {
        "Keyboard input device name",
        "Data input device name",
        "Data output device name",
        "Clock output device name",
        "MTC output device name",
    };

    // Chooses between the input and the output name list; the three remaining roles are outputs.
    bool isInputRole (PX_Settings::DeviceRole role)
    {
        // An input role added to DeviceRole must be named here too, or its label and menu would
        // use the output names.
        return role == PX_Settings::DeviceRole::keyboardInput || role == PX_Settings::DeviceRole::dataInput;
    }

    // Turns a stored device index into the text of its label.
    juce::String nameAt (const juce::StringArray& names, int index)
    {
        // Every list ends with "Disabled"; an index outside the list (-1 too) shows it.
        if (names.isEmpty())
            return "Disabled";

        // The unsigned comparison covers both ends at once: -1 becomes 4294967295, which is never
        // below the size, so it takes the last name just as an index past the end does.
        return (juce::uint32) index < (juce::uint32) names.size() ? names[index] : names[names.size() - 1];
    }
}

//==============================================================================
PX_Settings::PX_Settings (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf, PX_SettingsState& s)
    : HL_EditPage (p, m, lf, editPage, 0), settings (s)
{
    // Created before the listener loop below, which finds its buttons among the children and so
    // connects this one as well.
    btnExport = SharedWidgets::makeExportButton ("Export Settings", lookAndFeel);
    addAndMakeVisible (btnExport.get());

    // The loop index is the DeviceRole value, so label i belongs to role i everywhere else in the
    // class.
    for (int i = 0; i < numRoles; ++i)
    {
        auto label = std::make_unique<juce::Label> ("new label", labelTexts[i]);
        label->setEditable (false, false, false);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::centredLeft);
        // Long device names are squeezed down to 70 percent of their width before the label has to
        // shorten them.
        label->setMinimumHorizontalScale (0.7f);
        // A label takes its own mouse clicks; listening to it brings them to this page's
        // mouseDown, with the label as the event's component.
        label->addMouseListener (this, false);
        addAndMakeVisible (label.get());
        deviceLabels[(size_t) i] = std::move (label);
    }

    // Buttons are told apart from the other children by their type. A button added to the page
    // after this loop would have to be connected separately.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<PX_Button*> (child))
            button->addListener (this);

    settings.addChangeListener (this);

    // Filled at once, so a page shows the record before the window's first notice.
    changeListenerCallback (&settings);
}

PX_Settings::~PX_Settings()
{
    // The page only refers to the record and doesn't own it, so it must sign off here, or a later
    // change notice would call a destroyed page.
    settings.removeChangeListener (this);

    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<PX_Button*> (child))
            button->removeListener (this);
}

//==============================================================================
void PX_Settings::resized()
{
    // The base class lays out its part first; the device labels are not among its controls and are
    // placed here from their own table.
    HL_EditPage::resized();

    for (int i = 0; i < numRoles; ++i)
        deviceLabels[(size_t) i]->setBounds (labelBounds[i]);
}

void PX_Settings::setImage (const juce::Image& background)
{
    // Without a valid background the page keeps the picture it has, but the colours below are
    // still applied.
    if (background.isValid())
        HL_EditPage::setImage (HL_PageImage::compose (background, lookAndFeel, artworkIndex));

    // The device names sit in the artwork's dark fields, which look the same in every theme.
    for (auto& label : deviceLabels)
        label->setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));

    // A fully transparent overlay leaves the controls' buttons without a tint over the artwork.
    for (auto& [index, control] : controls)
        control->setButtonOverlayColour (juce::Colours::transparentBlack);
}

void PX_Settings::update() {}

void PX_Settings::boolMessageCallback (bool) {}

//==============================================================================
void PX_Settings::showMidiValue (unsigned short controlIndex, int midiValue)
{
    // A number without a control on the page is skipped, so callers needn't check first.
    if (auto* control = findControl (controlIndex))
        control->updateFromMidiValue (midiValue);
}

// On is the top of the control's own MIDI range and off is its offset, so callers pass a bool and
// needn't know the range of the switch.
void PX_Settings::showSwitch (unsigned short controlIndex, bool on)
{
    // Value and check mark together, whichever of the two is out of step.
    if (auto* control = findControl (controlIndex))
        control->updateFromMidiValue (on ? control->getMidiMaximum() : control->getMidiOffset());
}

// Copies the whole record to the page, whatever part of it changed, since a change notice doesn't
// say what is new.
void PX_Settings::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &settings)
        return;

    showMidiValue (Ctrl::deviceId, settings.getDeviceId());
    showMidiValue (Ctrl::globalChannel, settings.getGlobalMidiChannel());

    // These five setters only show a stored index: they set the label and, for the three ports
    // with filters, the visibility of the switches. They open no port and write nothing to the
    // record, so calling them from a change notice starts no loop.
    setKeyboardMidiInputId (settings.getKeyboardMidiInputId());
    setDataMidiInputId (settings.getDataMidiInputId());
    setDataMidiOutputId (settings.getDataMidiOutputId());
    setClockMidiOutputId (settings.getClockMidiOutputId());
    setMTCMidiOutputId (settings.getMTCMidiOutputId());

    // In the order of control numbers 1 to 6, since the loop below subtracts firstRowHeight to
    // find the entry.
    const int rowHeights[] = { settings.getSingleManagerRowHeight(), settings.getMultiManagerRowHeight(),
                               settings.getMultipartManagerRowHeight(), settings.getClipboardManagerRowHeight(),
                               settings.getUndoManagerRowHeight(), settings.getFileManagerRowHeight() };

    // The asynchronous notice reaches sliderValueChanged after this method has returned. By then
    // knob and record agree, so the session isn't marked edited for it.
    for (unsigned short i = Ctrl::firstRowHeight; i <= Ctrl::lastRowHeight; ++i)
        if (auto* knob = findControl (i))
            knob->setValue (rowHeights[i - Ctrl::firstRowHeight], juce::sendNotificationAsync);

    showMidiValue (Ctrl::synthType, settings.getSynthType());
    showMidiValue (Ctrl::dragStyle, settings.getSliderDragStyle());
    // The record holds a generator id, not a menu row, so it is converted first: the stored id 99
    // selects row 4.
    showMidiValue (Ctrl::frameRate, midiValueOfFrameRateId (settings.getFrameRate()));

    if (auto* knob = findControl (Ctrl::clockOffset))
        knob->setValue (settings.getMidiClockOffset(), juce::sendNotificationAsync);

    if (auto* knob = findControl (Ctrl::timecodeOffset))
        knob->setValue (settings.getMidiTimecodeOffset(), juce::sendNotificationAsync);

    showSwitch (Ctrl::clockFollowsSong, settings.getMidiClockFollowsSong());
    showSwitch (Ctrl::timecodeFollowsSong, settings.getMidiTimecodeFollowsSong());
    showSwitch (Ctrl::linkFileBrowser, settings.getFileBrowserLinked());
    showSwitch (Ctrl::linkEditPages, settings.getEditPagesLinked());
    showSwitch (Ctrl::reverseScrolling, settings.isControlScrollingReversed());

    showMidiValue (Ctrl::panelDestination, settings.getPanelDestination());
    showMidiValue (Ctrl::keyboardLocal, settings.getKeybLocal());
    // Follows the five device setters, so the switches of the open ports are already on display
    // when their positions are set.
    updateMidiFilterControls();
    showSwitch (Ctrl::adjustMidiChannel, settings.getAdjustInputMidiChannel());
}

//==============================================================================
bool PX_Settings::isInputOpen (int index) const
{
    // getInput may give null, so a missing port and a closed one both count as not open.
    auto* port = processor.getMidiDeviceManager().getInput (index);
    return port != nullptr && port->isOpen();
}

bool PX_Settings::isOutputOpen (int index) const
{
    auto* port = processor.getMidiDeviceManager().getOutput (index);
    return port != nullptr && port->isOpen();
}

// Shows or hides the four switches of one port's filter group. Only the keyboard input, data input
// and data output groups pass through here; the host's switches, 7 to 14, are not hidden with a
// device.
void PX_Settings::setFilterSwitchesVisible (int firstControl, bool visible)
{
    for (int i = 0; i < 4; ++i)
    {
        const auto number = (unsigned short) (firstControl + i);
        // Must come before the slider is hidden below, because showing the control could bring the
        // slider back.
        setControlVisible (number, visible);

        // The switch shows as its check box; the slider behind it stays hidden.
        if (auto* control = findControl (number); control != nullptr && control->getSubControl() != nullptr)
            control->juce::Slider::setVisible (false);
    }
}

// The role picks the name list as well as the label, because input and output indexes count
// through separate lists: index 0 can be two different devices.
void PX_Settings::showDeviceLabel (DeviceRole role, int index)
{
    const auto& devices = processor.getMidiDeviceManager();
    const auto& names = isInputRole (role) ? devices.getInputNames() : devices.getOutputNames();
    // No notification is sent, since the text only reflects the record and isn't an edit.
    deviceLabels[(size_t) role]->setText (nameAt (names, index), juce::dontSendNotification);
}

void PX_Settings::setKeyboardMidiInputId (int index)
{
    showDeviceLabel (DeviceRole::keyboardInput, index);
    // A closed port has no filter to edit, so its switches disappear with it. Data input and data
    // output work the same way.
    setFilterSwitchesVisible (Ctrl::keyboardInputFilters, isInputOpen (index));
}

void PX_Settings::setDataMidiInputId (int index)
{
    showDeviceLabel (DeviceRole::dataInput, index);
    setFilterSwitchesVisible (Ctrl::dataInputFilters, isInputOpen (index));
}

void PX_Settings::setDataMidiOutputId (int index)
{
    showDeviceLabel (DeviceRole::dataOutput, index);
    setFilterSwitchesVisible (Ctrl::dataOutputFilters, isOutputOpen (index));
}

void PX_Settings::setClockMidiOutputId (int index)
{
    // Clock and time code outputs have no message filter on this page, so only the label changes.
    showDeviceLabel (DeviceRole::clockOutput, index);
}

void PX_Settings::setMTCMidiOutputId (int index)
{
    showDeviceLabel (DeviceRole::timecodeOutput, index);
}

// Spreads a filter's bits over four neighbouring switches, lowest bit first. With firstControl 15
// and bits 5 (binary 0101), switches 15 and 17 go on and 16 and 18 go off.
void PX_Settings::showFilterSwitches (int firstControl, int switchBits)
{
    for (int bit = 0; bit < 4; ++bit)
        showSwitch ((unsigned short) (firstControl + bit), (switchBits & (1 << bit)) != 0);
}

// Reads the filters from the ports themselves, not from the settings record, which the page uses
// only to find out which ports are in use.
void PX_Settings::updateMidiFilterControls()
{
    auto& devices = processor.getMidiDeviceManager();
    showFilterSwitches (Ctrl::hostOutputFilters, devices.getHostOutputFilter());
    showFilterSwitches (Ctrl::hostInputFilters, devices.getHostInputFilter());

    // The switches of a port that isn't open keep their last position; the device setters have
    // hidden them.
    if (const int i = settings.getDataMidiOutputId(); isOutputOpen (i))
        showFilterSwitches (Ctrl::dataOutputFilters, devices.getOutputDeviceFilter (i));

    if (const int i = settings.getDataMidiInputId(); isInputOpen (i))
        showFilterSwitches (Ctrl::dataInputFilters, devices.getInputDeviceFilter (i));

    if (const int i = settings.getKeyboardMidiInputId(); isInputOpen (i))
        showFilterSwitches (Ctrl::keyboardInputFilters, devices.getInputDeviceFilter (i));
}

// Writes one filter switch to its port. The control number gives both halves of the answer: 21
// lies between 19 and 22, so the port is the data input, and (21 - 7) % 4 = 2 makes it the SysEx
// filter.
void PX_Settings::setMidiFilter (juce::Slider* s)
{
    auto* slider = dynamic_cast<PX_Slider*> (s);

    if (slider == nullptr)
        return;

    const int number = slider->getControlIndex();

    // sliderValueChanged sends its leftover controls here, so numbers outside 7 to 26 do arrive
    // and must be dropped before the arithmetic below.
    if (number < Ctrl::hostOutputFilters || number > Ctrl::lastFilter)
        return;

    auto& devices = processor.getMidiDeviceManager();
    PX_MidiMessageFilter* port = nullptr;

    // The comparisons run upwards through the group starts, so each branch relies on the earlier
    // ones having taken the lower numbers.
    if (number < Ctrl::hostInputFilters)
        port = devices.getHostOutput();
    else if (number < Ctrl::dataOutputFilters)
        port = devices.getHostInput();
    else if (number < Ctrl::dataInputFilters)
        port = isOutputOpen (settings.getDataMidiOutputId()) ? devices.getOutput (settings.getDataMidiOutputId()) : nullptr;
    else if (number < Ctrl::keyboardInputFilters)
        port = isInputOpen (settings.getDataMidiInputId()) ? devices.getInput (settings.getDataMidiInputId()) : nullptr;
    else
        port = isInputOpen (settings.getKeyboardMidiInputId()) ? devices.getInput (settings.getKeyboardMidiInputId()) : nullptr;

    // A role whose port is closed has nothing to filter, and the switch changes nothing.
    if (port == nullptr)
        return;

    // The switch is a slider with its top position as on; anything below the maximum counts as
    // off.
    const bool on = slider->getValue() == slider->getMaximum();

    // Counts from the first switch of all, which works for every group because each holds exactly
    // four. The order of the cases must match the bits that showFilterSwitches reads.
    switch ((number - Ctrl::hostOutputFilters) % 4)
    {
        // clang-format off
        case 0:  port->setNoteFilter (on); break;
        case 1:  port->setCtrlFilter (on); break;
        case 2:  port->setSysExFilter (on); break;
        // clang-format on
        default: port->setRealTimeFilter (on); break;
    }
}

//==============================================================================
void PX_Settings::sendSetting (unsigned short controlIndex, int midiValue)
{
    // A negative position means the control has no parameter on this page, and then nothing is
    // sent.
    const auto position = findVstIndex (controlIndex, 0, programSettingsPageCode);

    if (position >= 0)
        appManager.setParameterValue (PX_Parameter ((juce::uint32) position, midiValue, EventType::globalSetting));
}

PX_SettingsView* PX_Settings::findEditor()
{
    // Walks up the component tree, so the result depends on where the page stands at the moment
    // and isn't kept.
    return findParentComponentOfClass<PX_SettingsView>();
}

// Sorts a slider change by control number: record, then processor, window or synthesizer as the
// setting needs. Whatever no branch claims goes to setMidiFilter.
void PX_Settings::sliderValueChanged (juce::Slider* s)
{
    auto* slider = dynamic_cast<PX_Slider*> (s);

    // Accepts a slider only if it is the very control this page has under that number, so another
    // slider with the same number can't change a setting.
    if (slider == nullptr || findControl (slider->getControlIndex()) != slider)
        return;

    const int number = slider->getControlIndex();
    const int midiValue = slider->getMidiValue();
    bool edited = true;

    if (number >= Ctrl::firstRowHeight && number <= Ctrl::lastRowHeight)
    {
        const int height = (int) slider->getValue();
        // Read before the switch below writes the record. Read afterwards, it would already hold
        // the new height, and a real edit would look like a knob catching up.
        const int stored[] = { settings.getSingleManagerRowHeight(), settings.getMultiManagerRowHeight(),
                               settings.getMultipartManagerRowHeight(), settings.getClipboardManagerRowHeight(),
                               settings.getUndoManagerRowHeight(), settings.getFileManagerRowHeight() };
        // A knob that only caught up with the record (its change notice) is no edit.
        edited = stored[number - Ctrl::firstRowHeight] != height;

        // Null when no window is attached; the height still goes into the record.
        auto* window = settings.getView();

        switch (number)
        {
            case Ctrl::singleRows:
                settings.setSingleManagerRowHeight (height);
                // The window gets the height read back from the record, so both use the same value
                // even if the record adjusts what it is given.
                if (window != nullptr) window->setSingleManagerRowHeight (settings.getSingleManagerRowHeight());
                break;
            case Ctrl::multiRows:
                settings.setMultiManagerRowHeight (height);
                if (window != nullptr) window->setMultiManagerRowHeight (settings.getMultiManagerRowHeight());
                break;
            case Ctrl::multipartRows:
                settings.setMultipartManagerRowHeight (height);
                if (window != nullptr) window->setMultipartManagerRowHeight (settings.getMultipartManagerRowHeight());
                break;
            case Ctrl::clipboardRows:
                settings.setClipboardManagerRowHeight (height);
                if (window != nullptr) window->setClipboardManagerRowHeight (settings.getClipboardManagerRowHeight());
                break;
            case Ctrl::undoRows:
                settings.setUndoManagerRowHeight (height);
                if (window != nullptr) window->setUndoManagerRowHeight (settings.getUndoManagerRowHeight());
                break;
            default:
                settings.setFileManagerRowHeight (height);
                if (window != nullptr) window->setFileManagerRowHeight (settings.getFileManagerRowHeight());
                break;
        }
    }
    else if (number == Ctrl::clockOffset)
    {
        // Compared before the setter overwrites the old offset. The processor gets the offset
        // either way; only the edited mark depends on the comparison.
        edited = settings.getMidiClockOffset() != (int) slider->getValue();
        settings.setMidiClockOffset ((int) slider->getValue());
        processor.setMidiClockOffset (settings.getMidiClockOffset());
    }
    else if (number == Ctrl::timecodeOffset)
    {
        edited = settings.getMidiTimecodeOffset() != (int) slider->getValue();
        settings.setMidiTimecodeOffset ((int) slider->getValue());
        processor.setMidiTimecodeOffset (settings.getMidiTimecodeOffset());
    }
    else if (number == Ctrl::globalChannel)
    {
        settings.setGlobalMidiChannel (midiValue);
        sendSetting (Ctrl::globalChannel, midiValue);
    }
    else if (number == Ctrl::deviceId)
    {
        sendSetting (Ctrl::deviceId, midiValue);
    }
    else if (number == Ctrl::synthType)
    {
        settings.setSynthType (midiValue, true);
        slider->updateFromMidiValue (midiValue);
    }
    else if (number == Ctrl::dragStyle)
    {
        settings.setSliderDragStyle (midiValue);
        slider->updateFromMidiValue (midiValue);

        // The style is already stored at this point, so a page without a window loses nothing but
        // the immediate effect.
        if (auto* window = settings.getView())
            window->setSliderDragStyle (settings.getSliderDragStyle());
    }
    else if (number == Ctrl::panelDestination)
    {
        settings.setPanelDestination (midiValue);
        sendSetting (Ctrl::panelDestination, midiValue);
        slider->updateFromMidiValue (midiValue);
    }
    else if (number == Ctrl::frameRate)
    {
        // The menu row becomes a generator id before it is stored: row 1 is stored as 0 and row 4
        // as 99. The processor then gets the id from the record.
        settings.setFrameRate (frameRateIdOfMidiValue (midiValue));
        processor.setFrameRate (settings.getFrameRate());
        slider->updateFromMidiValue (midiValue);
    }
    else
    {
        setMidiFilter (slider);
    }

    // Only the row height and offset knobs can clear the flag; other sliders that get this far
    // mark the session edited.
    if (edited)
        appManager.setSessionEditState (true);
}

void PX_Settings::buttonClicked (juce::Button* button)
{
    // Exporting reads the settings without changing them, so it returns before the session is
    // marked edited.
    if (button == btnExport.get())
    {
        // The file's contents are complete before the job is started, so later edits on the page
        // don't reach this export.
        const auto block = PX_FileWriteFormat::writeSettingsFile (collectSettingsFile());
        processor.getFileWriter().addAndStartSaveSettingsFileJob (settings.getSettingsName(), block);
        return;
    }

    // The switches arrive as small buttons attached to a slider; the slider carries the control
    // number. Its identity is checked as in sliderValueChanged.
    auto* subButton = dynamic_cast<PX_ControlSubButton*> (button);
    auto* owner = subButton != nullptr ? subButton->getSlider() : nullptr;

    if (owner == nullptr || findControl (owner->getControlIndex()) != owner)
        return;

    const bool on = button->getToggleState();

    switch (owner->getControlIndex())
    {
        case Ctrl::linkFileBrowser:
            settings.setFileBrowserLinked (on);
            // Shown from the record after the write, here and in the cases below, so the switch
            // displays what was stored rather than what was clicked.
            showSwitch (Ctrl::linkFileBrowser, settings.getFileBrowserLinked());
            break;

        case Ctrl::linkEditPages:
            settings.setEditPagesLinked (on);
            showSwitch (Ctrl::linkEditPages, settings.getEditPagesLinked());
            break;

        case Ctrl::reverseScrolling:
            settings.reverseControlScrolling (on);
            if (auto* window = findEditor())
                window->reverseControlScrolling (settings.isControlScrollingReversed());
            showSwitch (Ctrl::reverseScrolling, settings.isControlScrollingReversed());
            break;

        case Ctrl::keyboardLocal:
            // The synthesizer's parameter and the record hold this switch as the number 1 or 0,
            // unlike the neighbouring settings, which are stored as bool.
            sendSetting (Ctrl::keyboardLocal, on ? 1 : 0);
            settings.setKeybLocal (on ? 1 : 0);
            showSwitch (Ctrl::keyboardLocal, settings.getKeybLocal() != 0);
            break;

        case Ctrl::clockFollowsSong:
            settings.setMidiClockFollowsSong (on);
            processor.setMidiClockFollowsSong (settings.getMidiClockFollowsSong());
            showSwitch (Ctrl::clockFollowsSong, settings.getMidiClockFollowsSong());
            break;

        case Ctrl::timecodeFollowsSong:
            settings.setMidiTimecodeFollowsSong (on);
            processor.setMidiTimecodeFollowsSong (settings.getMidiTimecodeFollowsSong());
            showSwitch (Ctrl::timecodeFollowsSong, settings.getMidiTimecodeFollowsSong());
            break;

        case Ctrl::adjustMidiChannel:
            settings.setAdjustInputMidiChannel (on);
            showSwitch (Ctrl::adjustMidiChannel, settings.getAdjustInputMidiChannel());
            break;

        default:
            // The slider must take the button's state first, because setMidiFilter reads on or off
            // from the slider's value.
            owner->updateFromButtonState (on);
            setMidiFilter (owner);
            break;
    }

    appManager.setSessionEditState (true);
}

//==============================================================================
std::vector<int> PX_Settings::getDeviceMenuRows (DeviceRole role) const
{
    const auto& devices = processor.getMidiDeviceManager();
    const auto& names = isInputRole (role) ? devices.getInputNames() : devices.getOutputNames();

    // Stays -1 for the output roles, which matches no row, so outputs offer their full list and
    // several roles may share one.
    int leftOut = -1;

    if (role == DeviceRole::keyboardInput)
        leftOut = settings.getDataMidiInputId();
    else if (role == DeviceRole::dataInput)
        leftOut = settings.getKeyboardMidiInputId();

    std::vector<int> rows;

    // The last row, "Disabled", is kept even if it is the index to leave out. With two devices and
    // "Disabled", and the data input on device 0, the keyboard menu offers rows 1 and 2.
    for (int i = 0; i < names.size(); ++i)
        if (i != leftOut || i == names.size() - 1)
            rows.push_back (i);

    return rows;
}

void PX_Settings::deviceMenuItemChosen (DeviceRole role, int itemId)
{
    const auto& devices = processor.getMidiDeviceManager();
    const auto& names = isInputRole (role) ? devices.getInputNames() : devices.getOutputNames();
    const int disabledIndex = names.size() - 1;
    // Undoes the + 1 of the item ids, so a dismissed menu, id 0, gives -1 and is turned away by
    // the check below.
    const int index = itemId - 1;
    const auto rows = getDeviceMenuRows (role);

    // Only a row the menu offered counts: one system input never serves both input roles.
    if (itemId > 0 && index <= disabledIndex && std::find (rows.begin(), rows.end(), index) != rows.end())
    {
        // The last row stands for no device. With three names, item 3 gives index 2, the
        // "Disabled" row, and becomes device -1; item 2 gives index 1 and opens device 1.
        const int device = index < disabledIndex ? index : -1;

        switch (role)
        {
            case DeviceRole::keyboardInput:
                appManager.openKeyboardMidiInput (device, -1);
                break;

            case DeviceRole::dataInput:
                appManager.openDataMidiInput (device, -1);
                break;

            case DeviceRole::dataOutput:
                // The second argument is true for a real device and false for "Disabled".
                appManager.openDataMidiOutput (device, device >= 0, -1);
                break;

            case DeviceRole::clockOutput:
                // The warning only for a port that now sends clock: a failed open has its own text.
                if (appManager.openMidiClockOutput (device))
                    settings.addErrorMessage (getClockWarning());
                break;

            case DeviceRole::timecodeOutput:
                if (appManager.openMTCOutput (device))
                    settings.addErrorMessage (getTimecodeWarning());
                break;
        }

        // The label shows what the role now holds: "Disabled" after a device failed to open.
        setKeyboardMidiInputId (settings.getKeyboardMidiInputId());
        setDataMidiInputId (settings.getDataMidiInputId());
        setDataMidiOutputId (settings.getDataMidiOutputId());
        setClockMidiOutputId (settings.getClockMidiOutputId());
        setMTCMidiOutputId (settings.getMTCMidiOutputId());
        // A newly opened port brings its own filter, so its switches are set again after they have
        // become visible.
        updateMidiFilterControls();
    }

    appManager.setSessionEditState (true);
}

void PX_Settings::mouseDown (const juce::MouseEvent& e)
{
    // Stays -1 unless the click came from one of the five labels.
    int role = -1;

    for (int i = 0; i < numRoles; ++i)
        if (e.eventComponent == deviceLabels[(size_t) i].get())
            role = i;

    // The device menus open only while the page stands inside a window; other clicks, and all
    // clicks on a page that stands alone, get the base class's handling.
    if (role < 0 || findEditor() == nullptr)
    {
        HL_EditPage::mouseDown (e);
        return;
    }

    auto& label = *deviceLabels[(size_t) role];
    const auto deviceRole = (DeviceRole) role;
    const auto& devices = processor.getMidiDeviceManager();
    const auto& names = isInputRole (deviceRole) ? devices.getInputNames() : devices.getOutputNames();

    // In the order of DeviceRole, since it is indexed with the role number found above.
    const int stored[] = { settings.getKeyboardMidiInputId(), settings.getDataMidiInputId(), settings.getDataMidiOutputId(),
                           settings.getClockMidiOutputId(), settings.getMTCMidiOutputId() };
    // A closed role is marked at "Disabled", as its label shows.
    const int current = stored[role] >= 0 && stored[role] < names.size() - 1 ? stored[role] : names.size() - 1;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);

    // The indexes are device indexes, not positions in the menu, so names and ids stay right when
    // a row has been left out.
    for (int i : getDeviceMenuRows (deviceRole))
    {
        auto row = SharedWidgets::makeMenuRow (names[i], label, lookAndFeel, i == current);

        juce::PopupMenu::Item item;
        // A popup menu reports 0 when it is dismissed, so device 0 can't use its own index as an
        // id.
        item.itemID = i + 1;
        item.text = names[i];   // the row's title for a screen reader
        // The menu item keeps its component by reference count, so the unique pointer gives up
        // ownership here to avoid a second deletion.
        item.customComponent = row.release();
        menu.addItem (std::move (item));
    }

    // The menu answers long after this method has returned, and the page may be gone by then. The
    // safe pointer turns null in that case, and the choice is dropped.
    juce::Component::SafePointer<PX_Settings> page (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&label),
                        [page, deviceRole] (int chosen) {
                            if (page != nullptr)
                                page->deviceMenuItemChosen (deviceRole, chosen);
                        });
}

//==============================================================================
PX_SmallFileFormat::SettingsFile PX_Settings::collectSettingsFile() const
{
    const auto& devices = processor.getMidiDeviceManager();
    PX_SmallFileFormat::SettingsFile f;
    f.version = 500;
    f.hasFields = true;
    // The port indexes are filled in before the filters, because the filter lookups further down
    // use the indexes already stored in f.
    f.keyboardInput = settings.getKeyboardMidiInputId();
    f.dataInput = settings.getDataMidiInputId();
    f.dataOutput = settings.getDataMidiOutputId();
    f.clockOutput = settings.getClockMidiOutputId();
    f.timecodeOutput = settings.getMTCMidiOutputId();
    f.singleRowHeight = settings.getSingleManagerRowHeight();
    f.multiRowHeight = settings.getMultiManagerRowHeight();
    f.multipartRowHeight = settings.getMultipartManagerRowHeight();
    f.clipboardRowHeight = settings.getClipboardManagerRowHeight();
    f.undoRowHeight = settings.getUndoManagerRowHeight();
    f.fileRowHeight = settings.getFileManagerRowHeight();
    f.synthType = settings.getSynthType();
    f.frameRate = settings.getFrameRate();
    // Filters come from the device manager, where setMidiFilter puts them; the settings record
    // isn't asked for them.
    f.hostInputFilter = devices.getHostInputFilter();
    f.hostOutputFilter = devices.getHostOutputFilter();
    f.keyboardInputFilter = devices.getInputDeviceFilter (f.keyboardInput);
    f.dataInputFilter = devices.getInputDeviceFilter (f.dataInput);
    f.dataOutputFilter = devices.getOutputDeviceFilter (f.dataOutput);
    f.globalMidiChannel = settings.getGlobalMidiChannel();
    f.deviceId = settings.getDeviceId();
    f.midiClockOffset = settings.getMidiClockOffset();
    f.midiTimecodeOffset = settings.getMidiTimecodeOffset();
    f.clockFollowsSong = settings.getMidiClockFollowsSong();
    f.timecodeFollowsSong = settings.getMidiTimecodeFollowsSong();
    f.fileBrowserLinked = settings.getFileBrowserLinked();
    f.reverseScrolling = settings.isControlScrollingReversed();
    f.editPagesLinked = settings.getEditPagesLinked();
    f.panelDestination = settings.getPanelDestination();
    f.keyboardLocal = settings.getKeybLocal();
    f.adjustInputMidiChannel = settings.getAdjustInputMidiChannel();
    return f;
}

//==============================================================================
int PX_Settings::frameRateIdOfMidiValue (int midiValue) noexcept
{
    // The four menu rows convert there and back unchanged: row 2 gives id 1, and id 1 gives row 2.
    switch (midiValue)
    {
        // clang-format off
        case 1:  return fps24;
        case 2:  return fps25;
        case 3:  return fps30;
        // clang-format on
        default: return hostRate;
    }
}

int PX_Settings::midiValueOfFrameRateId (int frameRateId) noexcept
{
    // The fallback differs from the one above, so an unknown value doesn't survive a round trip:
    // id 7 shows as row 1, and choosing row 1 stores id 0.
    switch (frameRateId)
    {
        // clang-format off
        case fps25:    return 2;
        case fps30:    return 3;
        case hostRate: return 4;
        default:       return 1;
        // clang-format on
    }
}

const juce::String& PX_Settings::getClockWarning()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers that hold on to it.
    static const juce::String text (
        "You have selected a Midi output to generate Midiclock messages.\r\rNOTE: This is an experimental feature that may will NOT work properly\r"
        "with some hosts. If you face problems, please de-activate Midiclock\ragain by setting the Midiclock output to 'Disabled'. \r\r"
        "EXPLAINATION: Because of the missing possibility in the VST2.4 SDK to\rsend Midi messages to a physical Midi output on time, a sync message\r"
        "may either arrive to early or to late at the receiver. This depends \ron the audio buffer size and on the way the host sends it audio buffer\r"
        "to the plugin. The resulting delay may or my not work for some slaves.\r\rIMPORTANT: Brightfen-Software will NOT take responsibility for ANY\r"
        "damgage that may occur while using this experimental feature!");
    return text;
}

const juce::String& PX_Settings::getTimecodeWarning()
{
    // Derived from the clock text by replacing two phrases. String::replace leaves the text as it
    // is when a phrase isn't found, so a rewording of the clock warning must keep both phrases or
    // change them here too.
    static const juce::String text (getClockWarning()
                                        .replace ("Midiclock messages", "Midi Timecode messages")
                                        .replace ("please de-activate Midiclock", "please de-activate Midi Timecode"));
    return text;
}
