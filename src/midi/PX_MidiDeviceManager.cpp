/*
 * Builds one port object per system device up front, then opens, closes, finds and feeds those
 * ports by their index in the name lists. Opens and closes work in pairs through a counter per
 * index, so the device itself is touched only on the first open and the last close. Senders look a
 * port up and pass the message on whatever the counter says. In the other direction, a port's
 * change notice passes the status gate, is matched to its port by address and leaves as an
 * activity message with a prefix naming the direction.
 */
#include "core/programs/PX_SettingsState.h"
#include "midi/PX_MidiDeviceManager.h"
#include "core/texts/lumoHLStringDefs.h"

namespace
{
    using namespace lumoHLStringDefs;

    // A device index names a port when it lies before the closing "Disabled" entry.
    bool isDeviceIndex (const juce::StringArray& names, int index)
    {
        // With two devices the list holds three names, so 0 and 1 pass while 2, the closing entry,
        // and -1 do not.
        return index >= 0 && index < names.size() - 1;
    }
}

// The base class is constructed before the statusGate member, so its constructor must not use the
// gate yet. The device lists are declared ahead of the names and ports, which are built from them,
// and that declaration order has to stay.
PX_MidiDeviceManager::PX_MidiDeviceManager (PX_MidiInputCallback* callback, PX_SettingsState& settingsState, PX_MidiBackend& backend)
    : PX_GatedChangeListener (statusGate),
      settings (settingsState),
      inputDevices (backend.getInputDevices()),
      outputDevices (backend.getOutputDevices()),
      inputNames (PX_MidiInput::namesWithDisabled (inputDevices)),
      outputNames (PX_MidiInput::namesWithDisabled (outputDevices)),
      hostInput (callback, backend, inputDevices),
      keyboardInput (callback, backend, inputDevices)
{
    // The host's MIDI is handled on a thread of its own: a flood of dumps in one block would
    // otherwise replace programs and record undo on the audio thread.
    hostInput.handOffHostBlocks ([this] (int numLost) {
        settings.addErrorMessage ("The host sent MIDI faster than it could be taken: " + juce::String (numLost)
                                  + (numLost == 1 ? " message of its MIDI input was lost." : " messages of its MIDI input were lost."));
    });

    for (int i = 0; i < inputNames.size() - 1; ++i)
    {
        // Map key, position in the name list and position in the counter vector are the same
        // number; the open and close methods index all three with it.
        inputs.emplace (i, std::make_unique<PX_MidiInput> (callback, backend, inputDevices));
        inputOpenCounts.push_back (0);
    }

    for (int i = 0; i < outputNames.size() - 1; ++i)
    {
        outputs.emplace (i, std::make_unique<PX_MidiOutput> (backend, outputDevices));
        outputOpenCounts.push_back (0);
    }
}

PX_MidiDeviceManager::~PX_MidiDeviceManager()
{
    stopListening();

    // The members then go in reverse order: keyboard input, host output, host input,
    // the outputs (each thread stopped, its device deleted) and the inputs.
}

// Adding and removing the listener both go through this one walk, so the two cover the same set of
// ports.
template <typename Visit>
void PX_MidiDeviceManager::forEachPort (Visit&& visit)
{
    visit (hostInput);
    visit (hostOutput);

    for (auto& [index, port] : inputs)
        visit (*port);

    for (auto& [index, port] : outputs)
        visit (*port);

    visit (keyboardInput);
}

void PX_MidiDeviceManager::startListening()
{
    if (listening)
        return;

    listening = true;
    forEachPort ([this] (juce::ChangeBroadcaster& port) { port.addChangeListener (this); });
    // The gate opens last, when the registrations are complete.
    statusGate.open();
}

