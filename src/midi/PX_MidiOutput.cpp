#include "midi/PX_MidiOutput.h"
#include "midi/PX_MidiInput.h"
#include "platform/PX_ThreadName.h"

PX_MidiOutput::PX_MidiOutput (PX_MidiBackend& midiBackend, const juce::Array<PX_MidiDeviceInfo>& deviceList)
    : juce::Thread ("Midi Output Thread"),
      backend (midiBackend),
      devices (deviceList)
{
    // The names as every device list of the plug-in gives them.
    deviceNames = PX_MidiInput::namesWithDisabled (devices);

    // The audio thread queues MIDI clock and time code here: their pages are in memory
    // before its first block.
    blockQueue.touchStorage();

    // Priority 6 of the old 0 to 10 scale: one step above normal.
    startThread (juce::Thread::Priority::high);
}

PX_MidiOutput::~PX_MidiOutput()
{
    signalThreadShouldExit();
    notify();
    stopThread (5000);

    const juce::ScopedLock sl (deviceLock);
    device.reset();
}

bool PX_MidiOutput::openOutput (int index)
{
    const juce::ScopedLock sl (deviceLock);
    device.reset();

    if (index >= 0 && index < deviceNames.size() - 1)
        device = backend.openOutput (devices.getReference (index).identifier);

    return device != nullptr;
}

void PX_MidiOutput::closeOutput()
{
    const juce::ScopedLock sl (deviceLock);
    device.reset();
}

bool PX_MidiOutput::isOpen() const
{
    const juce::ScopedLock sl (deviceLock);
    return device != nullptr;
}

void PX_MidiOutput::sendMidiMessageNow (const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl (portLock);

        if (searchFilterForEvent (message))
            return;

        messageQueue.addMidiMessage (message);
    }

    notify();
}

void PX_MidiOutput::sendBlockOfMidiMessages (const juce::MidiBuffer& block, int /*sampleRate*/)
{
    if (block.isEmpty())
        return;

    {
        const juce::ScopedLock sl (portLock);
        blockQueue.addMidiBuffer (block);
    }

    notify();
}

void PX_MidiOutput::run()
{
    PX_ThreadName::nameThisThread (getThreadName());

    // A fresh message for every record: the framework's move assignment of a message does
    // not free the SysEx bytes its target held before.
    auto sendNextOf = [this] (PX_CycleMidiBuffer& queue) {
        juce::MidiMessage message;

        if (queue.getNextMessage (message))
            sendMessageNowInternal (message);
    };

    while (! threadShouldExit())
    {
        // Only what is queued now; later arrivals wait for the next pass, and their wake-up
        // is kept by the thread's event, so the wait below then returns at once.
        for (int i = blockQueue.getNumMidiMessages(); --i >= 0;)
            sendNextOf (blockQueue);

        for (int i = messageQueue.getNumMidiMessages(); --i >= 0;)
            sendNextOf (messageQueue);

        wait (-1);
    }
}

void PX_MidiOutput::sendMessageNowInternal (const juce::MidiMessage& message)
{
    // MIDI clock, time-code quarter frames and the other system messages above 0xF0 go out
    // without a monitor text: at 24 per quarter note they would drown every other text.
    if (message.getRawDataSize() > 0 && message.getRawData()[0] <= 0xF0)
        updateStatusInformation (message);

    const juce::ScopedLock sl (deviceLock);

    if (device != nullptr)
        device->sendMessageNow (message);
}
