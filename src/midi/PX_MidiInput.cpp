/*
 * Takes MIDI from three entry points (a device callback, a host block and the on-screen keyboard),
 * filters it and passes the rest to one callback. Host blocks go either straight to the callback
 * or, once a hand-off is set up, through its queue to another thread. The hand-off must be
 * installed before blocks arrive, because the block handler reads its pointer without a lock.
 */
#include "midi/PX_MidiInput.h"

#include "core/utils/PX_NameText.h"

const char* const PX_MidiInput::disabledDeviceName = "Disabled";

namespace
{
    // Room for the events of a large host block, so that filtering it does not allocate.
    constexpr size_t hostBlockBytes = 64 * 1024;
}

PX_MidiInput::PX_MidiInput (PX_MidiInputCallback* cb, PX_MidiBackend& midiBackend, const juce::Array<PX_MidiDeviceInfo>& deviceList)
    : callback (cb), backend (midiBackend), devices (deviceList), deviceNames (namesWithDisabled (deviceList))
{
    PX_CycleMidiBuffer::reserveTouched (keptEvents, (int) hostBlockBytes);
}

PX_MidiInput::~PX_MidiInput()
{
    // Both sources of callbacks end before any member goes, as the hand-off's function and the
    // open device each hold a reference to this port.
    stopHandOff();
    closeInput();
}

void PX_MidiInput::handOffHostBlocks (PX_MidiHandOff::ReportLost reportLost)
{
    if (handOff != nullptr)
        return;

    handOff = std::make_unique<PX_MidiHandOff> ("Host MIDI Input", [this] (const juce::MidiMessage& message) {
                                                    if (callback != nullptr)
                                                        callback->handleMidiInputMessages (this, message);

                                                    updateStatusInformation (message); }, std::move (reportLost));
}

void PX_MidiInput::stopHandOff()
{
    // The object is stopped but not released, so the pointer the audio thread reads never changes
    // here. Later blocks still take the hand-off path rather than calling the callback directly.
    if (handOff != nullptr)
        handOff->stop();
}

juce::StringArray PX_MidiInput::namesWithDisabled (const juce::Array<PX_MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    // A port's name goes into the host's state, and is found again there by its name.
    for (const auto& d : devices)
        names.add (PX_NameText::clean (d.name));

    names.add (disabledDeviceName);
    return names;
}

bool PX_MidiInput::openInput (int index)
{
    // The last entry is "Disabled"; negative indexes name no device either.
    if (index < 0 || index >= deviceNames.size() - 1)
        return false;

    auto opened = backend.openInput (devices.getReference (index).identifier, *this);

    // The new device is opened before the old one is closed, so a failure leaves the current
    // device running.
    if (opened == nullptr)
        return false;

    closeInput();
    device = std::move (opened);
    // Started only once it is stored, so messages begin to arrive when the port already counts as
    // open.
    device->start();
    return true;
}

void PX_MidiInput::closeInput()
{
    if (device != nullptr)
    {
        device->stop();
        device.reset();
    }
}

void PX_MidiInput::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // Without a callback the message is ignored altogether, and the status keeps its previous
    // text.
    if (searchFilterForEvent (message) || callback == nullptr)
        return;

    callback->handleMidiInputMessages (this, message);
    updateStatusInformation (message);
}

void PX_MidiInput::handleBlockOfMessagesFromHost (juce::MidiBuffer& buffer)
{
    if (buffer.isEmpty())
        return;

    // One reading of the flags for the whole block: what went to the callback is exactly
    // what stays in the buffer.
    const int filterFlags = getFilterFlags();
    bool anyDropped = false, anyHandedOff = false;

    for (const auto metadata : buffer)
    {
        if (PX_MidiMessageFilter::isDroppedBy (filterFlags, metadata.data, metadata.numBytes))
        {
            anyDropped = true;
            continue;
        }

        if (handOff != nullptr)
        {
            // Only the bytes are copied here: building a message allocates for a SysEx one.
            handOff->add (metadata.data, metadata.numBytes, metadata.samplePosition);
            anyHandedOff = true;
            continue;
        }

        auto message = metadata.getMessage();
        // On this direct path the time stamp is a sample position within the block, not a time in
        // seconds as for keyboard notes.
        message.setTimeStamp ((double) metadata.samplePosition);

        if (callback != nullptr)
            callback->handleMidiInputMessages (this, message);

        updateStatusInformation (message);
    }

    // The thread is woken once per block, after the last event is queued. With no filter flag set,
    // a block of note-on, active sensing (0xFE) and controller queues two events, wakes once and
    // is then rewritten without the 0xFE.
    if (anyHandedOff)
        handOff->wake();

    // A block that lost nothing is left untouched, which spares the copy there and back.
    if (! anyDropped)
        return;

    PX_MidiMessageFilter::removeDroppedEvents (filterFlags, buffer, keptEvents);
}

void PX_MidiInput::injectNoteOnFromOSKeyboard (int channel, int note, float velocity)
{
    handleFromKeyboard (juce::MidiMessage::noteOn (channel, note, velocity));
}

void PX_MidiInput::injectNoteOffFromOSKeyboard (int channel, int note)
{
    handleFromKeyboard (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
}

void PX_MidiInput::handleFromKeyboard (const juce::MidiMessage& noteMessage)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    auto message = noteMessage;
    // Converts milliseconds to the seconds JUCE uses for device input time stamps: 1500 ms becomes
    // 1.5.
    message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);

    if (! isFilteringNoteMessages() && callback != nullptr)
        callback->handleMidiInputMessages (this, message);
}