void PX_MidiDeviceManager::stopListening()
{
    // Closing the gate comes before the thread test, so notices are cut off even when the
    // registrations cannot be undone on the calling thread.
    statusGate.close();

    if (! listening || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    listening = false;
    forEachPort ([this] (juce::ChangeBroadcaster& port) { port.removeChangeListener (this); });
}


//==============================================================================
PX_MidiInput* PX_MidiDeviceManager::openInput (int index)
{
    if (! isDeviceIndex (inputNames, index))
        return nullptr;

    // The index check above guarantees an entry, since the constructor made a port for every index
    // that passes it; at() therefore does not throw here.
    auto* port = inputs.at (index).get();
    auto& count = inputOpenCounts[(size_t) index];

    // Two roles on one device bring the count to 2: the first open starts the device, the second
    // only counts and gets the same port. Each must close once before the device stops.
    if (count > 0)
    {
        ++count;
        return port;
    }

    if (! port->openInput (index))
    {
        // The count is still 0 at this point, so a failed open needs no matching close and the
        // next call tries the device again.
        reportOpenFailure (gMidiInputError, inputNames[index]);
        return nullptr;
    }

    count = 1;
    return port;
}

PX_MidiOutput* PX_MidiDeviceManager::openOutput (int index)
{
    if (! isDeviceIndex (outputNames, index))
        return nullptr;

    auto* port = outputs.at (index).get();
    auto& count = outputOpenCounts[(size_t) index];

    // Counted as for the inputs: only the step from 0 to 1 opens the device.
    if (count > 0)
    {
        ++count;
        return port;
    }

    if (! port->openOutput (index))
    {
        reportOpenFailure (gMidiOutputError, outputNames[index]);
        return nullptr;
    }

    count = 1;
    return port;
}

void PX_MidiDeviceManager::closeInput (int index)
{
    if (! isDeviceIndex (inputNames, index))
        return;

    auto& count = inputOpenCounts[(size_t) index];

    // Testing for a positive count before the decrement keeps a surplus close from driving it to
    // -1, which would make a later open and close miscount. From 2, the first close leaves 1 and
    // the device open; the second reaches 0 and closes it.
    if (count > 0 && --count == 0)
        inputs.at (index)->closeInput();
}

void PX_MidiDeviceManager::closeOutput (int index)
{
    if (! isDeviceIndex (outputNames, index))
        return;

    auto& count = outputOpenCounts[(size_t) index];

    if (count > 0 && --count == 0)
        outputs.at (index)->closeOutput();
}

void PX_MidiDeviceManager::closeAllInputs()
{
    hostInput.stopHandOff();

    for (auto& [index, port] : inputs)
    {
        port->closeInput();
        // Zeroing the count turns closes still owed by earlier openers into no-ops, and lets a
        // later open start the device afresh.
        inputOpenCounts[(size_t) index] = 0;
    }
}

void PX_MidiDeviceManager::reportOpenFailure (const juce::String& errorText, const juce::String& deviceName)
{
    // DEVNAME is the placeholder in the text constant that the device's name replaces.
    settings.addErrorMessage (errorText + " " + gMidiDeviceOpeningError.replace ("DEVNAME", deviceName));
}

//==============================================================================
PX_MidiInput* PX_MidiDeviceManager::getInput (int index) const
{
    const auto found = inputs.find (index);
    // Uses find rather than at() because callers pass unchecked indexes, the "Disabled" one
    // included; those give null instead of an exception.
    return found != inputs.end() ? found->second.get() : nullptr;
}

PX_MidiOutput* PX_MidiDeviceManager::getOutput (int index) const
{
    const auto found = outputs.find (index);
    return found != outputs.end() ? found->second.get() : nullptr;
}

juce::String PX_MidiDeviceManager::nameAt (const juce::StringArray& names, int index)
{
    if (index < 0 || index >= names.size() || names[index].isEmpty())
        return PX_MidiInput::disabledDeviceName;

    return names[index];
}

// clang-format off
juce::String PX_MidiDeviceManager::getInputName (int index) const   { return nameAt (inputNames, index); }
juce::String PX_MidiDeviceManager::getOutputName (int index) const  { return nameAt (outputNames, index); }

// The false argument turns off ignoring case. Where two devices share a name, the lookup gives the
// first of them; the name "Disabled" normally gives the last position, which openInput refuses.
int PX_MidiDeviceManager::getInputId (const juce::String& name) const   { return inputNames.indexOf (name, false); }
int PX_MidiDeviceManager::getOutputId (const juce::String& name) const  { return outputNames.indexOf (name, false); }
// clang-format on

//==============================================================================
void PX_MidiDeviceManager::sendMessageToOutDevice (const juce::MidiMessage& message, int index)
{
    // An index without a port, such as that of "Disabled", drops the message silently.
    if (auto* port = getOutput (index))
        port->sendMidiMessageNow (message);
}

void PX_MidiDeviceManager::sendBlockOfMessageToOutDevice (const juce::MidiBuffer& block, int sampleRate, int index)
{
    if (block.isEmpty())
        return;

    if (auto* port = getOutput (index))
        port->sendBlockOfMidiMessages (block, sampleRate);
}

void PX_MidiDeviceManager::sendMessageToHost (const juce::MidiMessage& message)
{
    hostOutput.addMessageToHostQueue (message);
}

int PX_MidiDeviceManager::getInputDeviceFilter (int index) const
{
    auto* port = getInput (index);
    return port != nullptr ? port->getFilterFlags() : 0;
}

int PX_MidiDeviceManager::getOutputDeviceFilter (int index) const
{
    auto* port = getOutput (index);
    return port != nullptr ? port->getFilterFlags() : 0;
}

//==============================================================================
void PX_MidiDeviceManager::gatedChangeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Stays null until a port matches the source, and so also tells whether the search succeeded.
    const PX_StatusBroadcaster* port = nullptr;
    juce::String prefix;
    bool isInput = false;

    // The notice carries only a pointer to the broadcaster base, so each port is converted to that
    // base before the addresses are compared.
    if (source == static_cast<juce::ChangeBroadcaster*> (&hostInput))
    {
        port = &hostInput;
        prefix = "[HOST IN] ";
        isInput = true;
    }
    else if (source == static_cast<juce::ChangeBroadcaster*> (&hostOutput))
    {
        port = &hostOutput;
        prefix = "[HOST OUT] ";
    }
    else
    {
        for (const auto& [index, input] : inputs)
        {
            if (source == static_cast<juce::ChangeBroadcaster*> (input.get()))
            {
                port = input.get();
                prefix = "[MIDI IN] ";
                isInput = true;
                break;
            }
        }

        if (port == nullptr)
        {
            for (const auto& [index, output] : outputs)
            {
                if (source == static_cast<juce::ChangeBroadcaster*> (output.get()))
                {
                    port = output.get();
                    prefix = "[MIDI OUT] ";
                    break;
                }
            }
        }
    }

    // The keyboard input is registered too but is not among the ports compared above, so a notice
    // from it ends here without an activity message.
    if (port == nullptr)
        return;

    juce::String status;
    port->getStatusInformation (status);
    // The first two values mark the direction: an input sends 1 and 0, an output 0 and 1. A host
    // input notice thus goes out as 1, 0 and "[HOST IN] " followed by its status.
    sendMidiActivityMessage (isInput ? 1.0f : 0.0f, isInput ? 0.0f : 1.0f, prefix + status);
}
