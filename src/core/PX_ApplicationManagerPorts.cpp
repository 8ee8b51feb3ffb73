// The roles of the system MIDI ports (keyboard input, data input, data output, clock and
// time-code outputs), the host ports' filters and the posted requests to open them.

#include "core/PX_ApplicationManager.h"

#include "core/PX_Message.h"
#include "core/PX_SettingsState.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_MidiInput.h"
#include "midi/PX_MidiOutput.h"

namespace
{
    // Moves one port role to a new port, reaching the port and the stored id only through the
    // callables, so inputs and outputs share the same steps. Afterwards the stored id is either
    // the index of a port that did open or -1. False covers both a negative index, which means no
    // port is wanted, and a port that would not open.
    template <typename GetPort, typename ClosePort, typename OpenPort, typename GetId, typename SetId>
    bool reopenRole (int index, int filter, GetPort getPort, ClosePort closePort, OpenPort openPort, GetId getId, SetId setId)
    {
        if (index < 0)
        {
            setId (-1);
            return false;
        }

        int rememberedFlags = 0;
        const int currentId = getId();

        if (auto* current = getPort (currentId))
        {
            // The flags must be read before the close, because the port object is not to be used
            // after it. With no port open for the role they stay 0.
            rememberedFlags = current->getFilterFlags();
            closePort (currentId);
        }

        // The close comes first so that a role can be reopened on the port it already holds.
        auto* port = openPort (index);

        if (port == nullptr)
        {
            setId (-1);
            return false;
        }

        // A negative filter means keep the role's earlier flags, while 0 is a real setting. If the
        // old port had flags 5, a filter of -1 gives the new port 5, a filter of 3 gives 3 and a
        // filter of 0 gives 0.
        port->setFilterFlags (filter >= 0 ? filter : rememberedFlags);
        setId (index);
        return true;
    }
}

//==============================================================================
bool PX_ApplicationManager::openKeyboardMidiInput (int index, int filter)
{
    auto& devices = processor.getMidiDeviceManager();
    auto& settings = processor.getSettings();

    // The lambdas capture local references, which is enough because reopenRole calls them before
    // it returns and stores none of them.
    return reopenRole (index, filter,
                       [&] (int id) { return devices.getInput (id); },
                       [&] (int id) { devices.closeInput (id); },
                       [&] (int id) { return devices.openInput (id); },
                       [&] { return settings.getKeyboardMidiInputId(); },
                       [&] (int id) { settings.setKeyboardMidiInputId (id); });
}

bool PX_ApplicationManager::openDataMidiInput (int index, int filter)
{
    auto& devices = processor.getMidiDeviceManager();
    auto& settings = processor.getSettings();

    return reopenRole (index, filter,
                       [&] (int id) { return devices.getInput (id); },
                       [&] (int id) { devices.closeInput (id); },
                       [&] (int id) { return devices.openInput (id); },
                       [&] { return settings.getDataMidiInputId(); },
                       [&] (int id) { settings.setDataMidiInputId (id); });
}

bool PX_ApplicationManager::openDataMidiOutput (int index, bool toAllDeviceIds, int filter)
{
    auto& devices = processor.getMidiDeviceManager();
    auto& settings = processor.getSettings();

    const bool opened = reopenRole (index, filter,
                                    [&] (int id) { return devices.getOutput (id); },
                                    [&] (int id) { devices.closeOutput (id); },
                                    [&] (int id) { return devices.openOutput (id); },
                                    [&] { return settings.getDataMidiOutputId(); },
                                    [&] (int id) { settings.setDataMidiOutputId (id); });

    // The hardware is prepared only once the output is open and its id is stored.
    if (opened)
        prepareHardware (toAllDeviceIds);

    return opened;
}

bool PX_ApplicationManager::openMidiClockOutput (int index)
{
    auto& devices = processor.getMidiDeviceManager();
    auto& settings = processor.getSettings();

    if (index < 0)
    {
        settings.setClockMidiOutputId (-1);
        return false;
    }

    devices.closeOutput (index);

    if (devices.openOutput (index) == nullptr)
    {
        settings.setClockMidiOutputId (-1);
        return false;
    }

    settings.setClockMidiOutputId (index);
    // Sending is switched on last, when the port is open and the settings already name it.
    processor.setSendMidiclock (true);
    return true;
}

bool PX_ApplicationManager::openMTCOutput (int index)
{
    auto& devices = processor.getMidiDeviceManager();
    auto& settings = processor.getSettings();

    if (index < 0)
    {
        settings.setMTCMidiOutputId (-1);
        return false;
    }

    devices.closeOutput (index);

    if (devices.openOutput (index) == nullptr)
    {
        settings.setMTCMidiOutputId (-1);
        return false;
    }

    settings.setMTCMidiOutputId (index);
    processor.setSendMTC (true);
    return true;
}

// The flags go straight to the host port. Without a host port the call does nothing, and the flags
// are not kept for later.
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
void PX_ApplicationManager::handleMessage (const juce::Message& message)
{
    // The cast on a pointer yields null for other message types, which are then ignored.
    auto* m = dynamic_cast<const PX_Message*> (&message);

    if (m == nullptr)
        return;

    const int index = m->getIndex();
    // The filter travels as a float and is truncated toward zero. A value of -1 arrives as -1 and
    // so keeps the flags of the earlier port.
    const int filter = (int) m->getValue();

    // The kinds are the port roles listed in PX_Message. The results are dropped here, so a poster
    // learns of a failure from the stored id, which is then -1. The clock and time-code roles take
    // no filter.
    switch (m->getMessageKind())
    {
        case 0: openKeyboardMidiInput (index, filter); break;
        case 1: openDataMidiInput (index, filter); break;
        case 2: openDataMidiOutput (index, false, filter); break;
        case 3: openMidiClockOutput (index); break;
        case 4: openMTCOutput (index); break;
        default: break;
    }
}

// Sends the six definable settings as one SysEx message each. Part and device id are read once
// before the loop, so all six messages carry the same pair.
void PX_ApplicationManager::outputMidiDefineableValues()
{
    auto& settings = processor.getSettings();
    const int part = getOneBasedMultipart();
    const int deviceId = readSettingsDeviceId();

    const int values[][2] = {
        { 110, settings.getDef1Mode() },   { 111, settings.getDef2Mode() },
        { 112, settings.getDef1Global() }, { 113, settings.getDef2Global() },
        { 114, settings.getDef1Midi() },   { 115, settings.getDef2Midi() },
    };

    for (auto& v : values)
    {
        juce::MemoryBlock body;
        // The body is four bytes: 0x72, part, number, value. For part 1 and a first mode of 3 it
        // is 72 01 6E 03 in hex, since 110 is 6E. The casts keep only the low eight bits, so a
        // value of 256 would go out as 0.
        const juce::uint8 bytes[] = { 0x72, (juce::uint8) part, (juce::uint8) v[0], (juce::uint8) v[1] };
        body.append (bytes, sizeof (bytes));
        queueSendJob (createSysExMessage (body, deviceId, false));
    }

    // Started once, after all six jobs are in the queue.
    startSendJobs();
}
