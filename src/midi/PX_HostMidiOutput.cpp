#include "midi/PX_HostMidiOutput.h"

PX_HostMidiOutput::PX_HostMidiOutput()
{
    // Written once here: the audio thread's first filtered block then meets no fresh page.
    PX_CycleMidiBuffer::reserveTouched (keptEvents, 64 * 1024);
}

void PX_HostMidiOutput::addMessageToHostQueue (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);

    if (! searchFilterForEvent (message))
        hostQueue.addMidiMessage (message);
}

void PX_HostMidiOutput::getMessagesForHost (juce::MidiBuffer& buffer, int numSamples)
{
    const int count = hostQueue.getNumMidiMessages();

    if (count > 0)
    {
        const int step = juce::jmax (0, numSamples) / count;

        for (int i = 0; i < count; ++i)
        {
            // A fresh message each time: moving a message onto one that holds SysEx bytes
            // would leak them in the framework.
            juce::MidiMessage message;

            if (hostQueue.getNextMessage (message))
                buffer.addEvent (message, i * step);
        }
    }

    if (buffer.isEmpty())
        return;

    const int filterFlags = getFilterFlags();
    bool anyDropped = false;

    for (const auto metadata : buffer)
    {
        if (PX_MidiMessageFilter::isDroppedBy (filterFlags, metadata.data, metadata.numBytes))
            anyDropped = true;
        else
            updateStatusInformation (metadata.data, metadata.numBytes);
    }

    if (! anyDropped)
        return;

    PX_MidiMessageFilter::removeDroppedEvents (filterFlags, buffer, keptEvents);
}
