// The roles of the system MIDI ports (keyboard input, data input, data output, clock and
// time-code outputs), the host ports' filters and the posted requests to open them.

#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"

#include "core/bus/PX_Message.h"
#include "core/programs/PX_SettingsState.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_MidiInput.h"
#include "midi/PX_MidiOutput.h"

//==============================================================================
bool PX_ApplicationManager::moveRole (PortRole role, int index, int filter, bool setsFilter)
{
    auto& devices = processor.getMidiDeviceManager();
    auto& settings = processor.getSettings();
    const bool isInput = role == PortRole::keyboardInput || role == PortRole::dataInput;

    auto setId = [&] (int id) {
        switch (role)
        {
            // clang-format off
            case PortRole::keyboardInput:  settings.setKeyboardMidiInputId (id); break;
            case PortRole::dataInput:      settings.setDataMidiInputId (id); break;
            case PortRole::dataOutput:     settings.setDataMidiOutputId (id); break;
            case PortRole::clockOutput:    settings.setClockMidiOutputId (id); break;
            case PortRole::timeCodeOutput: settings.setMTCMidiOutputId (id); break;
            case PortRole::numRoles:       break;
            // clang-format on
        }
    };

    auto& held = heldPortIds[(int) role];
    int rememberedFlags = 0;

    // Release only the open this role took: the device manager counts opens, so a device
    // another role still uses stays open for it, and one no role uses any more is closed.
    if (held >= 0)
    {
        if (isInput)
        {
            if (auto* port = devices.getInput (held))
                rememberedFlags = port->getFilterFlags();

            devices.closeInput (held);
        }
        else
        {
            if (auto* port = devices.getOutput (held))
                rememberedFlags = port->getFilterFlags();

            devices.closeOutput (held);
        }

        held = -1;
    }

    if (index < 0)
    {
        setId (-1);
        return false;
    }

    PX_MidiMessageFilter* port = nullptr;

    if (isInput)
        port = devices.openInput (index);
    else
        port = devices.openOutput (index);

    if (port == nullptr)
    {
        setId (-1); // the device manager has queued the error text for the user
        return false;
    }

    held = index;

    if (setsFilter)
        port->setFilterFlags (filter >= 0 ? filter : rememberedFlags);

    setId (index);
    return true;
}

//==============================================================================
bool PX_ApplicationManager::openKeyboardMidiInput (int index, int filter)
{
    return moveRole (PortRole::keyboardInput, index, filter, true);
}

bool PX_ApplicationManager::openDataMidiInput (int index, int filter)
{
    return moveRole (PortRole::dataInput, index, filter, true);
}

bool PX_ApplicationManager::openDataMidiOutput (int index, bool toAllDeviceIds, int filter)
{
    const bool opened = moveRole (PortRole::dataOutput, index, filter, true);

    if (opened)
        prepareHardware (toAllDeviceIds);

    return opened;
}

// The clock and time-code outputs have no filter of their own to choose: a device they share
// with the data output keeps the filter that role set.
bool PX_ApplicationManager::openMidiClockOutput (int index)
{
    if (! moveRole (PortRole::clockOutput, index, -1, false))
        return false;

    processor.setSendMidiclock (true);
    return true;
}

bool PX_ApplicationManager::openMTCOutput (int index)
{
    if (! moveRole (PortRole::timeCodeOutput, index, -1, false))
        return false;

    processor.setSendMTC (true);
    return true;
}

void PX_ApplicationManager::setHostInputFilter (int flags)
{
    if (auto* port = processor.getMidiDeviceManager().getHostInput())
        port->setFilterFlags (flags);
}

void PX_ApplicationManager::setHostOutputFilter (int flags)
{
    if (auto* port = processor.getMidiDeviceManager().getHostOutput())
        port->setFilterFlags (flags);
}

//==============================================================================
void PX_ApplicationManager::handleGatedMessage (const juce::Message& message)
{
    auto* m = dynamic_cast<const PX_Message*> (&message);

    if (m == nullptr)
        return;

    const int index = m->getIndex();
    const int filter = (int) m->getValue();

    switch (m->getMessageKind())
    {
        case PX_Message::openKeyboardInput: openKeyboardMidiInput (index, filter); break;
        case PX_Message::openDataInput: openDataMidiInput (index, filter); break;
        case PX_Message::openDataOutput: openDataMidiOutput (index, false, filter); break;
        case PX_Message::openClockOutput: openMidiClockOutput (index); break;
        case PX_Message::openTimecodeOutput: openMTCOutput (index); break;
        default: break;
    }
}

void PX_ApplicationManager::outputMidiDefineableValues()
{
    auto& settings = processor.getSettings();
    const int part = getOneBasedMultipart();
    const int deviceId = readSettingsDeviceId();

    const int values[][2] = {
        { 110, settings.getDef1Mode() },
        { 111, settings.getDef2Mode() },
        { 112, settings.getDef1Global() },
        { 113, settings.getDef2Global() },
        { 114, settings.getDef1Midi() },
        { 115, settings.getDef2Midi() },
    };

    for (auto& v : values)
    {
        juce::MemoryBlock body;
        const juce::uint8 bytes[] = { 0x72, (juce::uint8) part, (juce::uint8) v[0], (juce::uint8) v[1] };
        body.append (bytes, sizeof (bytes));
        queueSendJob (createSysExMessage (body, deviceId, false));
    }

    startSendJobs();
}
